#pragma once
// AimLineDefault: the Real aim line. Like the Super line it strikes the cue
// ball of the aim mirror and traces it to its first contact (trace 0), but
// after the contact it draws lines of a fixed length:
//   - at a ball: the object ball's free path (trace 1) and the cue ball's
//     line (trace 2). With Skill_RealReflectBall both are free paths of
//     MaxLength; otherwise the length splits by the cut: with c the cosine
//     between the cue ball's incoming direction and its direction after the
//     contact, the cue ball's line is MaxLength c long (two points) and the
//     object ball's path MaxLength sqrt(1 - c c);
//   - at a pocket: trace 0 gets one more point where a sphere of the ball's
//     display radius, cast on from the cue ball along its velocity, meets
//     the table (TableSphereCast);
//   - at a cushion: with Skill_RealReflectCushion, the cue ball's free path
//     of MaxLength after the rebound (trace 2).
// Traces 1 and 2 are marked faded out whenever they are written. AimedObject
// becomes the table ball the cue ball hits.
//
// Lengths are kept finite: a cosine a little above 1 (the fixed-point
// normalisation is not exact) gives the object ball the length 0, never the
// square root of a negative number, and a non-finite MaxLength draws lines
// of length 0.
//
// A query the mirror refuses (no simulator, no ghost of CueBallId) leaves
// the previous answer as it was.
//
// Main thread only.

#include <memory>

#include "fixedmath/Fix64Vec3.h"
#include "simulator/aimlines/AimInfo.h"
#include "simulator/aimlines/AimLine.h"

namespace Orvane::PoolPhysics {
class MirrorPool;
}

namespace Orvane::PoolPhysics::AimLines {

class AimLineDefault : public AimLine {
 public:
  AimLineDefault();

  int CueBallId() const { return cueBallId; }
  void SetCueBallId(int value) { cueBallId = value; }
  float MaxLength() const override { return maxLength; }
  void SetMaxLength(float value) override { maxLength = value; }
  bool Skill_RealReflectBall() const { return skillRealReflectBall; }
  void SetSkill_RealReflectBall(bool value) { skillRealReflectBall = value; }
  bool Skill_RealReflectCushion() const { return skillRealReflectCushion; }
  void SetSkill_RealReflectCushion(bool value) { skillRealReflectCushion = value; }

  AimType GenerateType() const override { return AimType::Real; }
  // The answer of the last query, not recomputed.
  std::shared_ptr<AimInfo> GetAimInfo() override { return info; }
  void Release() override {}
  void Update() override;

  // The simulator's aim mirror; null when the scene has no simulator.
  static MirrorPool* GetMirror();
  void GetTraces(const Fix64Vec3& linear, const Fix64Vec3& angular, AimInfo::AimType aimType = AimInfo::AimType::Basic);

  // The split of MaxLength at a ball contact for the cosine c: the cue
  // ball's share c and the object ball's sqrt(1 - c c) (0 when c c > 1).
  static void SplitLengths(float maxLength, float c, float& cueLength, float& objectLength);

 private:
  std::shared_ptr<AimInfo> info;
  int cueBallId = 0;
  float maxLength = 1.0f;
  bool skillRealReflectBall = false;
  bool skillRealReflectCushion = false;
};

}  // namespace Orvane::PoolPhysics::AimLines
