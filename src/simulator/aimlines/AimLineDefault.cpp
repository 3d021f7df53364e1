/*
 * Turns a planned strike into preview polylines by playing it on the simulator's aim mirror.
 * GetTraces resets the mirror, strikes the cue ball and records its path to the first contact in
 * trace 0. What was hit decides the rest: a ball leads to traces 1 and 2, a pocket can extend
 * trace 0, and a cushion fills trace 2 if that setting is on. Later steps read the state the
 * mirror's balls were left in, so the order matters.
 */
#include "simulator/aimlines/AimLineDefault.h"

#include <cmath>

#include "collections/InSceneSingleton.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64.h"
#include "engine/Fix64DisplayTool.h"
#include "poolphysics/Ball.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/PhysicsConstants.h"
#include "simulator/GhostBall.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"
#include "simulator/aimlines/TableSphereCast.h"

namespace Orvane::PoolPhysics::AimLines {

using FixedMath::Fix64;
using FixedMath::Fix64DisplayTool;

AimLineDefault::AimLineDefault() : info(std::make_shared<AimInfo>()) {}

MirrorPool* AimLineDefault::GetMirror() {
  if (InSceneSingleton<PhysicsSimulator>::IsNull()) return nullptr;
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  return simulator == nullptr ? nullptr : simulator->AimPool();
}

void AimLineDefault::Update() {
  if (InSceneSingleton<PhysicsSimulator>::IsNull()) return;
  GetTraces(linearImpulse, angularImpulse);
}

// Treats c as a cosine and gives the cue ball that share and the object ball the sine: length 10
// and c = 0.6 give 6 and 8.
void AimLineDefault::SplitLengths(float length, float c, float& cueLength, float& objectLength) {
  if (!std::isfinite(length) || !std::isfinite(c)) {
    cueLength = 0.0f;
    objectLength = 0.0f;
    return;
  }
  const float rest = 1.0f - c * c;
  // Rounding can push c just past 1, and the square root of a negative number would be NaN.
  const float s = rest > 0.0f ? std::sqrt(rest) : 0.0f;
  cueLength = length * c;
  objectLength = length * s;
}

void AimLineDefault::GetTraces(const Fix64Vec3& linear, const Fix64Vec3& angular, AimInfo::AimType) {
  MirrorPool* mirror = GetMirror();
  if (mirror == nullptr) return;
  mirror->ResetPool();
  // A refused strike returns before the clearing, so the previous answer stays.
  if (!mirror->StrikeBall(linear, angular, cueBallId)) return;
  GhostBall* cueBall = mirror->CueBall();
  info->ClearAllTrace();
  TraceInfo& trace0 = info->GetTrace(0);
  IPhysicsObject* hit = nullptr;
  mirror->GetCueAimTraceAfterShootBeforeCollision(&trace0.Points(), hit);
  // Without a contact, trace 0 keeps what was recorded and the other traces stay empty.
  if (hit == nullptr || cueBall == nullptr) return;

  if (auto* objectBall = dynamic_cast<GhostBall*>(hit)) {
    info->SetAimedObject(dynamic_cast<Ball*>(objectBall->Parent()));
    float cueLength = maxLength;
    float objectLength = maxLength;
    if (!skillRealReflectBall) {
      Fix64Vec3 incoming = Fix64Vec3::Zeros;
      // With fewer than two points incoming stays zero, so c is 0: the cue ball's length becomes 0
      // and the object ball gets all of maxLength.
      if (trace0.Count() >= 2) {
        const Engine::Vector3 step = trace0[trace0.Count() - 1] - trace0[trace0.Count() - 2];
        incoming = static_cast<Fix64Vec3>(step).Normalize();
      }
      const Fix64Vec3 outgoing = cueBall->LinearVelocity().Normalize();
      const float c = static_cast<float>(incoming.Dot(outgoing));
      SplitLengths(maxLength, c, cueLength, objectLength);
    } else if (!std::isfinite(maxLength)) {
      cueLength = 0.0f;
      objectLength = 0.0f;
    }

    TraceInfo& trace1 = info->GetTrace(1);
    if (objectBall->IsDynamicsStop()) {
      trace1.Clear();
    } else {
      mirror->DistanceTraceSingleBallWith(objectBall, objectLength, &trace1.Points());
    }
    trace1.SetFadedOut(true);

    TraceInfo& trace2 = info->GetTrace(2);
    trace2.Clear();
    if (skillRealReflectBall) {
      mirror->DistanceTraceSingleBallWith(cueBall, cueLength, &trace2.Points());
    } else {
      // The simple form is one straight stretch from the cue ball's position along its velocity,
      // without rolling the ball on the mirror.
      const Engine::Vector3 p = Fix64DisplayTool::ToVector3(cueBall->Position());
      const Engine::Vector3 direction = Fix64DisplayTool::ToVector3(cueBall->LinearVelocity().Normalize());
      trace2.Add(p);
      trace2.Add(p + direction * cueLength);
    }
    trace2.SetFadedOut(true);
    return;
  }
  if (ItemAs<IPocket>(hit) != nullptr) {
    const float radius = static_cast<float>(PhysicsConstants::DEFAULT_RADIUS) * PhysicsConstants::RADIUS_FACTOR;
    const Engine::Vector3 origin = Fix64DisplayTool::ToVector3(cueBall->Position());
    const Engine::Vector3 direction = Fix64DisplayTool::ToVector3(cueBall->LinearVelocity());
    TableSphereCast::Hit cast;
    if (TableSphereCast::CastOnTable(origin, direction, radius, cast)) {
      // The direction is a velocity, not a unit vector, so it is normalized before being scaled by
      // the distance.
      trace0.Add(origin + direction.Normalized() * cast.distance);
    }
    return;
  }
  if (ItemAs<ICushion>(hit) != nullptr) {
    // With the setting off, trace 2 stays empty from ClearAllTrace.
    if (skillRealReflectCushion) {
      TraceInfo& trace2 = info->GetTrace(2);
      mirror->DistanceTraceSingleBallWith(cueBall, std::isfinite(maxLength) ? maxLength : 0.0f, &trace2.Points());
      trace2.SetFadedOut(true);
    }
  }
}

}  // namespace Orvane::PoolPhysics::AimLines
