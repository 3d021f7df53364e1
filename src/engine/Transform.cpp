/*
 * Maintains the tree of scene objects and converts between local and world space. Each object is
 * owned by exactly one list, its parent's children_ or its scene's roots_, and SiblingList picks
 * that list for the code that moves or orders objects. World values are not cached: reads climb
 * the parent chain, and world setters convert back through the parent, so a moved parent carries
 * its children along without any update.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <string>

#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

Transform::Transform(SceneObject& owner) : owner_(owner) {}

// Defined here because destroying children_ needs the complete SceneObject type, which the header
// only declares.
Transform::~Transform() = default;

Transform::Owned& Transform::SiblingList() const {
  return parent_ != nullptr ? parent_->children_ : owner_.scene_->roots_;
}

// Takes the object out of its owning list and returns that ownership. The caller must store the
// result in another list, since dropping it destroys the object and this transform's owner with
// it. The object must be in its list, as the search result is used unchecked.
std::unique_ptr<SceneObject> Transform::Detach() {
  Owned& list = SiblingList();
  const auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == &owner_; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  return self;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A parent inside this subtree would close a loop, and the walks up parent_ would never end.
  if (parent != nullptr && parent->IsChildOf(*this)) {
    throw Orvane::ArgumentException("An object cannot be moved under itself or one of its children.", "parent");
  }
  if (parent != nullptr && !parent->owner_.IsAlive()) {
    throw Orvane::ArgumentException("The parent object has been destroyed.", "parent");
  }
  // World values are read before Detach, because clearing parent_ changes what they are computed
  // from.
  const Vector3 position = Position();
  const Quaternion rotation = Rotation();
  std::unique_ptr<SceneObject> self = Detach();
  if (parent != nullptr) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    // The object is already in its new list when its scene changes.
    if (owner_.scene_ != parent->owner_.scene_) owner_.MoveToScene(*parent->owner_.scene_);
  } else {
    owner_.scene_->roots_.push_back(std::move(self));
  }
  // Only position and rotation are restored. The local scale is untouched, so the world size can
  // change under a scaled parent.
  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
  }
  // Runs last, once the object's owner list, scene and placement are settled.
  if (owner_.IsAlive() && Runtime::HasCurrent()) Runtime::Current().RefreshSubtree(owner_);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::GetChild(std::size_t index) const {
  if (index >= children_.size()) throw Orvane::ArgumentOutOfRangeException("index", "The child index is out of range.");
  return children_[index]->GetTransform();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  std::size_t begin = 0;
  // Using <= lets an empty segment count as a name: an empty path, or the end of "A/", looks for a
  // child with an empty name. For "A/B" begin goes 0, 2, 4 and the loop stops past size 3.
  while (at != nullptr && begin <= path.size()) {
    const std::size_t end = std::min(path.find('/', begin), path.size());
    const std::string_view name = path.substr(begin, end - begin);
    const Transform* next = nullptr;
    for (const auto& child : at->children_) {
      if (child->Name() == name) {
        next = &child->GetTransform();
        break;
      }
    }
    at = next;
    begin = end + 1;
  }
  return const_cast<Transform*>(at);
}

std::size_t Transform::GetSiblingIndex() const {
  const Owned& list = SiblingList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == &owner_) return i;
  }
  return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
  Owned& list = SiblingList();
  const std::size_t from = GetSiblingIndex();
  // The list holds at least this object, so size() - 1 cannot wrap.
  const std::size_t to = std::min(index, list.size() - 1);
  const auto first = list.begin();
  // Rotating only the span between the two places keeps the others in order. In A B C D, moving B
  // to index 3 gives A C D B, and moving D to index 1 gives A D B C.
  if (from < to) {
    std::rotate(first + static_cast<std::ptrdiff_t>(from), first + static_cast<std::ptrdiff_t>(from + 1),
                first + static_cast<std::ptrdiff_t>(to + 1));
  } else if (to < from) {
    std::rotate(first + static_cast<std::ptrdiff_t>(to), first + static_cast<std::ptrdiff_t>(from),
                first + static_cast<std::ptrdiff_t>(from + 1));
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(SiblingList().size() - 1); }

Vector3 Transform::Position() const {
  return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 position) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(position) : position;
}

Quaternion Transform::Rotation() const {
  return parent_ != nullptr ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
  // World rotation is parent * local, so the parent's inverse goes on the left to recover the
  // local part.
  localRotation_ = parent_ != nullptr ? parent_->Rotation().Inverse() * rotation : rotation;
}

bool Transform::UnitScaleChain() const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (!(t->localScale_ == Vector3::One())) return false;
  }
  return true;
}

Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
    s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
  }
  return s;
}

// Climbs one level per call, applying scale, then rotation, then offset. With no rotation, a
// parent at x = 10 with scale 2 and a child at local x = 1, the child's point x = 1 becomes 2 in
// the parent and 2 * 2 + 10 = 14 in the world.
Vector3 Transform::TransformPoint(Vector3 local) const {
  if (UnitScaleChain()) return Position() + Rotation() * local;
  const Vector3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
  const Vector3 inParent = localPosition_ + localRotation_ * scaled;
  return parent_ != nullptr ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down, in reverse order: offset, rotation, then scale. In the
// example there, 14 becomes (14 - 10) / 2 = 2 in the parent and 2 - 1 = 1 in the child.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  if (UnitScaleChain()) return Rotation().Inverse() * (world - Position());
  const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
  const Vector3 scaled = localRotation_.Inverse() * (inParent - localPosition_);
  // A zero scale axis collapses every point onto it: answer 0 there.
  const auto divide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
  return {divide(scaled.x, localScale_.x), divide(scaled.y, localScale_.y), divide(scaled.z, localScale_.z)};
}

void Transform::Rotate(Vector3 degrees, Space space) {
  const Quaternion turn = Quaternion::Euler(degrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left. Normalizing keeps rounding from building up over repeated turns.
    localRotation_ = (localRotation_ * turn).Normalized();
  } else {
    SetRotation((turn * Rotation()).Normalized());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    localRotation_ = (localRotation_ * turn).Normalized();
  } else {
    SetRotation((turn * Rotation()).Normalized());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  // The offset from the point is turned, then added back: half a turn about the y axis through x =
  // 1 takes an object from x = 3 to x = -1.
  SetPosition(point + turn * (Position() - point));
  SetRotation((turn * Rotation()).Normalized());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  const Vector3 forward = target - Position();
  // Normalized gives zero for lengths up to NORMALIZE_EPSILON, so a nearly coincident target also
  // leaves the rotation alone.
  if (forward.Normalized() == Vector3::Zero()) return;
  SetRotation(Quaternion::LookRotation(forward, worldUp));
}

}  // namespace Engine
