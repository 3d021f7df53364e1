#include "MatchTable.h"

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "rules/ComputerShotPlan.h"
#include "rules/MatchFingerprint.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"
#include "rules/PoolRulesCtrl.h"
#include "tableplay/IControl.h"

namespace MatchRunner {

using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::Rules::PlayerType;
using Orvane::Rules::PoolPlayer;
using Orvane::Rules::PoolRulesBase;
using Orvane::Rules::PoolRulesCtrl;
using Orvane::Rules::Cycle::PoolPhase;

namespace {

// Frames a turn may take before the match is given up (the aiming time
// alone is 99 s, 6336 frames).
constexpr int kFramesPerTurn = 8000;
// Frames the controller may take to report a game over once the cycle is in
// GameOver.
constexpr int kGameOverFrames = 64;

// The verdict's text and words into the turn.
void DescribeVerdict(const std::any& verdict, Turn& turn) {
  turn.verdict = Orvane::Rules::MatchFingerprint::VerdictText(verdict);
  if (const auto* v8 = std::any_cast<Orvane::Rules::PoolRules8Ball::Parse8BallResult>(&verdict)) {
    turn.words = VerdictWords::Of(*v8, turn.player);
  } else if (const auto* v9 = std::any_cast<Orvane::Rules::PoolRules9Ball::ParseBallResult>(&verdict)) {
    turn.words = VerdictWords::Of(*v9, turn.player);
  } else {
    turn.words.text = "no verdict";
  }
}

// The planned shot into the turn.
void DescribeShot(PoolPlayer* player, Turn& turn) {
  const Orvane::Rules::ComputerShotPlan plan = Orvane::Rules::ComputerShotPlan::Of(player);
  turn.shot = plan.text;
  turn.targetBall = plan.targetBall;
  turn.targetPocket = plan.targetPocket;
}

}  // namespace

const char* GameName(GameKind game) { return game == GameKind::NineBall ? "9-ball" : "8-ball"; }

uint64_t MatchResult::Fingerprint() const {
  Orvane::Rules::MatchFingerprint fingerprint;
  for (const Turn& turn : turns) {
    fingerprint.AddTurn(turn.player, turn.cueBall, turn.impulse, turn.verdict, turn.tableHash);
  }
  return fingerprint.Value(winner);
}

MatchResult PlayMatch(const Orvane::PoolPhysics::TableLayout& layout, const MatchOptions& options) {
  ShotRunner::ShotTable table(layout);
  MatchResult result;

  Engine::SceneObject* rulesObject = Engine::SceneObject::Create("Rules");
  PoolRulesBase* rules = nullptr;
  if (options.game == GameKind::NineBall) {
    rules = rulesObject->AddComponent<Orvane::Rules::PoolRules9Ball>();
  } else {
    auto* eight = rulesObject->AddComponent<Orvane::Rules::PoolRules8Ball>();
    eight->SetTimeLimit(99.0f);
    rules = eight;
  }
  if (auto* nine = dynamic_cast<Orvane::Rules::PoolRules9Ball*>(rules)) nine->SetTimeLimit(99.0f);
  PoolRulesCtrl* ctrl = PoolRulesCtrl::GetCtrl(rules);

  // The turn in the making, from the strike to the verdict.
  std::optional<Turn> pending;
  int turnFrames = 0;
  // The table's pot record at the strike; the turn's pots follow it.
  std::size_t potsAtStrike = 0;
  // The balls in play at the strike; only they have a path.
  std::vector<bool> inPlay;
  auto recordPositions = [&]() {
    if (!options.recordPaths || !pending) return;
    const std::vector<Ball*>& balls = table.BallsById();
    if (pending->paths.size() != balls.size()) {
      pending->paths.clear();
      inPlay.clear();
      for (Ball* ball : balls) {
        pending->paths.push_back({ball->BallID(), false, {}});
        inPlay.push_back(rules->BallsInPool().Contains(ball));
      }
    }
    for (std::size_t i = 0; i < balls.size(); ++i) {
      const Ball* ball = balls[i];
      ShotRunner::BallPath& path = pending->paths[i];
      if (!inPlay[i] || path.potted) continue;
      // A ball that drops ends its path where it left the table.
      path.points.push_back(Engine::Vector3(ball->Position()));
      if (!ball->IsInGame()) path.potted = true;
    }
  };

  ctrl->EventOnTurnEnd.Add(&result, [&](PoolRulesBase*, int, int, PoolPlayer*, std::any verdict) {
    if (!pending) return;  // a turn without a strike (time-out)
    DescribeVerdict(verdict, *pending);
    const std::vector<ShotRunner::Pot>& pots = table.Pots();
    for (std::size_t i = potsAtStrike; i < pots.size(); ++i) pending->potted.push_back(pots[i].ball);
    pending->frames = turnFrames;
    pending->tableHash = table.Hash();
    result.turns.push_back(std::move(*pending));
    pending.reset();
    if (options.onTurn) options.onTurn(result.turns.back());
  });
  ctrl->EventOnGameOver.Add(&result, [&](PoolRulesBase*, int winner, std::any) {
    result.gameOver = true;
    result.winner = winner;
  });

  if (options.game == GameKind::NineBall) {
    Orvane::Rules::Pool9BallGameStates states;
    states.SetRandomSeed(options.seed);
    states.SetPlayerSetting(std::array<Orvane::Rules::Pool9BallPlayerSetting, 2>{
        {{PlayerType::AI, "computer-0"}, {PlayerType::AI, "computer-1"}}});
    ctrl->StartOrRestoreGame(&states);
  } else {
    Orvane::Rules::Pool8BallGameStates states;
    states.SetRandomSeed(options.seed);
    states.SetPlayerSetting(std::array<Orvane::Rules::Pool8BallPlayerSetting, 2>{
        {{PlayerType::AI, "computer-0"}, {PlayerType::AI, "computer-1"}}});
    ctrl->StartOrRestoreGame(&states);
  }

  // The harness: each computer player's strike event becomes its strike
  // order.
  const auto players = rules->AllPlayers();
  for (std::size_t slot = 0; slot < players.size(); ++slot) {
    PoolPlayer* player = players[slot];
    auto* control = dynamic_cast<Orvane::PoolControl::IControl*>(player);
    if (control == nullptr) continue;
    Orvane::PoolControl::IControl::StrikeCueBallCallback strike = control->OnStrikeCueBall();
    strike.Add(&result, [&, player, slot](Fix64Vec3 cueBall, Engine::Vector3, Engine::Vector2, float, float, float,
                                          Fix64PhysImpulse impulse) {
      Turn turn;
      turn.gameTurn = rules->GameTurn();
      turn.player = static_cast<int>(slot);
      DescribeShot(player, turn);
      turn.cueBall = cueBall;
      turn.impulse = impulse;
      pending = std::move(turn);
      turnFrames = 0;
      potsAtStrike = table.Pots().size();
      recordPositions();
      player->Strike(impulse);
    });
    control->SetOnStrikeCueBall(std::move(strike));
  }

  // Until the controller reports the game over (a few frames after the
  // cycle enters GameOver), or a limit.
  const int frameLimit = options.maxTurns * kFramesPerTurn;
  int framesInGameOver = 0;
  while (!result.gameOver && result.frames < frameLimit && framesInGameOver < kGameOverFrames &&
         static_cast<int>(result.turns.size()) < options.maxTurns) {
    table.Step();
    ++result.frames;
    ++turnFrames;
    recordPositions();
    if (rules->Cycle().CurrentPhase() == PoolPhase::GameOver) ++framesInGameOver;
  }
  ctrl->EventOnTurnEnd.Remove(&result);
  ctrl->EventOnGameOver.Remove(&result);
  return result;
}

}  // namespace MatchRunner
