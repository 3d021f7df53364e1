#pragma once
// AimLineGenerator: the scene's keeper of aim lines, one per kind, and of
// the current one. A per-scene singleton (AimLineGenerator::Instance()).
//
// The requested kind (Type) and the two show-real flags select the current
// line (UpdateAimLineByType, run at scene start and after every change of the
// three settings):
//   - Super: the Super line, made current unless it already is; the flags
//     play no part;
//   - Real: the Real line, made current unless a Real line already is, and
//     the flags copied onto its two skill flags (colliding -> reflect-ball,
//     reflect -> reflect-cushion);
//   - any other value: with a flag set, the Real line as above; with both
//     clear, the (cleared) flags go to a current Real line first, then the
//     line of the requested value is made current.
// GetAimLine(type) makes current the line the bank holds under the type, or
// makes one (1, 2, 3: the cast lines, 4: Super, anything else: Real), makes
// it current and keeps it under the requested type.
//
// When the generator is destroyed every line it keeps is released and
// dropped.
//
// Main thread only.

#include <map>
#include <memory>
#include <string_view>

#include "collections/InSceneSingleton.h"
#include "simulator/aimlines/AimLine.h"

namespace Orvane::PoolPhysics::AimLines {

class AimLineGenerator : public InSceneSingleton<AimLineGenerator> {
 public:
  using AimType = AimLine::AimType;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.AimLines.AimLineGenerator";

  AimLineGenerator() = default;
  // A generator with its scene data: the requested kind and the two flags.
  AimLineGenerator(AimType type, bool showRealCueBallColliding, bool showRealCueBallReflect);
  ~AimLineGenerator() override;

  // The requested kind; setting it stores it and runs UpdateAimLineByType.
  AimType Type() const { return defaultType; }
  void SetType(AimType value);
  // Each setter stores the flag and runs UpdateAimLineByType.
  bool ShowRealCueBallColliding() const { return showRealCueBallColliding; }
  void SetShowRealCueBallColliding(bool value);
  bool ShowRealCueBallReflect() const { return showRealCueBallReflect; }
  void SetShowRealCueBallReflect(bool value);

  // The current line; null until the first selection.
  AimLine* CurrentAimLine() const { return aimLine.get(); }
  // A null line is ignored. Otherwise Type becomes the line's kind (without
  // a new selection) and the line becomes current; the bank keeps it under
  // that kind, replacing (and releasing) another line kept there.
  void SetCurrentAimLine(std::shared_ptr<AimLine> value);

  void UpdateAimLineByType();
  void GetAimLine(AimType type);
  // True when there is a current line of that kind.
  bool IsTypeAimFit(AimType type) const;

  // The line kept under the type, or null.
  AimLine* BankedLine(AimType type) const;
  int BankCount() const { return static_cast<int>(bank.size()); }

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  // Makes the Real line current when it is not (GetAimLine(Real)).
  void SelectRealLine();
  // The two flags onto the current line when it is a Real line.
  void CopyFlagsToRealLine();
  bool CurrentIs(AimType type) const;
  void ReleaseAll();

  AimType defaultType = AimType::Real;
  std::shared_ptr<AimLine> aimLine;
  std::map<AimType, std::shared_ptr<AimLine>> bank;
  bool showRealCueBallColliding = false;
  bool showRealCueBallReflect = false;
};

}  // namespace Orvane::PoolPhysics::AimLines
