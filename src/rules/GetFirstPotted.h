#pragma once
// GetFirstPotted: a developer component that predicts, right after each
// strike, which ball will drop first and into which pocket.
//
// Once the scene has a table simulator and a cue striker it takes the
// simulator's mirror table "FindFirstPot" and listens to the striker. Each
// strike starts a replay (replacing one still running): the mirror is reset
// to the table as it stands right after the strike, moving balls included,
// and stepped one fixed step at a time, SpeedUpFactor steps per display
// frame, until the shot ends on the mirror (every ball at rest, or the
// mirror's frame limit) or a ball touches a pocket. The first ball-pocket
// contact raises EventFindPotted(ball, pocket), is kept as the last result
// and ends the replay once that step is complete (a second ball-pocket
// contact of that same step raises the event again and replaces the
// result). A replay that finds no pot leaves the last result empty. Every
// found pot is logged as "[FindPot] ball#<id>, Orvane.PoolPhysics.Pocket#<index>".
//
// The ball and pocket of a result are the mirror's (a ghost ball and the
// table's pocket), valid until the next replay.
//
// Main thread only.

#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/IBall.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/IPocket.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::Rules {

class GetFirstPotted : public Engine::Component {
 public:
  using IBall = PoolPhysics::IBall;
  using IPocket = PoolPhysics::IPocket;
  using FindPottedEvent = ::Engine::Event<IBall*, IPocket*>;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Rules.GetFirstPotted";
  static constexpr std::string_view MIRROR_KEY = "FindFirstPot";
  static constexpr int DEFAULT_SPEED_UP_FACTOR = 20;

  FindPottedEvent& EventFindPotted() { return eventFindPotted; }
  // Mirror steps per display frame (a value below 1 counts as 1).
  int SpeedUpFactor() const { return speedUpFactor; }
  void SetSpeedUpFactor(int value) { speedUpFactor = value; }
  // A mirror and a cue striker are both held.
  bool IsAvailable() const;
  // A replay is running.
  bool IsSearchingPot() const { return searching; }
  IBall* LastResultBall() const { return lastResultBall; }
  IPocket* LastResultPocket() const { return lastResultPocket; }
  PoolPhysics::MirrorPool* Mirror() const { return IsSimulatorAlive() ? mirror : nullptr; }

  // The striker's after-strike listener: starts a replay when available.
  void OnStrike(IBall* ball);

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  bool IsSimulatorAlive() const { return mirror != nullptr && simulator.Get() != nullptr; }
  // One resumption of the set-up.
  void ContinueSetUp();
  // One resumption of the replay.
  void ContinueReplay();
  void EndReplay();
  void OnContact(::IPhysicsObject* main, ::IPhysicsObject* vice, FixedMath::Fix64& timeFactor,
                 FixedMath::Fix64Vec3& normal);
  static void LogFound(IBall* ball, IPocket* pocket);

  FindPottedEvent eventFindPotted;
  Engine::Handle<PoolPhysics::PhysicsSimulator> simulator;
  PoolPhysics::MirrorPool* mirror = nullptr;
  Engine::Handle<PoolPhysics::CueStriker> striker;
  bool hooked = false;
  bool searching = false;
  bool breakOut = false;
  int speedUpFactor = DEFAULT_SPEED_UP_FACTOR;
  IBall* lastResultBall = nullptr;
  IPocket* lastResultPocket = nullptr;
};

}  // namespace Orvane::Rules
