/*
 * Keeps both ends of the body-collider link in step: the list here and the back pointer in each
 * collider change together.
 */
#include "poolphysics/FixRigidbody.h"

#include <algorithm>

#include "poolphysics/FixCollider.h"

namespace FixedPhysics {

FixRigidbody::~FixRigidbody() {
  // Pointers are cleared directly because RemoveCollider would erase from the list being walked.
  for (FixCollider* collider : colliders) collider->attachedRegidbody = nullptr;
  colliders.clear();
}

void FixRigidbody::AddCollider(FixCollider* collider) {
  if (collider == nullptr) return;
  if (std::find(colliders.begin(), colliders.end(), collider) != colliders.end()) return;
  colliders.push_back(collider);
  collider->attachedRegidbody = this;
}

void FixRigidbody::RemoveCollider(FixCollider* collider) {
  auto it = std::find(colliders.begin(), colliders.end(), collider);
  if (it == colliders.end()) return;
  colliders.erase(it);
  collider->attachedRegidbody = nullptr;
}

}  // namespace FixedPhysics
