/*
 * Predicts a shot by replaying it on the simulator's mirror and writing the resulting paths into
 * one shared AimInfo. A query resets the mirror, strikes the cue ball and then branches on the
 * first body met: a ball, a cushion or a pocket. The later traces continue on that same mirror
 * without another reset, so the order of the steps matters. Holders of the AimInfo pointer see its
 * content change with the next successful query.
 */
#include "simulator/aimlines/AimLineSuper.h"

#include <cmath>
#include <string>
#include <string_view>

#include "collections/InSceneSingleton.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Fix64DisplayTool.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/Pocket.h"
#include "simulator/GhostBall.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::PoolPhysics::AimLines {

namespace {

bool Finite(Engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

AimLineSuper::AimLineSuper() : info(std::make_shared<AimInfo>()) {}

MirrorPool* AimLineSuper::GetMirror() {
  if (InSceneSingleton<PhysicsSimulator>::IsNull()) return nullptr;
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  return simulator == nullptr ? nullptr : simulator->AimPool();
}

void AimLineSuper::Update() {
  if (InSceneSingleton<PhysicsSimulator>::IsNull()) return;
  GetTraces(linearImpulse, angularImpulse);
}

void AimLineSuper::AddAdditionLength(std::vector<Engine::Vector3>& trace, float distance) {
  if (trace.size() < 2) return;
  const Engine::Vector3 last = trace[trace.size() - 1];
  const Engine::Vector3 before = trace[trace.size() - 2];
  // For a last segment from (0, 0, 0) to (3, 0, 4) and a distance of 50, the direction is (0.6, 0,
  // 0.8) and the new point is (33, 0, 44).
  const Engine::Vector3 extended = last + (last - before).Normalized() * distance;
  trace.push_back(Finite(extended) ? extended : last);
}

std::string AimLineSuper::BodyText(IPhysicsObject* body) {
  std::string text;
  AppendBodyText(text, body);
  return text;
}

void AimLineSuper::AppendBodyText(std::string& text, IPhysicsObject* body) {
  if (body == nullptr) return;
  std::string_view type = "IPhysicsObject";
  // GhostBall is tested before Ball, so a body that is both is logged as a ghost.
  if (dynamic_cast<GhostBall*>(body) != nullptr) {
    type = GhostBall::FULL_TYPE_NAME;
  } else if (dynamic_cast<Ball*>(body) != nullptr) {
    type = Ball::FULL_TYPE_NAME;
  } else if (dynamic_cast<Cushion*>(body) != nullptr) {
    type = Cushion::FULL_TYPE_NAME;
  } else if (dynamic_cast<Pocket*>(body) != nullptr) {
    type = Pocket::FULL_TYPE_NAME;
  }
  if (auto* component = dynamic_cast<Engine::Component*>(body)) text += component->Name();
  text += " (";
  text += type;
  text += ")";
}

// A null contact gives false, because dynamic_cast of null is null; a trace that met nothing is
// therefore not prolonged.
bool AimLineSuper::EndsAtTable(IPhysicsObject* contact) {
  return dynamic_cast<ICushion*>(contact) != nullptr || dynamic_cast<IPocket*>(contact) != nullptr;
}

void AimLineSuper::RemoveOtherBalls(MirrorPool& mirror, int keepA, int keepB) {
  // The ids are collected first and removed in a second loop, so the pool is not changed while its
  // balls are being walked.
  removeIds.clear();
  for (GhostBall* ghost : mirror.BallsInPool()) {
    const int id = ghost->BallID();
    if (id != keepA && id != keepB) removeIds.push_back(id);
  }
  for (int id : removeIds) mirror.RemoveBallFromPool(id);
}

void AimLineSuper::TraceCueBallAfterContact(MirrorPool& mirror) {
  TraceInfo& trace2 = info->GetTrace(2);
  trace2.Clear();
  IPhysicsObject* contact = nullptr;
  mirror.TryToGetSingleBallTraceBeforeCollision(cueBallId, &trace2.Points(), contact);
  // This must follow the trace call, which sets contact and fills the points whose last segment
  // gives the direction.
  if (EndsAtTable(contact)) AddAdditionLength(trace2, additionLength);
  trace2.SetFadedOut(false);
}

void AimLineSuper::GetTraces(const Fix64Vec3& linear, const Fix64Vec3& angular, AimInfo::AimType) {
  MirrorPool* mirror = GetMirror();
  if (mirror == nullptr) return;
  mirror->ResetPool();
  if (!mirror->StrikeBall(linear, angular, cueBallId)) return;

  // Clearing waits until the strike has been accepted; done earlier, a refused strike would wipe
  // the previous answer.
  info->ClearAllTrace();
  TraceInfo& trace0 = info->GetTrace(0);
  IPhysicsObject* hit = nullptr;
  mirror->GetCueAimTraceAfterShootBeforeCollision(&trace0.Points(), hit);
  // With no contact the answer is trace 0 alone, without an added length.
  if (hit == nullptr) return;

  if (auto* objectBall = dynamic_cast<GhostBall*>(hit)) {
    info->SetAimedObject(dynamic_cast<Ball*>(objectBall->Parent()));
    const int objectId = objectBall->BallID();
    RemoveOtherBalls(*mirror, cueBallId, objectId);

    TraceInfo& trace1 = info->GetTrace(1);
    // An object ball that is already at rest has no path to follow, so trace 1 stays empty and
    // nothing is logged.
    if (objectBall->IsDynamicsStop()) {
      trace1.Clear();
    } else {
      const int limit = mirror->FrameLimit();
      int traces = 0;
      IPhysicsObject* contact = nullptr;
      bool again = true;
      // Each pass fills cacheTrace afresh and appends it to trace 1, which joins the pieces
      // between meetings with the cue ball. The first pass runs whatever the limit is.
      while (again) {
        cacheTrace.clear();
        mirror->TryToGetSingleBallTraceBeforeCollision(objectId, &cacheTrace, contact);
        trace1.AddRange(cacheTrace);
        ++traces;
        auto* ball = dynamic_cast<IBall*>(contact);
        again = ball != nullptr && ball->BallID() == cueBallId && traces < limit;
      }
      logLine.assign(HIT_TARGET_LOG);
      AppendBodyText(logLine, contact);
      Engine::Log::Write(Engine::LogLevel::Debug, "Engine", logLine);
      if (EndsAtTable(contact)) AddAdditionLength(trace1, additionLength);
    }
    trace1.SetFadedOut(false);
    TraceCueBallAfterContact(*mirror);
    return;
  }
  if (dynamic_cast<ICushion*>(hit) != nullptr) {
    // Passing the cue ball's id twice leaves it as the only ghost in the mirror.
    RemoveOtherBalls(*mirror, cueBallId, cueBallId);
    TraceCueBallAfterContact(*mirror);
    return;
  }
  if (dynamic_cast<IPocket*>(hit) != nullptr) AddAdditionLength(trace0, additionLength);
}

}  // namespace Orvane::PoolPhysics::AimLines
