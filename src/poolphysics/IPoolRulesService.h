#pragma once
// IPoolRulesService: what a ball asks of the scene's rules component when it
// is put back on the table after a pot. The rules live in a higher library,
// so they implement this interface and install themselves while they live;
// without an installed rules component the ball leaves the rules alone.
//
// Install(service) replaces whatever was installed; Uninstall(service) clears
// the slot only while that service is the installed one.
//
// Main thread only.

namespace Orvane::PoolPhysics {

class Ball;

class IPoolRulesService {
 public:
  virtual ~IPoolRulesService() = default;

  // Whether the rules' list of balls on the table holds the ball.
  virtual bool ContainsBallInPool(Ball* ball) const = 0;
  // Appends the ball to that list (its listeners hear of it).
  virtual void AddBallInPool(Ball* ball) = 0;

  static void Install(IPoolRulesService* service) { current = service; }
  static void Uninstall(const IPoolRulesService* service) {
    if (current == service) current = nullptr;
  }
  // The installed rules component, or null.
  static IPoolRulesService* Current() { return current; }

 protected:
  IPoolRulesService() = default;
  IPoolRulesService(const IPoolRulesService&) = default;
  IPoolRulesService& operator=(const IPoolRulesService&) = default;

 private:
  static inline IPoolRulesService* current = nullptr;
};

}  // namespace Orvane::PoolPhysics
