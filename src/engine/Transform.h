#pragma once
// Transform: the place of a scene object in its hierarchy and in space.
//
// A transform owns its children, kept in sibling order. The local position
// and rotation are relative to the parent; the world ones are computed from
// the chain of parents when read and turned back into local values when set.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace Engine {

class SceneObject;

class Transform {
 public:
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform();

  SceneObject& GetSceneObject() const { return owner_; }
  Transform* Parent() const { return parent_; }
  // Moves the object under parent (null: to the root of its scene), after
  // the parent's last child. With worldPositionStays the world position and
  // rotation are kept, otherwise the local ones. The object joins the
  // parent's scene. A parent inside the object's own subtree raises
  // ArgumentException.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // True when ancestor is this transform or one of its parents.
  bool IsChildOf(const Transform& ancestor) const;

  std::size_t ChildCount() const { return children_.size(); }
  // The child at index in sibling order; an index past the last child raises
  // ArgumentOutOfRangeException.
  Transform& GetChild(std::size_t index) const;
  // The descendant reached by a relative path of names separated by '/'
  // ("Panel/CloseButton"), inactive objects included; at each step the first
  // child of that name is taken. Null when there is none.
  Transform* Find(std::string_view path) const;

  // Position among the siblings (the scene's root objects for a root).
  std::size_t GetSiblingIndex() const;
  // Moves the object to index among its siblings (clamped to the last place).
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 position) { localPosition_ = position; }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion rotation) { localRotation_ = rotation; }
  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);

  // A local point of this transform in world space, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  friend class SceneObject;
  friend class SceneManager;
  friend class Runtime;
  using Owned = std::vector<std::unique_ptr<SceneObject>>;

  explicit Transform(SceneObject& owner);
  // The list that owns this object: the parent's children or the scene's roots.
  Owned& SiblingList() const;
  std::unique_ptr<SceneObject> Detach();

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  Owned children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
};

}  // namespace Engine
