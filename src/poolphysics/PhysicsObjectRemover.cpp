/*
 * Keeps one current remover in a static handle, found or made on demand, and uses it to take
 * listed bodies out of play. A caller fills the list and then calls RemoveItemsFromSimulator,
 * which has the simulator drop the bodies before they are disabled and reparented. The removal
 * leaves the list filled, so reuse needs a Release first or the old bodies are processed again.
 */
#include "poolphysics/PhysicsObjectRemover.h"

#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "poolphysics/ITableBodyRemovalService.h"

namespace Orvane::PoolPhysics {

PhysicsObjectRemover* PhysicsObjectRemover::Instance() {
  if (PhysicsObjectRemover* live = instance.Get()) return live;
  if (!Engine::Runtime::IsAvailable()) return nullptr;
  if (PhysicsObjectRemover* found = Engine::SceneManager::FindFirstActive<PhysicsObjectRemover>()) {
    instance = found;
    return found;
  }
  Engine::SceneObject* object = Engine::SceneObject::Create("PhysicsObjectRemover");
  PhysicsObjectRemover* made = object->AddComponent<PhysicsObjectRemover>();
  instance = made;
  return made;
}

void PhysicsObjectRemover::ReleaseInstace() {
  PhysicsObjectRemover* live = instance.Get();
  if (live == nullptr) return;
  live->Release();
  instance = nullptr;
}

void PhysicsObjectRemover::OnCreate() {
  PhysicsObjectRemover* current = instance.Get();
  if (current == this) return;
  if (current != nullptr) current->Destroy();
  instance = this;
}

void PhysicsObjectRemover::OnDestroy() {
  // A replaced remover may be destroyed after its successor took over; without this check it would
  // empty the successor's list and forget it.
  if (instance.Get() == this) ReleaseInstace();
}

void PhysicsObjectRemover::OnApplicationQuit() { ReleaseInstace(); }

void PhysicsObjectRemover::RemoveItemsFromSimulator() {
  if (ITableBodyRemovalService* simulator = ITableBodyRemovalService::Current()) {
    std::vector<PhysicsObject*> bodies;
    bodies.reserve(m_itemRequireRemove.size());
    for (const Engine::Handle<PhysicsObject>& item : m_itemRequireRemove) bodies.push_back(item.Get());
    simulator->RemoveObjects(bodies);
    simulator->PoolReinstate();
  }
  // This part runs even with no current simulator; a missing transform skips only the move.
  Engine::Transform* park = GetTransform();
  for (const Engine::Handle<PhysicsObject>& item : m_itemRequireRemove) {
    PhysicsObject* body = item.Get();
    if (body == nullptr) continue;
    body->SetEnabled(false);
    Engine::Transform* own = body->GetTransform();
    if (own != nullptr && park != nullptr) own->SetParent(park);
  }
}

}  // namespace Orvane::PoolPhysics
