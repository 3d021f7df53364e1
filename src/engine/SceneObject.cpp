/*
 * Creates, finds, switches and destroys scene objects in a tree where a scene owns its roots and a
 * transform owns its child objects. Create, Attach, SetActive and Destroy change the tree or its
 * flags, then leave the follow-up on components and hooks to the runtime. The searches walk each
 * scene in search order through Visit and skip inactive subtrees.
 */
#include "engine/SceneObject.h"

#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {

// The parts are views into path, so they live no longer than its text. With no further '/', end is
// clamped to the size, and begin then passes it and ends the loop. "a/b" gives "a" and "b"; "a/"
// gives "a" and an empty part, because begin may equal the size.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    const std::size_t end = std::min(path.find('/', begin), path.size());
    parts.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

SceneObject* ParentOf(const SceneObject& object) {
  const Transform* parent = object.GetTransform().Parent();
  return parent != nullptr ? &parent->GetSceneObject() : nullptr;
}

}  // namespace

SceneObject::SceneObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  Runtime& runtime = Runtime::Current();
  SceneObject* parentObject = parent != nullptr ? &parent->GetSceneObject() : nullptr;
  if (parentObject != nullptr && !parentObject->IsAlive()) {
    throw Orvane::ArgumentException("The parent object has been destroyed.", "parent");
  }
  // A child takes its parent's scene, so one made under a persistent object is persistent as well.
  Scene* scene = parentObject != nullptr ? parentObject->scene_ : runtime.scenes_.loaded_.get();
  if (scene == nullptr) throw Orvane::InvalidOperationException("No scene is loaded.");

  std::unique_ptr<SceneObject> object(new SceneObject(std::move(name), *scene));
  SceneObject* made = object.get();
  if (parent != nullptr) {
    made->transform_.parent_ = parent;
    // A child made under an object marked for destruction counts as marked from the start, so
    // AddComponent refuses it.
    made->destroying_ = parentObject->destroying_;
    parent->children_.push_back(std::move(object));
  } else {
    scene->roots_.push_back(std::move(object));
  }
  if (runtime.ActivationHeld()) {
    made->awaitingActivation_ = true;
    runtime.NoteHeld(*made);
  }
  return made;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* object = this; object != nullptr; object = ParentOf(*object)) {
    if (!object->active_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // The flag changes even with no runtime; only the refresh of the subtree needs one.
  if (IsAlive() && Runtime::HasCurrent()) Runtime::Current().RefreshSubtree(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& attached = *component;
  // The component is linked and stored before the refresh, which thus finds it complete. The
  // reference was taken first because the move empties the pointer.
  attached.object_ = this;
  components_.push_back(std::move(component));
  Runtime::Current().Refresh(attached);
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= LAYER_COUNT) throw Orvane::ArgumentOutOfRangeException("layer");
  layer_ = layer;
}

void SceneObject::Destroy() {
  if (destroying_ || !IsAlive()) return;
  // The whole subtree is marked at once, inactive objects included, as the visitor never stops the
  // walk. A later Destroy on a marked child returns early and makes no request of its own.
  Visit(
      [](SceneObject& object) {
        object.destroying_ = true;
        return false;
      },
      true);
  Runtime::Current().RequestDestroy(*this);
}

void SceneObject::DontDestroyOnLoad() {
  if (transform_.parent_ != nullptr) {
    Log::Warning("Only root objects survive scene loads; '" + name_ + "' is a child and stays in its scene.");
    return;
  }
  Scene* persistent = SceneManager::PersistentScene();
  if (persistent == nullptr || scene_ == persistent || !IsAlive()) return;
  std::unique_ptr<SceneObject> self = transform_.Detach();
  persistent->roots_.push_back(std::move(self));
  // Every object below must follow, or its scene_ would still point at the old scene, which the
  // next load deletes.
  MoveToScene(*persistent);
}

void SceneObject::MoveToScene(Scene& scene) {
  scene_ = &scene;
  for (const auto& child : transform_.children_) child->MoveToScene(scene);
}

// Goes depth first, parent before children, and a true result ends the whole walk. Activity is
// checked from this object downwards only, so a caller starting below a root has to check the
// parents itself, as GetComponentsInChildren does.
bool SceneObject::Visit(const std::function<bool(SceneObject&)>& visit, bool includeInactive) const {
  if (!includeInactive && !active_) return false;
  if (visit(const_cast<SceneObject&>(*this))) return true;
  // The index and the size are read anew each round, so a visitor may append children; an iterator
  // would not survive the list growing.
  for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
    if (transform_.children_[i]->Visit(visit, includeInactive)) return true;
  }
  return false;
}

SceneObject* SceneObject::Find(std::string_view path) {
  if (path.empty()) return nullptr;
  const bool anchored = path.front() == '/';
  const std::vector<std::string_view> parts = SplitPath(anchored ? path.substr(1) : path);
  // Compares from the last element upwards. For "/A/B" the object must be named B and its parent
  // A, and the anchor then requires that A has no parent. "A/B" accepts the same pair at any
  // depth.
  auto matches = [&parts, anchored](const SceneObject& object) {
    const SceneObject* at = &object;
    for (std::size_t i = parts.size(); i-- > 0;) {
      if (at == nullptr || at->name_ != parts[i]) return false;
      if (i > 0) at = ParentOf(*at);
    }
    return !anchored || ParentOf(*at) == nullptr;
  };
  SceneObject* found = nullptr;
  for (Scene* scene : SceneManager::SearchOrder()) {
    for (SceneObject* root : scene->GetRootObjects()) {
      root->Visit(
          [&](SceneObject& object) {
            if (!matches(object)) return false;
            found = &object;
            return true;
          },
          false);
      if (found != nullptr) return found;
    }
  }
  return nullptr;
}

// Objects marked by Destroy are not filtered out here, nor in the other two searches.
SceneObject* SceneObject::FindWithTag(std::string_view tag) {
  for (Scene* scene : SceneManager::SearchOrder()) {
    for (SceneObject* root : scene->GetRootObjects()) {
      SceneObject* found = nullptr;
      root->Visit(
          [&](SceneObject& object) {
            if (!object.CompareTag(tag)) return false;
            found = &object;
            return true;
          },
          false);
      if (found != nullptr) return found;
    }
  }
  return nullptr;
}

std::vector<SceneObject*> SceneObject::FindObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> found;
  for (Scene* scene : SceneManager::SearchOrder()) {
    for (SceneObject* root : scene->GetRootObjects()) {
      root->Visit(
          [&](SceneObject& object) {
            if (object.CompareTag(tag)) found.push_back(&object);
            return false;
          },
          false);
    }
  }
  return found;
}

}  // namespace Engine
