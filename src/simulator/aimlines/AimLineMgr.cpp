/*
 * Turns a strike into an aim prediction by setting up the scene's generator and its current line,
 * then shares ownership of the line's answer so that it stays alive if the line drops it.
 */
#include "simulator/aimlines/AimLineMgr.h"

#include "simulator/aimlines/AimLine.h"
#include "simulator/aimlines/AimLineGenerator.h"

namespace Orvane::PoolPhysics::AimLines {

AimLineMgr::AimLineMgr() : aimInfo(std::make_shared<AimInfo>()) {}

AimInfo& AimLineMgr::GetAim(const Fix64Vec3& linearVelocity, const Fix64Vec3& angularVelocity) {
  AimLineGenerator* generator = AimLineGenerator::Instance();
  // Returns whatever answer is already kept, which after an earlier prediction is not an empty
  // one.
  if (generator == nullptr) return *aimInfo;
  generator->SetType(AimLine::AimType::Super);
  AimLine* line = generator->CurrentAimLine();
  if (line == nullptr) return *aimInfo;
  line->SetMaxLength(AIM_MAX_LENGTH);
  generator->SetShowRealCueBallColliding(true);
  generator->SetShowRealCueBallReflect(true);
  // With Super requested the two flags leave the current line as it is.
  line->SetImpulse(linearVelocity, angularVelocity);
  if (std::shared_ptr<AimInfo> answer = line->GetAimInfo()) aimInfo = std::move(answer);
  return *aimInfo;
}

}  // namespace Orvane::PoolPhysics::AimLines
