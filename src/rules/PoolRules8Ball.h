#pragma once
// PoolRules8Ball: the rules component of an 8-ball match.
//
// It owns the two players and their phases, lays the seeded rack at every
// break turn, counts the aiming time down, records every contact and pot of
// a shot on the table simulator's main engine and turns that record into the
// shot's verdict, settles the verdict (groups, re-rack, winner) and changes
// the turn. Both devices of an online match run it on the same inputs and
// reach the same verdict.
//
// Balls: 0 the cue ball, 1..7 solids, 8 the black, 9..15 stripes. A player's
// legal first contact (and pot) is the group of its phase: Break and
// UnSelected any object ball but the black, SelectSolid the solids,
// SelectStripe the stripes, MatchPoint the black.
//
// The shot's verdict, the first matching case of this list (the black and
// the cue ball count as potted when they dropped at any time of the shot):
//    1 black potted on a break turn: re-break (by the other player when the
//      cue ball dropped too), PotBlack (+PotWhite);
//    2 black potted and not a legal target: game over, the other player wins;
//    3 black and cue ball potted: game over, the other player wins;
//    4 black potted from MatchPoint: game over; the shooter wins only when the
//      black was the first contact (HitBlack), else WrongHit;
//    5 break, no first contact: re-break by the other player, NoHit;
//    6 break, cue ball potted: ball in hand, PotWhite;
//    7 break, under 4 ball-cushion contacts and nothing potted: ball in hand,
//      LowCollision;
//    8 other break: legal; the turn passes when nothing was potted (NoPot);
//    9 cue ball potted: ball in hand, PotWhite;
//   10 no first contact: ball in hand, NoHit;
//   11 first contact not a legal target: ball in hand, WrongHit;
//   12 a legal target potted: the shooter plays on;
//   13 some ball-cushion contact: the turn passes, NoPot;
//   14 otherwise: ball in hand, NoPot + LowCollision.
// Only contacts after the cue ball's first contact count as ball-cushion
// contacts. On an open table (UnSelected) the verdict also picks the
// shooter's group from the first object ball potted, fouls included.
//
// Main thread only; the recorder runs inside the main engine's step.

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "fixedmath/Fix64Vec3.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool8BallPlayerPhase.h"
#include "rules/Pool8BallPlayerSetting.h"
#include "rules/PoolPlayer8Ball.h"
#include "rules/PoolRulesPatternGenerator.h"
#include "rules/PoolRulesVsGame.h"
#include "rules/ShotRecorder.h"
#include "rules/ShotTraceParser.h"

namespace Orvane::Rules {

class PoolRules8Ball
    : public PoolRulesVsGame<PoolRules8Ball, PoolPlayer8Ball, Pool8BallPlayerSetting, Pool8BallPlayerPhase> {
 public:

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Rules.PoolRules8Ball";
  static constexpr std::string_view NO_INIT_DATA_8BALL_MESSAGE =
      "[PoolRules] No initData injected, do default 8ball initialization.";
  static constexpr std::string_view INCORRECT_SETTING_MESSAGE =
      "[PoolRules] Injected setting is incorrect, initialization may be incorrect.";
  static constexpr std::string_view PHASE_NOT_ALLOWED_MESSAGE = "GameState is not allow.";

  enum class BallType : int32_t {
    None = 0,
    CueBall = 1,
    Black = 2,
    Solid = 4,
    Stripe = 8,
    NotBlackObj = 12,
    ObjectBall = 14,
    All = 15,
  };

  enum class ResultFeature : int32_t {
    None = 0,
    LowCollision = 1,
    PotBlack = 2,
    PotWhite = 4,
    HitBlack = 8,
    WrongHit = 16,
    NoHit = 32,
    NoPot = 64,
    SelectSolid = 128,
    SelectStripe = 256,
    TimeOut = 512,
  };

  // The verdict of one shot.
  struct Parse8BallResult {
    bool GameOver = false;
    bool SwitchPlayer = false;
    ResultFeature Feature = ResultFeature::None;
    bool HandleCueBall = false;
    bool Rebreak = false;
    int32_t FirstPotObj = 0;

    bool Has(ResultFeature f) const;
    // The true flags among GameOver, SwitchPlayer, HandleCueBall, Rebreak
    // joined by ", "; with features, "\nFeatures: " and the name of every
    // feature value contained (None always, as it is contained in all).
    std::string ToString() const;
    friend bool operator==(const Parse8BallResult&, const Parse8BallResult&) = default;
  };

  // The record of one shot and its judge: the shared record (contacts and
  // pots, see ShotTraceParser) plus the shooter's phase and its legal
  // targets. Arguments are collision indices (a ball's is its id).
  class Rule8TraceParser : public ShotTraceParser {
   public:
    static constexpr int32_t blackId = 8;

    void Reset();
    // Starts the record of a shot by a player in `state` with these balls in
    // play; Undefined raises ArgumentOutOfRangeException.
    void Init(PlayerPhase state, std::span<const int32_t> ids);
    Parse8BallResult ParseResult() const;

    PlayerPhase currentState = PlayerPhase::Undefined;
    std::vector<int32_t> aimable;
    std::vector<int32_t> potable;
  };

  // The shot recorder: a modifier of the main engine that hands every contact
  // the engine is about to solve to its parser.
  using RealGameToHistory = ShotRecorder<Rule8TraceParser>;

  // ---- ball types ------------------------------------------------------------------
  static BallType ToType(int32_t ballId);
  static BallType ToType(const PoolPhysics::IBall* ball);
  static bool IsTypeBase(BallType bType, BallType chkType);
  static bool IsType(int32_t ballId, BallType type) { return IsTypeBase(ToType(ballId), type); }
  static bool IsType(const PoolPhysics::IBall* ball, BallType type) { return IsTypeBase(ToType(ball), type); }
  static std::vector<int32_t> ToIds(BallType type);
  static BallType AimBallTypeByPlayerPhase(PlayerPhase phase);

  // ---- the component ---------------------------------------------------------------
  PoolRules8Ball();
  ~PoolRules8Ball() override;

  static PoolRules8Ball* Instance() { return instance8b.Get(); }

  // The two players, their phases, the countdown, the text views and the
  // time-out event: see PoolRulesVsGame.
  const Parse8BallResult& ParseResultValue() const { return parseResult; }
  const FixedMath::Fix64Vec3& CueBallDefaultPosition() const { return cueBallDefaultPosition; }
  const FixedMath::Fix64Vec3& FootPoint() const { return footPoint; }
  // True: the aim phase ends with the time-out verdict; false only clears
  // the time-up flag.
  void SetIsTimeOut(bool value);
  RealGameToHistory& RealTimeHistory() { return realTimeHistory; }

  std::unique_ptr<IPoolGameStates> GetCurrentGameStates() override;
  std::unique_ptr<Pool8BallGameStates> GetCurrent8BallGameStates();
  void InjectGameStates(const IPoolGameStates* initData) override;

  // A new player under this component's object, from the setting (null: a
  // player without a setting): the computer player for a setting of type AI,
  // the plain 8-ball player otherwise; its ID from the setting.
  virtual PoolPlayer8Ball* GetNewPlayer(const Pool8BallPlayerSetting* setting);
  // Lays the rack of the seed (every other ball of the pattern leaves play)
  // and puts the cue ball back.
  void SetBreakPattern(int32_t seed);
  // Whether the balls still stand where the rack of the seed put them.
  bool RechkPositions(int32_t seed);
  // The cue ball back into play, on a free point near its default position.
  bool ResetCueBallPos();
  // Starts the shot's record (the recorder joins the main engine).
  void BeginRealHistory(PoolPhysics::IBall* ball, const PoolPhysics::Fix64PhysImpulse& impulse);

 protected:
  void OnAwake() override;
  void OnDestroy() override;
  void GameInitUpdate(float deltaTime) override;
  void GameRestoreUpdate(float deltaTime) override;
  void TurnBeginUpdate(float deltaTime) override;
  void WaitforParse(float deltaTime) override;
  void SettleTurnUpdate(float deltaTime) override;

  void GroupCheck();

  static inline ::Engine::Handle<PoolRules8Ball> instance8b;

  FixedMath::Fix64Vec3 cueBallDefaultPosition{0.0f, 0.0f, -9.0f};
  FixedMath::Fix64Vec3 footPoint{0.0f, 0.0f, 9.0f};
  RealGameToHistory realTimeHistory;
  Parse8BallResult parseResult;
};

constexpr PoolRules8Ball::ResultFeature operator|(PoolRules8Ball::ResultFeature a, PoolRules8Ball::ResultFeature b) {
  return static_cast<PoolRules8Ball::ResultFeature>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr PoolRules8Ball::BallType operator|(PoolRules8Ball::BallType a, PoolRules8Ball::BallType b) {
  return static_cast<PoolRules8Ball::BallType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

}  // namespace Orvane::Rules
