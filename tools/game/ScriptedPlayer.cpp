#include "ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Screen.h"
#include "fixedmath/Fix64Vec3.h"
#include "rules/PoolPlayer.h"
#include "rules/PoolRulesBase.h"
#include "rules/cycle/OrvaneGameCycleMgr.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/StrikeNoise.h"
#include "tableplay/match/InGamePoolRulesHelper.h"

namespace GameProgram {

namespace {

using Engine::Vector3;
using Orvane::PoolPhysics::Ball;
using Orvane::Rules::PoolRulesBase;

// The ball in hand's area (the cue state's): the whole table, or behind the
// head string at a break; the spot chosen keeps this far inside it.
constexpr float kHandMinX = -9.3f, kHandMaxX = 9.3f, kHandMinZ = -18.0f, kHandMaxZ = 18.0f, kBreakMaxZ = -9.0f;
constexpr float kHandMargin = 0.8f;
// A spot this far from every other ball's centre is free.
constexpr float kFreeDistance = 1.4f;
// Frames of each drag: the ball in hand's and the slider's.
constexpr int kHandDragSteps = 4;
constexpr int kSliderDragSteps = 10;

// The balls on the table (in play), the cue ball included.
std::vector<Ball*> BallsInPlay(const PoolRulesBase& rules) {
  std::vector<Ball*> out;
  const auto& balls = rules.BallsInGame();
  for (int i = 0; i < balls.Count(); ++i) {
    if (balls[i] != nullptr && balls[i]->IsInGame()) out.push_back(balls[i]);
  }
  return out;
}

float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

ScriptedPlayer::ScriptedPlayer(GameSession& session) : session_(session) {
  session_.Scene().driver->OnTurnBegin.Add(this, [this](int, int, auto) {
    ++turnsBegun_;
    readyFrames_ = 0;
  });
}

ScriptedPlayer::~ScriptedPlayer() {
  // The scene may have gone first (the lobby's load at the end of the match
  // destroys the driver): the driver is reached only while it lives.
  Orvane::PoolControl::InGameManager* driver = session_.Scene().driver;
  if (driver != nullptr && Orvane::PoolControl::IInGameDriver::Find() == driver) driver->OnTurnBegin.Remove(this);
}

bool ScriptedPlayer::CanPlay() const {
  using Orvane::Rules::Cycle::OrvaneGameCycleMgr;
  using Orvane::Rules::Cycle::PoolPhase;
  const PoolRulesBase* rules = PoolRulesBase::Instance();
  const auto* slider = session_.Scene().topSlider;
  return rules != nullptr && !session_.Scene().driver->IsGameOver() &&
         rules->Cycle().CurrentPhase() == PoolPhase::Aim &&
         rules->Cycle().CurrentStep() == OrvaneGameCycleMgr::PhaseStep::Phase && slider != nullptr &&
         slider->IsControllable();
}

void ScriptedPlayer::BeforeFrame() {
  if (!script_.empty()) {
    Step step = script_.front();
    if (step.kind == Step::Kind::ReleaseOnPerfect) {
      // The release reaches the slider at the next frame's start, before
      // the needle moves on: the phase it judges is the one shown now.
      if (!NeedlePerfect(step.power) && ++held_ < MAX_HOLD_FRAMES) return;
      held_ = 0;
      step.kind = Step::Kind::Release;
    }
    script_.pop_front();
    if (step.kind != Step::Kind::Wait) session_.Host().Inject(Event(step));
    return;
  }
  if (!CanPlay()) {
    readyFrames_ = 0;
    return;
  }
  ++readyFrames_;
  ++sinceStrike_;
  const bool newTurn = turnsBegun_ > turnPlayed_;
  if ((newTurn && readyFrames_ >= SETTLE_FRAMES) || (!newTurn && sinceStrike_ >= RETRY_FRAMES)) {
    turnPlayed_ = turnsBegun_;
    sinceStrike_ = 0;
    PlanTurn();
  }
}

void ScriptedPlayer::PlanTurn() {
  const Orvane::PoolControl::PoolActManager* cue = session_.Scene().cue;
  const bool isBreak = cue->IsBreakRound();
  if (cue->IsFreeBall()) PlanBallInHand();
  if (!isBreak) PlanTapAim();
  PlanStrike(isBreak ? BREAK_POWER : SHOT_POWER);
}

void ScriptedPlayer::PlanBallInHand() {
  const PoolRulesBase* rules = PoolRulesBase::Instance();
  Orvane::PoolControl::PoolActManager* cue = session_.Scene().cue;
  Ball* ball = cue->CueBall();
  if (rules == nullptr || ball == nullptr) return;
  const Vector3 from(ball->Position());
  const float maxZ = cue->IsBreakRound() ? kBreakMaxZ : kHandMaxZ;
  const std::vector<Ball*> others = BallsInPlay(*rules);
  const Vector3 offsets[] = {{1.5f, 0.0f, -1.5f}, {-1.5f, 0.0f, -1.5f}, {1.5f, 0.0f, 1.5f}, {-1.5f, 0.0f, 1.5f},
                             {0.0f, 0.0f, -2.5f}, {2.5f, 0.0f, 0.0f},   {-2.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.5f}};
  for (const Vector3& offset : offsets) {
    const Vector3 to = from + offset;
    if (to.x < kHandMinX + kHandMargin || to.x > kHandMaxX - kHandMargin || to.z < kHandMinZ + kHandMargin ||
        to.z > maxZ - kHandMargin) {
      continue;
    }
    bool free = true;
    for (const Ball* other : others) {
      if (other != ball && FlatDistance(Vector3(other->Position()), to) < kFreeDistance) free = false;
    }
    if (!free) continue;
    Push(Step::Kind::Press, ScreenOf(from));
    for (int i = 1; i <= kHandDragSteps; ++i) {
      Push(Step::Kind::Move, ScreenOf(from + offset * (static_cast<float>(i) / static_cast<float>(kHandDragSteps))));
    }
    Push(Step::Kind::Release, ScreenOf(to));
    Push(Step::Kind::Wait, {});
    ++ballMoves_;
    return;
  }
}

void ScriptedPlayer::PlanTapAim() {
  PoolRulesBase* rules = PoolRulesBase::Instance();
  const Orvane::PoolControl::GameScene::Objects& scene = session_.Scene();
  Ball* cueBall = scene.cue->CueBall();
  if (rules == nullptr || cueBall == nullptr) return;
  Orvane::Rules::PoolPlayer* player = rules->CurrentPlayer();
  const std::vector<Ball*> balls = BallsInPlay(*rules);
  // The tap aims at the first ball within its reach: only a ball no other
  // ball crowds there is sure to be the one aimed at.
  const float reach = static_cast<float>(scene.topViewDrag->clickBallDistance) * CanvasScale() * 1.2f;
  const Vector3 cueAt(cueBall->Position());
  // The auto-aim's best shot of the turn, whose target the tap then names.
  FixedMath::Fix64Vec3 bestPosition;
  Vector3 bestDirection;
  Engine::Vector2 bestSiding;
  float bestElevation = 0.0f;
  const bool haveBest =
      player != nullptr && player->TryFindBestHit(bestPosition, bestDirection, bestSiding, bestElevation);
  Ball* best = nullptr;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (Ball* ball : balls) {
    if (ball == cueBall || !Orvane::PoolControl::InGamePoolRulesHelper::IsCurrentBallValid(ball)) continue;
    const Vector3 at(ball->Position());
    const Vector3 screen = ScreenOf(at);
    bool crowded = false;
    for (const Ball* other : balls) {
      if (other != ball && Vector3::Distance(ScreenOf(Vector3(other->Position())), screen) < reach) crowded = true;
    }
    if (crowded) continue;
    FixedMath::Fix64Vec3 position;
    Vector3 direction;
    Engine::Vector2 siding;
    float elevation = 0.0f;
    const bool hasShot =
        player != nullptr && player->TryGetTargetHit(ball->BallID(), position, direction, siding, elevation);
    // The best shot's own target first, then any ball with a shot, then
    // the nearest.
    float score = -FlatDistance(at, cueAt) * 0.01f;
    if (hasShot) score += 1.0f;
    if (hasShot && haveBest) score += Vector3::Dot(direction.Normalized(), bestDirection.Normalized()) > 0.9999f ? 2.0f : 0.0f;
    if (score > bestScore) {
      best = ball;
      bestScore = score;
    }
  }
  if (best == nullptr) return;
  Tap(ScreenOf(Vector3(best->Position())));
  ++tapAims_;
}

void ScriptedPlayer::Tap(Vector3 at) {
  Push(Step::Kind::Press, at);
  Push(Step::Kind::Release, at);
  Push(Step::Kind::Wait, {});
}

void ScriptedPlayer::PlanStrike(float power) {
  const Orvane::PoolControl::GameLayout& layout = session_.Layout();
  const Orvane::PoolControl::GameLayout::Slider& slider = layout.topSlider;
  // The slider's place from the screen's middle, in canvas units.
  const float scale = CanvasScale();
  const Vector3 knob{static_cast<float>(Engine::Screen::Width()) * 0.5f + slider.box.position.x * scale,
                     static_cast<float>(Engine::Screen::Height()) * 0.5f +
                         (slider.box.position.y + slider.knobMinY) * scale,
                     0.0f};
  const float travel = std::fabs(slider.knobMinY - slider.knobMaxY) * power * scale;
  Push(Step::Kind::Press, knob);
  for (int i = 1; i <= kSliderDragSteps; ++i) {
    Push(Step::Kind::Move, knob - Vector3{0.0f, travel * static_cast<float>(i) / kSliderDragSteps, 0.0f});
  }
  Push(Step::Kind::ReleaseOnPerfect, knob - Vector3{0.0f, travel, 0.0f}, power);
  ++strikes_;
}

bool ScriptedPlayer::NeedlePerfect(float power) const {
  using Orvane::PoolControl::StrikeNoise;
  StrikeNoise* needle = session_.Scene().needle;
  if (needle == nullptr) return true;
  return needle->GetAccurateLevel(power, needle->GetTimingValue()) == static_cast<int>(StrikeNoise::NoiseAccurate::PERFECT);
}

float ScriptedPlayer::CanvasScale() const {
  return session_.Scene().canvas->ScaleFactor();
}

Vector3 ScriptedPlayer::ScreenOf(Vector3 world) const {
  return session_.Scene().view.topCamera->WorldToScreenPoint(world);
}

SDL_Event ScriptedPlayer::Event(const Step& step) const {
  SDL_Event e{};
  const int x = static_cast<int>(std::lround(step.at.x));
  const int y = Engine::Screen::Height() - 1 - static_cast<int>(std::lround(step.at.y));
  switch (step.kind) {
    case Step::Kind::Press:
    case Step::Kind::Release:
    case Step::Kind::ReleaseOnPerfect:
      e.type = step.kind == Step::Kind::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = step.kind == Step::Kind::Press ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      break;
    case Step::Kind::Move:
      e.type = SDL_MOUSEMOTION;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
      break;
    case Step::Kind::Wait:
      break;
  }
  return e;
}

}  // namespace GameProgram
