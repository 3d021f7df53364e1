#pragma once
// StrikeNoise: the accuracy needle. The needle swings on a dial, its phase
// running at swingSpeed radians per second of game time; its deflection on
// the dial is sin(phase) x swingDegree. Three zones around the centre,
// bounded by the thresholds t0 < t1 < t2 on |sin(phase)|, judge a strike:
// inside t0 PERFECT, then GOOD, BAD, and FAIL beyond t2. The zones narrow as
// the power rises: up to power 0.5 they stand at (0.075, 0.25, 0.6); from
// there they shrink linearly to (0.03, 0.15, 0.4) at full power:
//   k = (1 - power) x 2,   t_i = min_i + k (max_i - min_i).
// The bias is the needle's place inside its zone, 0 at the inner edge and 1
// at the outer one.
//
// The other player's strike is armed on the needle with the sender's phase:
// it fires on the first frame whose phase lies within pi/20 of it (about a
// tenth of a second at the default speed; one swing of 2 pi / 3 s passes
// every phase once), with the needle placed exactly at the sent phase. The
// window is not wrapped past 2 pi. A second arming replaces the first.
//
// With the needle out of play (PoolActManager::StrikeNoiseEnabled false)
// the phase and the bias are 0 and every strike is PERFECT.
//
// Main thread only.

#include <array>
#include <functional>
#include <limits>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "poolphysics/Fix64PhysImpulse.h"

namespace Orvane::PoolControl {

class StrikeNoise : public Engine::Component {
 public:
  using Fix64PhysImpulse = PoolPhysics::Fix64PhysImpulse;
  using StrikeAction = std::function<void(float, const Fix64PhysImpulse&)>;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.StrikeNoise";
  enum class NoiseAccurate : int32_t { UNDEFINED = -1, PERFECT = 0, GOOD = 1, BAD = 2, FAIL = 3 };
  static constexpr float kNotArmed = -std::numeric_limits<float>::max();
  static constexpr float kTwoPi = 6.2831855f;
  // Half the width of the window in which an armed strike fires.
  static constexpr float kStrikeWindow = 0.15707964f;
  static std::string_view Name(NoiseAccurate level);

  // fmod(currentTiming x swingSpeed, 2 pi) with the needle in play; else 0.
  float GetTimingValue() const;
  // sin(time) with the needle in play; else 0.
  float GetAccurateValue(float time) const;
  // The thresholds and zone images for this power.
  void SetAccurateLevel(float powerPerc);
  // The level of a release at this phase (PERFECT with the needle out of
  // play), as an integer of NoiseAccurate.
  int GetAccurateLevel(float powerPerc, float timingValue);
  // The needle's place within its zone now, in [0, 1]; 0 out of play.
  float GetBiasValue() const { return BiasAt(GetTimingValue()); }
  // The place within its zone of a needle at this phase, with the thresholds
  // of the last SetAccurateLevel; 0 out of play.
  float BiasAt(float timingValue) const;
  // Shows or hides the needle's own object and its display.
  void SetUIActive(bool isActive);

  // Arms a strike: it fires at the phase timing with impulse.
  void Arm(StrikeAction action, float timing, const Fix64PhysImpulse& impulse);
  bool IsArmed() const { return static_cast<bool>(toStrikeAction); }
  float TimingToStrike() const { return timingToStrike; }
  const std::array<float, 3>& AccurateThreshold() const { return accurateThreshold; }
  float AccurateLevel() const { return accurateLevel; }
  // The needle's deflection on the dial after the last frame, in degrees.
  float NeedleAngle() const { return needleAngle_; }

  float swingDegree = 68.0f;
  float swingSpeed = 3.0f;
  // The zone images: [zone][0 left, 1 right, 2 left edge, 3 right edge].
  std::array<std::array<Engine::Handle<Engine::Image>, 4>, 3> zoneImages;
  Engine::Handle<Engine::SceneObject> ui_element;
  Engine::Handle<Engine::SceneObject> accuratePoint;
  // Shown with the needle only in the top view.
  Engine::Handle<Engine::SceneObject> sidingBall;
  float maxFillAmount = 0.163f;
  float c1_min = 0.03f, c2_min = 0.15f, c3_min = 0.4f;
  float c1_max = 0.075f, c2_max = 0.25f, c3_max = 0.6f;

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void TurnNeedle(float phase);

  float accurateLevel = 0.5f;
  std::array<float, 3> accurateThreshold{0.0f, 0.0f, 0.0f};
  float timingToStrike = kNotArmed;
  Fix64PhysImpulse toStrikeImpulse;
  StrikeAction toStrikeAction;
  float currentTiming = 0.0f;
  float needleAngle_ = 0.0f;
};

}  // namespace Orvane::PoolControl
