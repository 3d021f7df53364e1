/*
 * Passes casts between callers and a shared can by unique_ptr, so a cast has one owner at a time.
 */
#include "simulator/aimlines/BallCast.h"

#include "collections/RecycleCan.h"

namespace Orvane::PoolPhysics::AimLines {

std::unique_ptr<BallCast> BallCast::GetNew() {
  std::unique_ptr<BallCast> cast = VornTool::Collections::RecycleCan<BallCast>::GetNew();
  if (cast == nullptr) cast = std::make_unique<BallCast>();
  return cast;
}

void BallCast::Release(std::unique_ptr<BallCast> cast) {
  if (cast == nullptr) return;
  cast->trace.clear();
  cast->target = nullptr;
  VornTool::Collections::RecycleCan<BallCast>::Release(std::move(cast));
}

// The points must not view this cast's own trace, which is cleared before they are read.
void BallCast::SetTrace(std::span<const Fix64Vec3> points) {
  trace.clear();
  AddTrace(points);
}

}  // namespace Orvane::PoolPhysics::AimLines
