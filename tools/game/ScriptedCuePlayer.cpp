/*
 * Runs a shot as a step machine: BeforeFrame goes from waiting through tap, knob press, pull and
 * hold back to waiting, timed by one frame counter. HasTheCue gates the start, TapPoint picks the
 * pixel to tap, and KnobCentre with the slider's range gives the pull. Once a press is queued, the
 * steps up to its release do not ask for the cue again, so each press gets its release even if the
 * turn changes meanwhile. Points are screen pixels with y upward until the event helpers convert
 * them.
 */
#include "ScriptedCuePlayer.h"

#include <SDL_events.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Screen.h"
#include "engine/ui/RectTransform.h"
#include "rules/PoolRulesBase.h"
#include "simulator/PhysicsSimulator.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/StrikeNoise.h"
#include "tableplay/match/InGamePoolRulesHelper.h"

namespace GameProgram {

using Engine::Vector3;
using Orvane::PoolControl::CueStrikeSlider;
using Orvane::PoolControl::InGamePoolRulesHelper;
using Orvane::PoolControl::PoolActManager;
using Orvane::PoolControl::StrikeNoise;
namespace PoolPhysics = Orvane::PoolPhysics;
namespace Rules = Orvane::Rules;

namespace {

// SDL counts y down from the top row, the points here count up from the bottom, hence the flip: at
// a height of 720, y 0 becomes 719 and y 719 becomes 0.
SDL_Event Button(bool down, Vector3 at) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<int>(std::lround(at.x));
  e.button.y = Engine::Screen::Height() - 1 - static_cast<int>(std::lround(at.y));
  return e;
}

SDL_Event Motion(Vector3 at) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<int>(std::lround(at.x));
  e.motion.y = Engine::Screen::Height() - 1 - static_cast<int>(std::lround(at.y));
  // Marks the left button as held, so the motion reads as part of a drag.
  e.motion.state = SDL_BUTTON_LMASK;
  return e;
}

// Leaves z out, so that only the distance on the screen counts when projected points are compared.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

ScriptedCuePlayer::ScriptedCuePlayer(Engine::RenderHost& host, const Orvane::PoolControl::GameScene::Objects& scene)
    : host_(host), scene_(scene) {}

// A true result also guarantees that the rules, the top slider and the top view are not null;
// BeforeFrame relies on this when it reads the turn and the slider.
bool ScriptedCuePlayer::HasTheCue() const {
  using Rules::Cycle::OrvaneGameCycleMgr;
  using Rules::Cycle::PoolPhase;
  const Rules::PoolRulesBase* rules = Rules::PoolRulesBase::Instance();
  if (rules == nullptr || scene_.topSlider == nullptr || scene_.topView == nullptr) return false;
  return rules->Cycle().CurrentPhase() == PoolPhase::Aim &&
         rules->Cycle().CurrentStep() == OrvaneGameCycleMgr::PhaseStep::Phase && scene_.topView->ActiveInHierarchy() &&
         scene_.topSlider->IsControllable();
}

// With no result, BeforeFrame skips the tap and goes on to the knob, keeping the aim as it stands.
std::optional<Vector3> ScriptedCuePlayer::TapPoint() const {
  if (PoolPhysics::PhysicsSimulator::IsNull() || scene_.view.topCamera == nullptr) return std::nullopt;
  const Engine::Camera& top = *scene_.view.topCamera;
  PoolActManager* cue = PoolActManager::Instance();
  PoolPhysics::Ball* cueBall = cue->CueBall();
  if (cueBall == nullptr) return std::nullopt;
  const auto& balls = PoolPhysics::PhysicsSimulator::Instance()->GetBalls();
  // The tap distance is in canvas units, so the scale turns it into pixels: 60 units at scale 1.5
  // reach 90 pixels.
  const float reach = (scene_.canvas != nullptr ? scene_.canvas->ScaleFactor() : 1.0f) *
                      static_cast<float>(scene_.topViewDrag != nullptr ? scene_.topViewDrag->clickBallDistance : 60);
  const Vector3 origin(cueBall->Position());

  // The legal targets, nearest the cue ball first.
  std::vector<PoolPhysics::Ball*> targets;
  for (PoolPhysics::Ball* b : balls) {
    if (b == nullptr || b == cueBall || !b->IsInGame() || !InGamePoolRulesHelper::IsCurrentBallValid(b)) continue;
    targets.push_back(b);
  }
  const auto distance = [&origin](const PoolPhysics::Ball* b) { return Vector3::Distance(Vector3(b->Position()), origin); };
  // The stable sort keeps balls at equal distance in table order, so the same table gives the same
  // choice.
  std::stable_sort(targets.begin(), targets.end(),
                   [&](const PoolPhysics::Ball* a, const PoolPhysics::Ball* b) { return distance(a) < distance(b); });
  if (targets.empty()) return std::nullopt;

  for (PoolPhysics::Ball* target : targets) {
    const Vector3 centre = top.WorldToScreenPoint(Vector3(target->Position()));
    // The tap's ball is the first one of the table within reach: every ball
    // before the target in that order must be out of reach of the point.
    // The cue ball too, wherever it stands in that order: a press near the
    // ball in hand picks it up.
    std::vector<Vector3> earlier = {top.WorldToScreenPoint(origin)};
    for (PoolPhysics::Ball* b : balls) {
      if (b == target) break;
      if (b != nullptr && b != cueBall) earlier.push_back(top.WorldToScreenPoint(Vector3(b->Position())));
    }
    // Tries the centre first, then four rings of 12 points, 30 degrees apart. With a reach of 60
    // the radii are 12, 24, 36 and 48 pixels; the widest is 0.8 of the reach, so each point stays
    // within reach of the target itself.
    for (int ring = 0; ring <= 4; ++ring) {
      const float radius = reach * 0.2f * static_cast<float>(ring);
      const int around = ring == 0 ? 1 : 12;
      for (int k = 0; k < around; ++k) {
        const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(around);
        const Vector3 p = centre + Vector3{std::cos(angle), std::sin(angle), 0.0f} * radius;
        if (p.x < 1.0f || p.y < 1.0f || p.x > static_cast<float>(Engine::Screen::Width() - 2) ||
            p.y > static_cast<float>(Engine::Screen::Height() - 2)) {
          continue;
        }
        const bool clear = std::all_of(earlier.begin(), earlier.end(), [&](Vector3 q) { return Flat(p, q) >= reach; });
        if (clear) return p;
      }
    }
  }
  return top.WorldToScreenPoint(Vector3(targets.front()->Position()));
}

Vector3 ScriptedCuePlayer::KnobCentre() const {
  Engine::Image* knob = scene_.topSlider->m_SliderButton.Get();
  if (knob == nullptr) return {};
  Vector3 corners[4];
  Engine::RectTransform::Of(*knob->GetSceneObject())->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the knob.
  return (corners[0] + corners[2]) * 0.5f;
}

void ScriptedCuePlayer::Press(Vector3 at) { host_.Inject(Button(true, at)); }
void ScriptedCuePlayer::MoveTo(Vector3 at) { host_.Inject(Motion(at)); }
void ScriptedCuePlayer::Release(Vector3 at) { host_.Inject(Button(false, at)); }

void ScriptedCuePlayer::BeforeFrame() {
  const Rules::PoolRulesBase* rules = Rules::PoolRulesBase::Instance();
  const bool hasCue = HasTheCue();
  // Counted before the switch: a step that sets the counter to 0 is followed by a call that sees
  // 1.
  ++frames_;
  switch (step_) {
    case Step::Wait:
      // hasCue is tested first because rules may be null without it. The turn test keeps a turn
      // from being played twice while the cue still shows as held after the strike.
      if (hasCue && (!lastTurn_ || *lastTurn_ != rules->GameTurn())) {
        step_ = Step::Settle;
        frames_ = 0;
      }
      return;
    case Step::Settle:
      if (!hasCue) {
        step_ = Step::Wait;
        return;
      }
      if (frames_ < kSettleFrames) return;
      if (const std::optional<Vector3> at = TapPoint()) {
        tap_ = *at;
        Press(tap_);
        step_ = Step::TapDown;
      } else {
        step_ = Step::Press;
      }
      frames_ = 0;
      return;
    case Step::TapDown:
      // The release comes one call after the press and at the same point, so the two make a tap
      // and not a drag.
      Release(tap_);
      step_ = Step::TapUp;
      return;
    case Step::TapUp:
      // The auto-aim of the tap and the aim line settle for a frame or two.
      if (frames_ < 3) return;
      step_ = Step::Press;
      return;
    case Step::Press: {
      if (!hasCue) {
        step_ = Step::Wait;
        return;
      }
      knob_ = KnobCentre();
      const CueStrikeSlider& slider = *scene_.topSlider;
      const float scale = scene_.canvas != nullptr ? scene_.canvas->ScaleFactor() : 1.0f;
      const float power = PoolActManager::Instance()->IsBreakRound() ? kBreakPower : kShotPower;
      // The knob runs from m_SliderMinY (power 0) to m_SliderMaxY (full
      // power) in canvas units, at dragSpeed canvas units a pixel / scale.
      pullPixels_ = power * (slider.m_SliderMaxY - slider.m_SliderMinY) * scale / slider.dragSpeed;
      Press(knob_);
      step_ = Step::Pull;
      frames_ = 0;
      return;
    }
    case Step::Pull:
      // The first call here sees frames_ at 1, so a pull of -220 pixels goes to -55, -110, -165
      // and -220, and the full pull is reached before Hold begins.
      MoveTo(knob_ + Vector3{0.0f, pullPixels_ * static_cast<float>(frames_) / static_cast<float>(kPullFrames), 0.0f});
      if (frames_ >= kPullFrames) {
        step_ = Step::Hold;
        frames_ = 0;
      }
      return;
    case Step::Hold: {
      const Vector3 at = knob_ + Vector3{0.0f, pullPixels_, 0.0f};
      const StrikeNoise* needle = PoolActManager::Instance()->strikeNoise.Get();
      // Without a needle, or with the noise switched off, the knob is let go on the first call.
      // Otherwise the limit is 0.8 of the first threshold, which leaves a margin inside the zone:
      // a threshold of 0.1 asks for a sine below 0.08.
      const bool centred = needle == nullptr || !PoolActManager::Instance()->StrikeNoiseEnabled() ||
                           std::fabs(std::sin(needle->GetTimingValue())) < needle->AccurateThreshold()[0] * 0.8f;
      if (!centred && frames_ < kMaxHoldFrames) return;
      Release(at);
      // Noted at the release, so that Wait holds back until the rules count another turn.
      lastTurn_ = rules != nullptr ? std::optional<int32_t>(rules->GameTurn()) : std::nullopt;
      ++shots_;
      step_ = Step::Wait;
      return;
    }
  }
}

}  // namespace GameProgram
