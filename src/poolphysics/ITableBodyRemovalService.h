#pragma once
// ITableBodyRemovalService: what the body remover asks of the scene's table
// simulator. The simulator lives in a higher library, so it implements this
// interface and installs itself while it lives; without an installed
// simulator there is nothing to remove the bodies from.
//   - RemoveObjects: every listed body leaves the simulator's lists and its
//     main engine; the result is the number removed;
//   - PoolReinstate: the simulator renumbers its cushions and pockets and
//     brings its table copies up to date.
//
// Install(service) replaces whatever was installed; Uninstall(service) clears
// the slot only while that service is the installed one.
//
// Main thread only.

#include <span>

#include "poolphysics/PhysicsObject.h"

namespace Orvane::PoolPhysics {

class ITableBodyRemovalService {
 public:
  virtual ~ITableBodyRemovalService() = default;

  virtual int RemoveObjects(std::span<PhysicsObject* const> items) = 0;
  virtual void PoolReinstate() = 0;

  static void Install(ITableBodyRemovalService* service) { current = service; }
  static void Uninstall(const ITableBodyRemovalService* service) {
    if (current == service) current = nullptr;
  }
  // The installed simulator, or null.
  static ITableBodyRemovalService* Current() { return current; }

 protected:
  ITableBodyRemovalService() = default;
  ITableBodyRemovalService(const ITableBodyRemovalService&) = default;
  ITableBodyRemovalService& operator=(const ITableBodyRemovalService&) = default;

 private:
  static inline ITableBodyRemovalService* current = nullptr;
};

}  // namespace Orvane::PoolPhysics
