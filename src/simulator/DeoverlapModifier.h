#pragma once
// DeoverlapModifier: the end-of-frame push-apart of a pool engine. After
// every frame, once every body has moved and taken its impulses, balls that
// ended up overlapping another ball or sunk into a cushion are pushed apart
// by position alone (velocities are not touched).
//
// Installing it appends Deoverlap to the engine's frame-end chain;
// uninstalling (or releasing, or destroying it) removes it. The push
// operations belong to the scene's table simulator (PhysicsSimulator::
// DeoverlapBallBall and DeoverlapBallCushion), which the pass always uses,
// also on a mirror's engine, so that every table of the scene is pushed by
// the same rules and tuning values. Without a scene simulator the pass does
// nothing.
//
// The pass, in this order:
//   1. for each ball in game of the engine (layer order), against every ball
//      of the engine (in game or not, itself included; every ordered pair,
//      so a pair may be pushed twice): DeoverlapBallBall;
//   2. for each ball in game whose centre is not above the simulator's
//      cushion height: its bounds refreshed, then DeoverlapBallCushion with
//      every cushion of the engine (layer order).
//
// The ball-ball half walks a flat list of the engine's balls, each with the
// values the push test reads first (collision index, in-game flag, x and z
// of the centre), and asks the simulator to push a pair only when those
// values pass the push's own first tests: its collision indices differ (so a
// ball never meets itself) and the two centres lie less than two radii
// apart in x and in z. Every other pair the push would leave untouched, so
// skipping it changes nothing. Only a push moves a ball during this half;
// after one, the two balls' entries are read again.
//
// The cushion half likewise: the push's first test is the overlap of the
// ball's bounds with the cushion's, and a pair whose boxes lie apart along
// an axis (touching counts as overlapping) is left untouched. The pass reads
// the cushions' boxes once (nothing in it moves a cushion) and the ball's
// box after its refresh and again after every push it asked for, so each
// test sees the box the push itself would read.
//
// Main thread only. The pass allocates nothing once its lists have grown to
// the engine's bodies and the ghost it borrows for the cushion test has been
// made.

#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/IFixAABB3.h"
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/PoolEngine.h"
#include "poolphysics/PoolModifier.h"

namespace Orvane::PoolPhysics {

class DeoverlapModifier : public PoolModifier {
 public:
  DeoverlapModifier() = default;
  ~DeoverlapModifier() override;

  // The frame-end pass over the engine it is installed on.
  void Deoverlap();
  // Uninstalls it.
  void Release() { Uninstall(); }

 protected:
  bool OnInstall(PoolEngine* engine) override;
  void OnUninstall(PoolEngine* engine) override;

 private:
  // A ball of the pass with the values its push test reads first.
  struct BallEntry {
    IBall* ball = nullptr;
    int index = 0;
    bool inGame = false;
    FixedMath::Fix64 x;
    FixedMath::Fix64 z;
  };
  static BallEntry EntryOf(IBall* ball);
  // Whether the push of the two could move them: different indices and the
  // centres closer than two radii in x and in z (the push's own first tests).
  static bool MayTouch(const BallEntry& a, const BallEntry& b);

  // A box of the pass by its corners (absent for a body without bounds).
  struct BoxEntry {
    bool present = false;
    FixedMath::Fix64Vec3 min;
    FixedMath::Fix64Vec3 max;
  };
  // A cushion of the pass with its box (cushions do not move in the pass).
  struct CushionEntry {
    ICushion* cushion = nullptr;
    BoxEntry box;
  };
  static BoxEntry BoxOf(const FixedMath::Region3::IFixAABB3* bound);
  // Whether the cushion push's own first test, the box overlap, would turn
  // the pair away: a box missing, or the boxes apart along an axis.
  static bool Apart(const BoxEntry& a, const BoxEntry& b);

  std::vector<BallEntry> balls;
  std::vector<CushionEntry> cushions;
};

}  // namespace Orvane::PoolPhysics
