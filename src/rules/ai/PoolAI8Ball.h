#pragma once
// PoolAI8Ball: the shot-search brain of 8-ball.
//
// Given an 8-ball snapshot it lists every direct pot of a legal object ball
// into every pocket, drops the pots whose object-ball path to the pocket or
// whose cue-ball path to the contact point is blocked, scores the rest by
// their cut angle and orders the candidates best first. It simulates no
// shot: every test is one swept-ball cast on the scene's mirror table
// "Ai8Ball", shared by every brain of the scene.
//
// Legal balls by the phase of the player to play: Break and UnSelected the
// solids and stripes (1-7, 9-15), SelectSolid 1-7, SelectStripe 9-15,
// MatchPoint the black; any other phase none. Auto-aim at one ball
// (GetAutoAimTarget) narrows the balls that may be aimed at to that ball.
//
// A search is a routine of six steps, one per resumption, and a seventh
// resumption that completes it:
//   1 the ball positions (from the mirror) and the pockets' target points
//     (a pocket's PoolAIPocketTarget, else the pocket's own position; y 0);
//   2 one candidate per legal ball (ascending id) and pocket (ascending
//     index), all from the cue ball's position;
//   3 pocket check: the object ball cast from its position along 1.2 times
//     the way to the pocket's point; when the first object it touches is a
//     pocket (any pocket) the candidate passes, with the contact point one
//     ball diameter behind the object ball on that line;
//   4 contact check of the passing candidates: the ball must be one the
//     player may aim at, and the cue ball cast along 1.2 times the way to
//     the contact point must touch that ball first;
//   5 score: floor(100 cos) of the cut angle between the cue ball's way to
//     the contact point and the object ball's way to the pocket for the
//     passing candidates, 0 for the others; a passing candidate that scores
//     below zero fails after all (score 0);
//   6 order: every passing candidate before every failed one, each group by
//     score, highest first, equal scores in the order they were made.
// A score below zero is a cut of more than 90 degrees: the cue ball then
// still reaches the object ball first (both casts pass), but on the side
// away from the contact point, so it cannot send the ball along the planned
// line. Such a candidate is no playable shot. The best candidate is a
// playable shot whenever there is one.
//
// Starting a search discards a search still running: its candidates are
// cleared at the new search's first resumption, and the old routine ends
// without result when it is resumed again.
//
// Main thread only. Searches of different brains may be interleaved step by
// step: each cast first puts the mirror's balls back where its own search
// found them.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "rules/IPoolGameStates.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/ai/AiThink.h"
#include "rules/ai/IAiStrikeBrain.h"
#include "rules/ai/StrikeUnit.h"
#include "simulator/BallHitResult.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::AI {

class PoolAI8Ball : public IAiStrikeBrain {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using MirrorPool = PoolPhysics::MirrorPool;

  static constexpr std::string_view MIRROR_KEY = "Ai8Ball";
  static constexpr std::string_view BAD_STATE_MESSAGE = "Ai cannot parse the game state";
  // The number of steps of a search (one per resumption, and one more
  // resumption completes it).
  static constexpr int STEP_COUNT = 6;

  PoolAI8Ball();
  ~PoolAI8Ball() override;
  PoolAI8Ball(const PoolAI8Ball&) = delete;
  PoolAI8Ball& operator=(const PoolAI8Ball&) = delete;

  // False without a table simulator; otherwise, when the brain has no
  // mirror yet, it takes the simulator's mirror "Ai8Ball" reset to the
  // current table; true.
  bool Initialize(PoolPhysics::PhysicsSimulator* physSim);
  MirrorPool* Mirror() const { return mirror; }

  BrainEvent& EventOnReset() override { return eventOnReset; }
  BrainEvent& EventBeforeUpdate() override { return eventBeforeUpdate; }
  BrainEvent& EventAfterUpdate() override { return eventAfterUpdate; }
  BrainEvent& EventOnComplete() override { return eventOnComplete; }
  const std::vector<StrikeUnit>& StrikeUnits() const override { return strikeUnits; }

  // The full search on an 8-ball snapshot; anything else (null included)
  // raises ArgumentException "Ai cannot parse the game state". The routine
  // keeps its own copy of the snapshot.
  AiThink GetThink(const Rules::IPoolGameStates* gameState) override;
  AiThink GetThink(const Rules::Pool8BallGameStates& currentTable);
  // The same search in which only targetBallID may be aimed at.
  AiThink GetAutoAimTarget(const Rules::Pool8BallGameStates& currentTable, int32_t targetBallID);

  // True while a search runs.
  bool IsThinking() const { return thinking; }
  // Whether the pocket check writes its debug line for every candidate (on
  // by default). A caller that runs many trial searches turns it off.
  bool LogsChecks() const { return logChecks; }
  void SetLogsChecks(bool value) { logChecks = value; }

  // When no candidate passes: a strike straight at the nearest ball the
  // player may aim at (centre to centre, the lowest id on equal distances),
  // from the last search's table. False, `unit` untouched, when the last
  // search had no cue ball or no such ball.
  bool TryGetNearestLegalHit(StrikeUnit& unit) const;

  // The sets of the last search, ascending (read-only).
  const std::vector<int32_t>& AimAbles() const { return aimAbles; }
  const std::vector<int32_t>& Pottable() const { return pottable; }
  const std::vector<int32_t>& Unpottable() const { return unpottable; }
  const std::map<int32_t, Fix64Vec3>& PocketTargets() const { return pocketTargets; }
  const std::map<int32_t, Fix64Vec3>& BallPositions() const { return ballPositions; }

 private:
  struct Request {
    Rules::Pool8BallGameStates table;
    std::optional<int32_t> target;
  };

  AiThink MakeThink(Request request);
  void Setup(const Request& request);
  void FillBallSets(const Rules::Pool8BallGameStates& table);
  void RunStep();
  void StaticData();
  void MakeCandidates();
  void PocketCheck();
  void ContactCheck();
  void Score();
  void Select();
  void PlaceBalls();
  static bool Contains(const std::vector<int32_t>& list, int32_t id);

  MirrorPool* mirror = nullptr;
  // The running search: thinking, the next step, and its number (a newer
  // search makes older routines stale).
  bool thinking = false;
  bool logChecks = true;
  int nextStep = 0;
  uint64_t searchNumber = 0;
  std::vector<int32_t> aimAbles;
  std::vector<int32_t> pottable;
  std::vector<int32_t> unpottable;
  std::map<int32_t, Fix64Vec3> pocketTargets;
  std::map<int32_t, Fix64Vec3> ballPositions;
  std::vector<StrikeUnit> strikeUnits;
  BrainEvent eventOnReset;
  BrainEvent eventBeforeUpdate;
  BrainEvent eventAfterUpdate;
  BrainEvent eventOnComplete;
  // Routines hold a weak reference: a routine that outlives its brain ends.
  std::shared_ptr<int> life;
};

}  // namespace Orvane::AI
