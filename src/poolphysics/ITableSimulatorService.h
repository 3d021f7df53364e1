#pragma once
// ITableSimulatorService: what the table bodies ask of the scene's table
// simulator. The simulator lives in a higher library, so it implements this
// interface and installs itself while it lives; the bodies ask Current() and
// fall back to their own rule when nothing is installed:
//   - a ball switched onto the fixed-point physics registers itself (AddBall)
//     and unregisters itself when switched off (RemoveBall); without a
//     simulator only the ball's flag changes; a ball being destroyed has the
//     simulator forget it (ForgetBall);
//   - a cushion or pocket being destroyed has the simulator forget it
//     (ForgetCushion, ForgetPocket), so that no engine steps over it later;
//   - the ball's friction step reads four tuning values; without a simulator
//     it uses their initial values (PhysicsConstants);
//   - a pocket asks whether a potted ball is registered (only a registered
//     ball is switched off and hidden) and raises the simulator's in-pocket
//     signal for it;
//   - a pocket whose size or place changes at run time asks for the main
//     engine's grid to be re-linked.
//
// Install(service) replaces whatever was installed; Uninstall(service) clears
// the slot only while that service is the installed one, so a replaced
// simulator going away later does not remove its successor.
//
// Main thread only.

#include "fixedmath/Fix64.h"

namespace Orvane::PoolPhysics {

class Ball;
class Cushion;
class Pocket;

class ITableSimulatorService {
 public:
  using Fix64 = FixedMath::Fix64;

  virtual ~ITableSimulatorService() = default;

  // Registration of one ball; false when nothing changed.
  virtual bool AddBall(Ball* ball) = 0;
  virtual bool RemoveBall(Ball* ball) = 0;
  // The ball is being destroyed: it leaves the registration and the main
  // engine, so that nothing keeps a pointer to it.
  virtual void ForgetBall(Ball* ball) = 0;
  // The cushion or pocket is being destroyed: it leaves the simulator's
  // lists, its main engine and every mirror of the table.
  virtual void ForgetCushion(Cushion* cushion) = 0;
  virtual void ForgetPocket(Pocket* pocket) = 0;
  // Whether the ball is one of the registered balls.
  virtual bool IsRegisteredBall(const Ball* ball) const = 0;
  // The signal raised when a registered ball is potted.
  virtual void RaiseBallInPocket() = 0;
  // Re-links every item of the main engine's grid.
  virtual void ForceSpatialUpdate() = 0;

  // Tuning values of the ball's friction and gravity step.
  virtual Fix64 BallDragFactor() const = 0;
  virtual Fix64 BallRollingDrag() const = 0;
  virtual Fix64 SlidingFrictionLinear() const = 0;
  virtual Fix64 BallGravity() const = 0;

  static void Install(ITableSimulatorService* service) { current = service; }
  static void Uninstall(const ITableSimulatorService* service) {
    if (current == service) current = nullptr;
  }
  // The installed simulator, or null.
  static ITableSimulatorService* Current() { return current; }

 protected:
  ITableSimulatorService() = default;
  ITableSimulatorService(const ITableSimulatorService&) = default;
  ITableSimulatorService& operator=(const ITableSimulatorService&) = default;

 private:
  static inline ITableSimulatorService* current = nullptr;
};

}  // namespace Orvane::PoolPhysics
