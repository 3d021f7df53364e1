#pragma once
// Transform: the place of a scene object in its hierarchy and in space.
//
// A transform owns its children, kept in sibling order. The local position,
// rotation and scale are relative to the parent; the world ones are computed
// from the chain of parents when read and turned back into local values when
// set. A local point p of an object lands at
//   parent.TransformPoint(localPosition + localRotation * (localScale * p)),
// scale taken per axis. While every scale up the chain is one the original
// recipe (world position + world rotation * p) is used, so unscaled scenes
// keep every bit they had before scale existed.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace Engine {

// The frame in which a rotation is given.
enum class Space { World, Self };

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

  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale) { localScale_ = scale; }
  // The product of the local scales up the chain, axis by axis (exact for
  // scale without rotation between the levels, approximate otherwise).
  Vector3 LossyScale() const;

  // Euler angles in degrees (z, then x, then y; see Quaternion), each read
  // back in [0, 360).
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }

  // The object's +z, +x and +y in world space.
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  // Turns the object so that its +z points along forward (+y toward world up).
  void SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward, Vector3::Up())); }

  // Turns by Euler angles, about the object's own axes (Self) or the world's.
  void Rotate(Vector3 degrees, Space space = Space::Self);
  // Turns by degrees about axis, given in the object's frame (Self) or the world's.
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  // Turns the object and its position about the world point and axis.
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  // Turns +z toward the world point, +y as close to worldUp as it can; a
  // target at the object's own position leaves the rotation as it is.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());

  // A local point of this transform in world space, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // A local direction in world space (rotation only), and back.
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

 private:
  friend class SceneObject;
  friend class SceneManager;
  friend class Runtime;
  using Owned = std::vector<std::unique_ptr<SceneObject>>;

  explicit Transform(SceneObject& owner);
  // The list that owns this object: the parent's children or the scene's roots.
  Owned& SiblingList() const;
  std::unique_ptr<SceneObject> Detach();
  // True when this transform and every parent have scale one.
  bool UnitScaleChain() const;

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  Owned children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
};

}  // namespace Engine
