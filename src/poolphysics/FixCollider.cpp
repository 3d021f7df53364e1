/*
 * Keeps a collider's registration and body link consistent, and settles a pair by trying this side
 * first, then the other with the roles swapped. Normals are expressed from the calling side, so a
 * swapped call needs its normal negated.
 */
#include "poolphysics/FixCollider.h"

#include "collections/AutoSort.h"
#include "poolphysics/FixRigidbody.h"

namespace FixedPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Registry = VornTool::Collections::AutoSort<const std::type_info*>;

FixCollider::FixCollider() { Registry::RegisterAndGetId(this); }

FixCollider::~FixCollider() {
  // A destroyed collider must not stay in the numbering or on its body.
  Registry::Unregister(this);
  if (attachedRegidbody != nullptr) attachedRegidbody->RemoveCollider(this);
}

void FixCollider::Release() { Registry::Unregister(this); }

void FixCollider::SetAttachedRegidbody(FixRigidbody* value) {
  // AddCollider does not look for an earlier body, so detaching first keeps the collider out of
  // two lists.
  if (attachedRegidbody != nullptr) attachedRegidbody->RemoveCollider(this);
  if (value != nullptr) value->AddCollider(this);
}

bool FixCollider::IsCollidedWith(FixCollider* vice, Fix64& timeFactor, Fix64Vec3& normal, bool inversable) {
  if (vice == nullptr || vice->attachedRegidbody == attachedRegidbody) return false;
  bool result = false;
  if (TryCheckColliding(vice, timeFactor, normal, result)) return result;
  if (!inversable) return false;
  // Passing false stops the two sides from asking each other endlessly.
  result = vice->IsCollidedWith(this, timeFactor, normal, false);
  // The sign flips even when the other side reports no hit.
  normal = -normal;
  return result;
}

void FixCollider::SolveCollision(FixCollider* vice, Fix64 timeFactor, Fix64Vec3& normal) {
  if (vice == nullptr) return;
  if (TrySolveCollision(vice, timeFactor, normal)) return;
  Fix64Vec3 reversed = -normal;
  if (vice->TrySolveCollision(this, timeFactor, reversed)) normal = -reversed;
}

}  // namespace FixedPhysics
