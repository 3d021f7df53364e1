#pragma once
// PhysicsObjectRemover: a scene component that takes a list of table bodies
// out of the scene's table simulator and parks them under itself. The
// simulator lives in a higher library and is reached through
// ITableBodyRemovalService.
//
// The list holds handles, so a listed body that is destroyed before the
// removal reads as absent (null) and is neither handed to the simulator nor
// touched.
//
// One remover is the current instance of the scene: a remover made while
// another is current destroys that one and takes its place; the current one
// forgets itself when it is destroyed or the application quits.
//
// Main thread only.

#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "poolphysics/PhysicsObject.h"

namespace Orvane::PoolPhysics {

class PhysicsObjectRemover : public Engine::Component {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.PhysicsObjectRemover";

  PhysicsObjectRemover() = default;

  // The current instance; when there is none, the first remover found in
  // the scene; when there is none either, a new scene object carrying a new
  // remover. Null only without a running runtime.
  static PhysicsObjectRemover* Instance();
  // Whether there is no current instance (neither searches nor creates).
  static bool IsNull() { return !instance; }
  // Empties the current instance's list and forgets it; nothing without one.
  static void ReleaseInstace();

  // The bodies to remove; callers fill the list.
  std::vector<Engine::Handle<PhysicsObject>>& ItemsRequireRemove() { return m_itemRequireRemove; }
  const std::vector<Engine::Handle<PhysicsObject>>& ItemsRequireRemove() const { return m_itemRequireRemove; }
  // Empties the list.
  void Release() { m_itemRequireRemove.clear(); }
  // The simulator removes every listed body and renumbers its table (it is
  // handed the list in order, null for an absent body); then each listed
  // body that still exists is switched off and its object moved under this
  // one. The list stays as it is.
  void RemoveItemsFromSimulator();

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  static inline Engine::Handle<PhysicsObjectRemover> instance;

  std::vector<Engine::Handle<PhysicsObject>> m_itemRequireRemove;
};

}  // namespace Orvane::PoolPhysics
