#pragma once
// IBallDropService: what the ball-in-hand component asks of the scene's
// table simulator. The simulator lives in a higher library, so it implements
// this interface and installs itself while it lives; without an installed
// simulator every point counts as droppable.
//   - CheckDropBall: may the ball be dropped with its centre at `centre`?
//     The centre must lie in the constraint (when one is given) and no other
//     ball in game may have its centre closer, in the table plane, than the
//     sum of the two radii.
//   - FindDroppablePos: a droppable point near `expectPos`, searched in at
//     most `loopTimes` passes inside `constraint` shrunk by the ball's radius.
//
// Install(service) replaces whatever was installed; Uninstall(service) clears
// the slot only while that service is the installed one.
//
// Main thread only.

#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/IContainsPoint.h"
#include "fixedmath/Region3/IFixAABB3.h"
#include "poolphysics/IBall.h"

namespace Orvane::PoolPhysics {

class IBallDropService {
 public:
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  virtual ~IBallDropService() = default;

  // The drop test; a null constraint does not restrict the centre.
  virtual bool CheckDropBall(IBall* mainBall, const Fix64Vec3& centre,
                             const FixedMath::Region3::IContainsPoint<Fix64Vec3>* centreConstraint) = 0;
  // The position search; okPos is always written (its y is expectPos.y).
  virtual bool FindDroppablePos(IBall* mainBall, const Fix64Vec3& expectPos, Fix64Vec3& okPos,
                                const FixedMath::Region3::IFixAABB3* constraint, int loopTimes) = 0;

  static void Install(IBallDropService* service) { current = service; }
  static void Uninstall(const IBallDropService* service) {
    if (current == service) current = nullptr;
  }
  // The installed simulator, or null.
  static IBallDropService* Current() { return current; }

 protected:
  IBallDropService() = default;
  IBallDropService(const IBallDropService&) = default;
  IBallDropService& operator=(const IBallDropService&) = default;

 private:
  static inline IBallDropService* current = nullptr;
};

}  // namespace Orvane::PoolPhysics
