#pragma once
// HandleBallCarefully: the ball in hand. A scene component that holds the
// region in which a ball in hand (the cue ball after a foul) may be placed,
// tests whether the ball may be dropped at a point, places it at a point
// that passes the test and finds a droppable point near a wanted one. The
// tests run on the scene's table simulator (through IBallDropService); this
// component supplies the region, the ball and the number of search passes.
// Without a simulator every point counts as droppable.
//
// The region bounds the ball centres before the ball's radius is taken off:
// a drop test uses the region shrunk by the radius in x and z, with a y range
// of exactly 0, so a centre on the shrunken boundary is inside and a centre
// with y other than 0 is refused; a region narrower than the ball (half size
// below the radius in x or z) refuses every drop.
//
// The region is scene data kept as its two corners (constraintMin,
// constraintMax, initially (-9.3, 0, -18) and (9.3, 0, 18) from single
// precision): the working box is rebuilt from them after the scene data is
// read and they are copied from it before it is written.
//
// Main thread only.

#include <string_view>

#include "engine/Component.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/IBall.h"

namespace Orvane::PoolPhysics {

class HandleBallCarefully : public Engine::Component {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using FixRegion3 = FixedMath::Region3::FixRegion3;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.HandleBallCarefully";

  // 1 / 2 by Fix64 division.
  static const Fix64 OneOverTwo;

  // The region of the initial corners.
  HandleBallCarefully();

  // ---- the region --------------------------------------------------------------
  const FixRegion3& SetConstraint() const { return constraint; }
  // Stores the region and copies its corners into the scene data.
  void SetConstraint(const FixRegion3& value);
  // The scene data: the two corners and the number of search passes.
  Fix64Vec3 ConstraintMin() const { return constraintMin; }
  void SetConstraintMin(const Fix64Vec3& value) { constraintMin = value; }
  Fix64Vec3 ConstraintMax() const { return constraintMax; }
  void SetConstraintMax(const Fix64Vec3& value) { constraintMax = value; }
  int ChkLoopTimes() const { return chkLoopTimes; }
  void SetChkLoopTimes(int value) { chkLoopTimes = value; }
  bool ViewConstraint() const { return viewConstraint; }
  void SetViewConstraint(bool value) { viewConstraint = value; }
  // Before the scene data is written: the corners from the working region.
  void OnBeforeSerialize();
  // After the scene data is read: the working region from the corners.
  void OnAfterDeserialize();

  // ---- the tests ---------------------------------------------------------------
  // May the ball be dropped with its centre at centre? False for no ball.
  bool CheckDropBall(IBall* mainBall, const Fix64Vec3& centre) const;
  // A droppable point near expectPos, searched in chkLoopTimes passes; okPos
  // is always written (its y is expectPos.y). Without a simulator expectPos
  // itself, true; for no ball expectPos and false.
  bool FindDroppablePos(IBall* mainBall, const Fix64Vec3& expectPos, Fix64Vec3& okPos) const;
  // Places the ball with its centre at centre when the drop test allows it
  // (CheckDropBall); true then. Otherwise the ball stays where it is and
  // the answer is false. For no ball false.
  bool DropBall(Ball* ball, const Fix64Vec3& centre) const;
  // The farthest droppable point on the way from beginPoint (taken as
  // droppable) towards expectFinal: expectFinal itself when the ball may be
  // dropped there, else the point found by chkLoopTimes bisection steps
  // between the two. False only when the region is narrower than the ball
  // (okPos then expectFinal) or for no ball.
  bool MoveUntilColli(IBall* mainBall, const Fix64Vec3& beginPoint, const Fix64Vec3& expectFinal,
                      Fix64Vec3& okPos) const;

 private:
  // Whether the region is at least as wide as the ball in x and z; then the
  // region shrunk by the radius.
  bool TryShrink(Fix64 radius, FixRegion3& inner) const;

  Fix64Vec3 constraintMin;
  Fix64Vec3 constraintMax;
  int chkLoopTimes = 20;
  bool viewConstraint = false;
  FixRegion3 constraint;
};

}  // namespace Orvane::PoolPhysics
