#pragma once
// AimLineSuper: the aim line the cue controls use. It strikes the cue ball of
// the simulator's aim mirror with the planned impulse and follows the balls
// with the mirror's single-ball traces:
//   trace 0  the cue ball from the strike to its first contact (or to rest);
//   trace 1  after a ball contact: the object ball, alone with the cue ball
//            and the table, to its next contact other than the cue ball (or
//            to rest);
//   trace 2  the cue ball after its first contact (a ball or a cushion), to
//            its next contact.
// A trace that ends at a cushion or a pocket is prolonged by AdditionLength
// along its last segment; so is trace 0 when the cue ball goes straight into
// a pocket. AimedObject becomes the table ball that the cue ball hits first
// (only a query whose first contact is a ball writes it).
//
// The object ball's trace is taken again as long as it ends on the cue ball;
// at most the mirror's FrameLimit traces are taken (each covers at least one
// step), so two balls that keep meeting cannot hold the query forever.
//
// A query the mirror refuses (no simulator, no ghost of CueBallId) leaves the
// previous answer as it was. Every query reuses the line's AimInfo, its
// traces and its scratch list.
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/Vector3.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPhysicsObject.h"
#include "simulator/aimlines/AimInfo.h"
#include "simulator/aimlines/AimLine.h"

namespace Orvane::PoolPhysics {
class MirrorPool;
}

namespace Orvane::PoolPhysics::AimLines {

class AimLineSuper : public AimLine {
 public:
  static constexpr float DEFAULT_ADDITION_LENGTH = 50.0f;
  static constexpr const char* HIT_TARGET_LOG = "[AimLine] hitTarget1 = ";

  AimLineSuper();

  float MaxLength() const override { return maxLength; }
  // Stored and returned only; the traces do not depend on it.
  void SetMaxLength(float value) override { maxLength = value; }
  float AdditionLength() const { return additionLength; }
  void SetAdditionLength(float value) { additionLength = value; }
  int CueBallId() const { return cueBallId; }
  void SetCueBallId(int value) { cueBallId = value; }

  AimType GenerateType() const override { return AimType::Super; }
  // The answer of the last query, not recomputed.
  std::shared_ptr<AimInfo> GetAimInfo() override { return info; }
  void Release() override {}
  // The prediction for the stored impulse; nothing without a simulator.
  void Update() override;

  // The simulator's aim mirror; null when the scene has no simulator.
  static MirrorPool* GetMirror();
  // The prediction (see the file comment); the kind is not used.
  void GetTraces(const Fix64Vec3& linear, const Fix64Vec3& angular, AimInfo::AimType aimType = AimInfo::AimType::Basic);

  // Appends to a trace of at least two points one point `distance` beyond
  // its last point, along its last segment (single precision). A zero last
  // segment appends the last point again; so does a distance that would
  // give a point that is not finite (a non-finite distance included).
  static void AddAdditionLength(std::vector<Engine::Vector3>& trace, float distance);
  static void AddAdditionLength(TraceInfo& trace, float distance) { AddAdditionLength(trace.Points(), distance); }

  // The text of a table body in the log line: its object's name and its
  // type in brackets, "" for none.
  static std::string BodyText(IPhysicsObject* body);
  static void AppendBodyText(std::string& text, IPhysicsObject* body);

 private:
  static bool EndsAtTable(IPhysicsObject* contact);
  // Takes every ghost but the ones of keepA and keepB out of the mirror.
  void RemoveOtherBalls(MirrorPool& mirror, int keepA, int keepB);
  void TraceCueBallAfterContact(MirrorPool& mirror);

  std::shared_ptr<AimInfo> info;
  float maxLength = 1.0f;
  float additionLength = DEFAULT_ADDITION_LENGTH;
  int cueBallId = 0;
  std::vector<Engine::Vector3> cacheTrace;
  std::vector<int> removeIds;
  // The log line, reused.
  std::string logLine;
};

}  // namespace Orvane::PoolPhysics::AimLines
