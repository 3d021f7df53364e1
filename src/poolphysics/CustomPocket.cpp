/*
 * Applies run-time changes to a pocket, recomputing radius and box before the grid refresh so that
 * re-linking sees the new box.
 */
#include "poolphysics/CustomPocket.h"

#include "poolphysics/ITableSimulatorService.h"

namespace Orvane::PoolPhysics {

void CustomPocket::SetRadiusFactor(float factor) {
  m_pocketRadiusFactor = factor;
  UpdateRadiusAndBox();
  RefreshGrid();
}

void CustomPocket::SetPosition(Engine::Vector3 value) {
  position = static_cast<Fix64Vec3>(value);
  UpdateRadiusAndBox();
  RefreshGrid();
}

void CustomPocket::RefreshGrid() {
  // Without a current simulator nothing is refreshed.
  if (ITableSimulatorService* simulator = ITableSimulatorService::Current()) simulator->ForceSpatialUpdate();
}

}  // namespace Orvane::PoolPhysics
