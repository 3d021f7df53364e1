/*
 * Runs the needle from game time and judges a phase by |sin(phase)| against three thresholds.
 * SetAccurateLevel sets those thresholds from the power, and both GetAccurateLevel and BiasAt read
 * them, so the bias depends on the power set last. Each frame OnUpdate refreshes the time, then
 * either swings the needle or fires the strike stored by Arm.
 */
#include "tableplay/control/StrikeNoise.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "tableplay/control/PoolActManager.h"

namespace Orvane::PoolControl {
namespace {

// A missing manager counts as the needle being out of play.
bool NoiseInPlay() {
  const PoolActManager* manager = PoolActManager::Instance();
  return manager != nullptr && manager->StrikeNoiseEnabled();
}

}  // namespace

std::string_view StrikeNoise::Name(NoiseAccurate level) {
  switch (level) {
    case NoiseAccurate::UNDEFINED: return "UNDEFINED";
    case NoiseAccurate::PERFECT: return "PERFECT";
    case NoiseAccurate::GOOD: return "GOOD";
    case NoiseAccurate::BAD: return "BAD";
    case NoiseAccurate::FAIL: return "FAIL";
  }
  return "UNDEFINED";
}

float StrikeNoise::GetTimingValue() const {
  if (!NoiseInPlay()) return 0.0f;
  // At 2.5 s and the default speed the product is 7.5, which wraps to about 1.217.
  return std::fmod(currentTiming * swingSpeed, kTwoPi);
}

float StrikeNoise::GetAccurateValue(float time) const { return NoiseInPlay() ? std::sin(time) : 0.0f; }

void StrikeNoise::SetAccurateLevel(float powerPerc) {
  accurateLevel = powerPerc;
  if (powerPerc < 0.5f) {
    accurateThreshold = {c1_max, c2_max, c3_max};
  } else {
    // Power 0.75 gives k = 0.5 and the thresholds (0.0525, 0.2, 0.5). At power 0.5 k is 1, which
    // yields the maxima, so the two branches meet without a jump.
    const float k = (1.0f - powerPerc) * 2.0f;
    accurateThreshold = {c1_min + k * (c1_max - c1_min), c2_min + k * (c2_max - c2_min),
                         c3_min + k * (c3_max - c3_min)};
  }
  for (std::size_t zone = 0; zone < zoneImages.size(); ++zone) {
    const float fill = maxFillAmount * accurateThreshold[zone];
    for (std::size_t i = 0; i < 4; ++i) {
      if (Engine::Image* image = zoneImages[zone][i].Get()) image->SetFillAmount(i < 2 ? fill : fill + 0.0015f);
    }
  }
}

int StrikeNoise::GetAccurateLevel(float powerPerc, float timingValue) {
  if (!NoiseInPlay()) return static_cast<int>(NoiseAccurate::PERFECT);
  // Changes the stored thresholds and zone images as well, so a BiasAt call that follows uses the
  // same power.
  SetAccurateLevel(powerPerc);
  const float v = std::fabs(std::sin(timingValue));
  if (v <= accurateThreshold[0]) return static_cast<int>(NoiseAccurate::PERFECT);
  if (v <= accurateThreshold[1]) return static_cast<int>(NoiseAccurate::GOOD);
  if (v <= accurateThreshold[2]) return static_cast<int>(NoiseAccurate::BAD);
  return static_cast<int>(NoiseAccurate::FAIL);
}

float StrikeNoise::BiasAt(float timingValue) const {
  if (!NoiseInPlay()) return 0.0f;
  const float v = std::fabs(std::sin(timingValue));
  const auto& t = accurateThreshold;
  if (v <= t[0]) return 0.0f;
  if (v <= t[1]) return (v - t[0]) / (t[1] - t[0]);
  if (v <= t[2]) return (v - t[1]) / (t[2] - t[1]);
  // The sine's magnitude ends at 1, so the outermost zone is 1 - t[2] wide. At power 0.75 a
  // magnitude of 0.75 gives 0.25 / 0.5 = 0.5. Before the first SetAccurateLevel the thresholds are
  // all 0 and the bias is the magnitude itself.
  return (v - t[2]) / (1.0f - t[2]);
}

void StrikeNoise::SetUIActive(bool isActive) {
  if (Engine::SceneObject* own = GetSceneObject()) own->SetActive(isActive);
  if (Engine::SceneObject* display = ui_element.Get()) display->SetActive(isActive);
}

void StrikeNoise::Arm(StrikeAction action, float timing, const Fix64PhysImpulse& impulse) {
  toStrikeAction = std::move(action);
  timingToStrike = timing;
  toStrikeImpulse = impulse;
}

void StrikeNoise::OnEnable() {
  const PoolActManager* manager = PoolActManager::Instance();
  const bool topView = manager != nullptr && manager->TopViewShowing();
  if (Engine::SceneObject* ball = sidingBall.Get()) ball->SetActive(topView);
  if (Engine::SceneObject* own = GetSceneObject()) {
    own->GetTransform().SetLocalPosition({0.0f, topView ? 157.0f : 80.0f, 0.0f});
  }
}

void StrikeNoise::TurnNeedle(float phase) {
  needleAngle_ = std::sin(phase) * swingDegree;
  if (Engine::SceneObject* point = accuratePoint.Get()) point->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, needleAngle_});
}

void StrikeNoise::OnUpdate() {
  currentTiming = Engine::Time::GameTime();
  const float phase = GetTimingValue();
  // The distance is huge while nothing is armed.
  if (std::fabs(phase - timingToStrike) < kStrikeWindow) {
    TurnNeedle(timingToStrike);
    // The strike is taken into locals and disarmed before the action runs, so an action that arms
    // another strike does not have it wiped afterwards.
    StrikeAction action = std::move(toStrikeAction);
    const float timing = timingToStrike;
    const Fix64PhysImpulse impulse = toStrikeImpulse;
    // A moved-from std::function has an unspecified state; the explicit null makes IsArmed report
    // false.
    toStrikeAction = nullptr;
    timingToStrike = kNotArmed;
    if (action) action(timing, impulse);
  } else {
    TurnNeedle(phase);
  }
}

}  // namespace Orvane::PoolControl
