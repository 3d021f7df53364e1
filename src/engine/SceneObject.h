#pragma once
// SceneObject: a named, tagged object of a scene with a transform and a list
// of components.
//
// An object is active in its hierarchy when it and all its parents are
// active; only then do its components run. Destroy takes effect at the end of
// the frame: the components are switched off, then destroyed, children
// included, and every handle to them reads absent from then on.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace Engine {

class Scene;

class SceneObject final : public Object {
 public:
  // A new active object, a child of parent, or a root object of the active
  // scene when parent is null.
  static SceneObject* Create(std::string name = "New Object", Transform* parent = nullptr);
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // The physics layer, 0 to LAYER_COUNT - 1 (0 by default); the rigid-body
  // backend names the layers and decides which pairs collide. A layer out of
  // range raises ArgumentOutOfRangeException.
  static constexpr int LAYER_COUNT = 32;
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene* GetScene() const { return scene_; }

  // Adds a new T built from args. Null when the object is destroyed or being
  // destroyed.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  // The components in the order they were added, without copying the list
  // (for callers that must not allocate); index past the end: null.
  std::size_t ComponentCount() const { return components_.size(); }
  Component* ComponentAt(std::size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const;
  // The same into out (cleared first): a caller that keeps its list
  // allocates nothing once the list has grown.
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // The T components of this object and of every object below it, in
  // hierarchy order; objects inactive in the hierarchy only when asked.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  void Destroy();
  bool IsDestroying() const { return destroying_; }
  // Moves this root object into the persistent scene, which no scene load
  // unloads. A child object stays where it is (a warning is logged).
  void DontDestroyOnLoad();

  // The first active object whose name is the last element of path and whose
  // parents carry the elements before it; a leading '/' anchors the path at
  // a root object. Null when there is none.
  static SceneObject* Find(std::string_view path);
  // The first active object with the tag, and all of them.
  static SceneObject* FindWithTag(std::string_view tag);
  static std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);

  // Visits this object and its subtree in hierarchy order (an inactive
  // object's subtree only when asked) until visit returns true.
  bool Visit(const std::function<bool(SceneObject&)>& visit, bool includeInactive) const;

 private:
  friend class Runtime;
  friend class Transform;
  friend class SceneManager;
  friend class Component;

  SceneObject(std::string name, Scene& scene);
  void Attach(std::unique_ptr<Component> component);
  // Sets the scene of this object and of its subtree.
  void MoveToScene(Scene& scene);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool awaitingActivation_ = false;  // made while activation is held back
  bool destroying_ = false;         // destruction requested or under way
  bool dying_ = false;              // destruction under way
  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  if (!IsAlive() || destroying_) return nullptr;
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* added = component.get();
  Attach(std::move(component));
  return added;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& component : components_) {
    if (T* found = dynamic_cast<T*>(component.get())) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components_) {
    if (T* match = dynamic_cast<T*>(component.get())) found.push_back(match);
  }
  return found;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
  out.clear();
  for (const auto& component : components_) {
    if (T* match = dynamic_cast<T*>(component.get())) out.push_back(match);
  }
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  if (!includeInactive && !ActiveInHierarchy()) return found;
  Visit(
      [&found](SceneObject& object) {
        for (T* match : object.GetComponents<T>()) found.push_back(match);
        return false;
      },
      includeInactive);
  return found;
}

template <class T>
T* Component::GetComponent() const {
  return object_ != nullptr ? object_->GetComponent<T>() : nullptr;
}

}  // namespace Engine
