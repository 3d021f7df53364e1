/*
 * Recycles ball bodies that copy a source ball without moving anything visible. A ghost is taken
 * from one process-wide manager, linked to a source, filled by import, and later handed back with
 * the link cleared. Idle ghosts that have a scene object wait as handles, which are checked again
 * when taken. Ghosts made without a runtime are owned outright and wait in a list of their own.
 */
#include "simulator/GhostBall.h"

#include <string>

#include "engine/Runtime.h"
#include "engine/Transform.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64Vec3;

namespace {

constexpr std::string_view kGhostName = "GhostBall";
constexpr std::string_view kRootName = "GhostballDefaultObject";

bool ObjectExists(const Engine::SceneObject* object) {
  return object != nullptr && object->IsAlive() && !object->IsDestroying();
}

}  // namespace

// ---- Manager ------------------------------------------------------------------------------

Engine::SceneObject* GhostBall::Manager::Root() {
  Engine::SceneObject* live = root.Get();
  if (ObjectExists(live)) return live;
  // A root that still exists is returned even without a runtime; this test only stops a new one
  // from being made.
  if (!Engine::Runtime::IsAvailable()) return nullptr;
  live = Engine::SceneObject::Create(std::string(kRootName));
  root = live;
  return live;
}

std::vector<Engine::Handle<GhostBall>>& GhostBall::Manager::Can() {
  canMade = true;
  return can;
}

GhostBall* GhostBall::Manager::Get() {
  std::vector<Engine::Handle<GhostBall>>& idle = Can();
  // Handles are popped until one still resolves to a living ghost, so ghosts lost with their scene
  // while idle drop out here.
  while (!idle.empty()) {
    GhostBall* ghost = idle.back().Get();
    idle.pop_back();
    if (ghost != nullptr && !ghost->IsDestroying() && ObjectExists(ghost->GetSceneObject())) return ghost;
  }
  if (!Engine::Runtime::IsAvailable()) {
    if (!detachedIdle.empty()) {
      GhostBall* ghost = detachedIdle.back();
      detachedIdle.pop_back();
      return ghost;
    }
    // The vector holds unique_ptrs, so its growth leaves the ghosts in place and the raw pointers
    // in detachedIdle stay valid.
    detached.push_back(std::make_unique<GhostBall>());
    detached.back()->m_detached = true;
    return detached.back().get();
  }
  Engine::SceneObject* under = Root();
  Engine::SceneObject* object =
      Engine::SceneObject::Create(std::string(kGhostName), under != nullptr ? &under->GetTransform() : nullptr);
  return object->AddComponent<GhostBall>();
}

// Hand a ghost back once for each time it was taken: the idle lists are not searched for
// duplicates, and a second entry would give one ghost to two users.
bool GhostBall::Manager::Release(GhostBall* item) {
  if (item == nullptr) return false;
  if (item->m_detached) {
    item->SetSource(nullptr);
    detachedIdle.push_back(item);
    return true;
  }
  Engine::SceneObject* object = item->GetSceneObject();
  if (!item->IsAlive() || item->IsDestroying() || !ObjectExists(object)) return true;
  item->SetSource(nullptr);
  object->SetName(std::string(kGhostName));
  if (Engine::SceneObject* under = Root()) object->GetTransform().SetParent(&under->GetTransform());
  Can().emplace_back(item);
  return true;
}

// ---- GhostBall ----------------------------------------------------------------------------

GhostBall::Manager& GhostBall::BallPool() {
  // Lives as long as the process (never destroyed, so that no scene object
  // is touched after the engine has gone).
  static Manager* const pool = new Manager();
  return *pool;
}

GhostBall* GhostBall::GetGhost(Engine::SceneObject* rootObj) {
  GhostBall* ghost = BallPool().Get();
  if (ObjectExists(rootObj)) {
    if (Engine::SceneObject* object = ghost->GetSceneObject()) object->GetTransform().SetParent(&rootObj->GetTransform());
  }
  return ghost;
}

GhostBall* GhostBall::GetGhostFrom(IBall* templ, Engine::SceneObject* rootObj) {
  GhostBall* ghost = GetGhost(rootObj);
  if (templ != nullptr) {
    ghost->SetSource(templ);
    ghost->ImportData(templ);
    // The import has already brought the id; this call also renames the scene object, for instance
    // to GhostBall7 for index 7.
    ghost->SetColliIndex(templ->ColliIndex());
  }
  return ghost;
}

// Keeps a raw pointer for use and a component handle for lifetime. A null ball fails the cast too,
// which clears both.
void GhostBall::SetSource(IBall* ball) {
  m_ball = ball;
  auto* component = dynamic_cast<Engine::Component*>(ball);
  m_ballIsComponent = component != nullptr;
  m_ballLife = component;
}

IBall* GhostBall::Parent() const {
  if (m_ball == nullptr) return nullptr;
  // The handle is tested before the raw pointer is given out. A source that is not a component has
  // no such test, so whoever sets it must keep it alive.
  if (m_ballIsComponent && m_ballLife.Get() == nullptr) return nullptr;
  return m_ball;
}

void GhostBall::Clone(IBall* ball) {
  SetSource(ball);
  ImportData(ball);
}

void GhostBall::Sync() {
  if (IBall* source = Parent()) ImportData(source);
}

void GhostBall::Release() { BallPool().Release(this); }

void GhostBall::SetPosition(const Fix64Vec3& value) { position = value; }

void GhostBall::SetColliIndex(int newId) {
  ballId = newId;
  if (Engine::SceneObject* object = GetSceneObject()) {
    // "GhostBall" and an id of up to six digits fit in the string's own
    // storage: renaming allocates nothing.
    std::string name(kGhostName);
    name += std::to_string(newId);
    object->SetName(std::move(name));
  }
}

void GhostBall::Reset() {
  if (IBall* source = Parent()) ImportData(source);
}

void GhostBall::ImportData(IBall* another) { Ball::ImportData(another); }

void GhostBall::OnCreate() {
  position = Fix64Vec3::Zeros;
  SetPrevPosition(Fix64Vec3::Zeros);
  aabb = BallAabb(radius);
}

}  // namespace Orvane::PoolPhysics
