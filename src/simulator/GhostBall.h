#pragma once
// GhostBall: a ball body that takes over the state of a table ball and never
// moves a visible object or touches the table. The mirrors of the table
// predict shots on ghosts, and the end-of-frame de-overlap steps a ghost back
// along a ball's path to find where it met a cushion.
//
// A ghost copies its source ball with the ball's import (ImportData): id,
// position, velocities, impulses, time factor, frame displacement, radius,
// elasticity, counters, state, flags, lateral-correction record, constraint
// and touch object; its scene object, its source link and its previous
// position are not copied. Setting its position only stores it. It does
// nothing when it starts or at display frames; its Reset re-imports its
// source ball (when it has one); SetColliIndex(id) sets its id and names its
// scene object "GhostBall" followed by the id.
//
// Ghosts are recycled through one Manager for the whole process: idle ghosts
// wait under the scene object "GhostballDefaultObject" (made on first use and
// again when its scene is gone), named "GhostBall" and without a source. A
// ghost whose scene object is gone is never handed out again. Without a
// running runtime the manager hands out ghosts that have no scene object,
// which it owns and reuses for the life of the process.
//
// Main thread only. Taking and releasing a recycled ghost allocates nothing.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/IBall.h"

namespace Orvane::PoolPhysics {

class GhostBall : public Ball {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.PhysicsSimulator+GhostBall";

  // The shared recycler of ghosts.
  class Manager {
   public:
    Manager() = default;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // The object under which idle ghosts wait, made when missing; null
    // without a running runtime.
    Engine::SceneObject* Root();
    // The idle ghosts (made on first use).
    std::vector<Engine::Handle<GhostBall>>& Can();
    // True when there are no idle ghosts.
    bool IsRecycleCanEmpty() const { return !canMade || can.empty(); }

    // An idle ghost whose scene object still exists, else a new one.
    GhostBall* Get();
    // Back to the idle ghosts: its source cleared, named "GhostBall", under
    // the root. A ghost whose scene object is gone is dropped. False only
    // for null.
    bool Release(GhostBall* item);

   private:
    Engine::Handle<Engine::SceneObject> root;
    std::vector<Engine::Handle<GhostBall>> can;
    bool canMade = false;
    // Ghosts without a scene object (no runtime), owned here, and the idle ones.
    std::vector<std::unique_ptr<GhostBall>> detached;
    std::vector<GhostBall*> detachedIdle;
  };

  GhostBall() = default;

  // ---- the shared manager ----------------------------------------------------------
  static Manager& BallPool();
  // A ghost from the manager; moved under rootObj when that is a live object.
  static GhostBall* GetGhost(Engine::SceneObject* rootObj);
  // GetGhost, then, with a template: the template becomes its source, its
  // state is imported and the ghost takes the template's collision index.
  static GhostBall* GetGhostFrom(IBall* templ, Engine::SceneObject* rootObj);

  // ---- the ghost's own ---------------------------------------------------------------
  // The source ball, or null (also once a source component is destroyed).
  IBall* Parent() const;
  // The ball becomes the source and its state is imported (no rename).
  void Clone(IBall* ball);
  // Imports the source ball's state again; nothing without one.
  void Sync();
  // Back to the shared manager.
  void Release();

  // ---- the ball's operations as a ghost -------------------------------------------------
  // Stores the position; no object moves.
  void SetPosition(const Fix64Vec3& value) override;
  void SetColliIndex(int newId) override;
  // Re-imports the source ball's state; nothing without one.
  void Reset() override;
  void ImportData(IBall* another) override;

 protected:
  // The position and the previous position at zero, bounds of its radius.
  void OnCreate() override;
  void OnStart() override {}
  // A ghost has no view to move: the empty hook, which the runtime then
  // passes over.
  void OnUpdate() override { Engine::Component::OnUpdate(); }

 private:
  void SetSource(IBall* ball);

  IBall* m_ball = nullptr;
  // Set when the source is an engine component, so that a destroyed source
  // reads as absent.
  Engine::Handle<Engine::Component> m_ballLife;
  bool m_ballIsComponent = false;
  // Made by the manager without a scene object.
  bool m_detached = false;
};

}  // namespace Orvane::PoolPhysics
