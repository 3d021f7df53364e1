/*
 * Chooses which aim line answers for the scene and keeps the lines it has made, so a switch back
 * finds the same object with its settings. The setters and the scene start lead into
 * UpdateAimLineByType, which picks a kind and leaves the lookup or creation to GetAimLine. The
 * current line and the bank share ownership, and each path that sets the current line also banks
 * it, so releasing the bank's entries reaches the current line too.
 */
#include "simulator/aimlines/AimLineGenerator.h"

#include <utility>

#include "simulator/aimlines/AimLineDefault.h"
#include "simulator/aimlines/AimLineSimpleAntagonize.h"
#include "simulator/aimlines/AimLineSimpleAntagonizeWithMinLength.h"
#include "simulator/aimlines/AimLineSimpleAntagonizeWithNodeFunc.h"
#include "simulator/aimlines/AimLineSuper.h"

namespace Orvane::PoolPhysics::AimLines {

AimLineGenerator::AimLineGenerator(AimType type, bool showColliding, bool showReflect)
    : defaultType(type), showRealCueBallColliding(showColliding), showRealCueBallReflect(showReflect) {}

AimLineGenerator::~AimLineGenerator() { ReleaseAll(); }

void AimLineGenerator::SetType(AimType value) {
  defaultType = value;
  UpdateAimLineByType();
}

void AimLineGenerator::SetShowRealCueBallColliding(bool value) {
  showRealCueBallColliding = value;
  UpdateAimLineByType();
}

void AimLineGenerator::SetShowRealCueBallReflect(bool value) {
  showRealCueBallReflect = value;
  UpdateAimLineByType();
}

// The line is asked for its own kind, not for its bank key: a line GetAimLine made for a value
// without a case of its own is an AimLineDefault, so it counts as Real here.
bool AimLineGenerator::CurrentIs(AimType type) const { return aimLine != nullptr && aimLine->GenerateType() == type; }

bool AimLineGenerator::IsTypeAimFit(AimType type) const { return CurrentIs(type); }

AimLine* AimLineGenerator::BankedLine(AimType type) const {
  auto it = bank.find(type);
  return it == bank.end() ? nullptr : it->second.get();
}

void AimLineGenerator::SelectRealLine() {
  if (!CurrentIs(AimType::Real)) GetAimLine(AimType::Real);
}

void AimLineGenerator::CopyFlagsToRealLine() {
  if (auto* real = dynamic_cast<AimLineDefault*>(aimLine.get())) {
    real->SetSkill_RealReflectBall(showRealCueBallColliding);
    real->SetSkill_RealReflectCushion(showRealCueBallReflect);
  }
}

void AimLineGenerator::UpdateAimLineByType() {
  switch (defaultType) {
    case AimType::Super:
      if (!CurrentIs(AimType::Super)) GetAimLine(AimType::Super);
      return;
    case AimType::Real:
      if (aimLine == nullptr) GetAimLine(AimType::Real);
      if (!CurrentIs(AimType::Real)) GetAimLine(defaultType);
      CopyFlagsToRealLine();
      return;
    default:
      if (showRealCueBallColliding || showRealCueBallReflect) {
        SelectRealLine();
        CopyFlagsToRealLine();
      } else {
        // The current line may be the very object GetAimLine is about to return, banked under
        // defaultType; without this copy it would keep flags that were set earlier.
        if (CurrentIs(AimType::Real)) CopyFlagsToRealLine();
        GetAimLine(defaultType);
      }
      return;
  }
}

void AimLineGenerator::GetAimLine(AimType type) {
  if (auto it = bank.find(type); it != bank.end()) {
    aimLine = it->second;
    return;
  }
  std::shared_ptr<AimLine> made;
  switch (type) {
    case AimType::AntagonizedSimple:
      made = std::make_shared<AimLineSimpleAntagonize>();
      break;
    case AimType::AntagonizedSimpleNodeFunc:
      made = std::make_shared<AimLineSimpleAntagonizeWithNodeFunc>();
      break;
    case AimType::SimpleAntagonizeWithMinLength:
      made = std::make_shared<AimLineSimpleAntagonizeWithMinLength>();
      break;
    case AimType::Super:
      made = std::make_shared<AimLineSuper>();
      break;
    default:
      made = std::make_shared<AimLineDefault>();
      break;
  }
  aimLine = made;
  bank.emplace(type, std::move(made));
}

void AimLineGenerator::SetCurrentAimLine(std::shared_ptr<AimLine> value) {
  if (value == nullptr) return;
  const AimType type = value->GenerateType();
  defaultType = type;
  aimLine = value;
  auto it = bank.find(type);
  if (it == bank.end()) {
    bank.emplace(type, std::move(value));
    return;
  }
  // Passing the line already banked must stop here, or the exchange would hand the same object
  // back as old and release the current line.
  if (it->second == value) return;
  std::shared_ptr<AimLine> old = std::exchange(it->second, std::move(value));
  if (old != nullptr) old->Release();
}

void AimLineGenerator::OnStart() { UpdateAimLineByType(); }

void AimLineGenerator::OnDestroy() { ReleaseAll(); }

// OnDestroy and the destructor both end here; the first pass empties the bank, so the second has
// nothing left to release.
void AimLineGenerator::ReleaseAll() {
  for (auto& entry : bank) {
    if (entry.second != nullptr) entry.second->Release();
  }
  bank.clear();
  aimLine.reset();
}

}  // namespace Orvane::PoolPhysics::AimLines
