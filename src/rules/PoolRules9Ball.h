#pragma once
// PoolRules9Ball: the rules component of a 9-ball match.
//
// Built like the 8-ball component (the same phase operations, turn timer,
// shot recorder, rack, turn begin, parse, settle and turn change), with the
// ball set 0..9: 0 the cue ball, 1..8 object balls, 9 the money ball. Balls
// with a higher id leave the table when a match is injected.
//
// The shot's verdict (any shot but a push-out). The pot key is the bit set
// of the potted ids; the cue ball counts as potted when bit 0 is set, the 9
// when bit 9 is set, and an object ball was potted when any bit but bit 0 is
// set (the 9 is an object ball: a combination that drops only the 9 wins).
// Feature, tested in this order: NoHit (the cue ball touched no ball);
// WrongHit (the first contact was not the lowest ball in play); NoPot, plus
// LowCollision when no ball touched a cushion after the first contact (no
// object ball potted); PotWhite is added when the cue ball dropped. Then:
//   SwitchPlayer  = some feature;
//   HandleCueBall = some feature other than NoPot (a plain NoPot passes the
//                   turn without ball in hand);
//   GameOver      = no feature and the 9 dropped: the shooter wins;
//   Rebreak       = no contact on a break turn.
// A push-out shot is judged without the first-contact rule: NoHit, or NoPot
// (+LowCollision), plus PotWhite; a legal push-out (NoPot without PotWhite)
// keeps the turn, waiting for the pass decision; a push-out that fouls
// (NoHit, or the cue ball dropped) or drops an object ball passes the turn
// with ball in hand. It never ends the game and never re-breaks.
//
// Settling (once per verdict): a game-ending verdict sets the winner.
// Otherwise the push-out option lapses, a break turn with Rebreak keeps the
// rack (the seed advances only when balls moved, never with NoHit or
// TimeOut), a break turn without it puts both players into Play and, when the
// verdict gives no ball in hand, opens the push-out option for the next shot
// (CanPushOut joins the verdict). A player who took a push-out is back in
// Play once that shot is settled. A legal push-out waits for the pass
// decision (TryPass) and a pass hands the turn over (Pass joins the verdict);
// a game-ending verdict takes no pass.
//
// Sub-rules, both off unless a snapshot turns them on: with the push-out
// rule, the turn that may take a push-out (the shot after a clean break)
// waits before its aiming phase for TryPushOut, at most 15 s (then: no
// push-out); without it no push-out can be taken. The pass switch is carried
// in and out of the snapshots; the verdict does not read it (a legal
// push-out always waits for TryPass).
//
// A ball not in play at a turn begin is put back: the cue ball near its
// default spot, the 9 on the foot spot or the first free spot behind it
// (ResetObjBallPos).
//
// Main thread only; the recorder runs inside the main engine's step.

#include <any>
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/Handle.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IBall.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/Pool9BallPlayerPhase.h"
#include "rules/Pool9BallPlayerSetting.h"
#include "rules/PoolPlayer9Ball.h"
#include "rules/PoolRulesPatternGenerator.h"
#include "rules/PoolRulesVsGame.h"
#include "rules/ShotRecorder.h"
#include "rules/ShotTraceParser.h"
#include "rules/cycle/CycleTask.h"
#include "rules/cycle/IPhaseSchedule.h"

namespace Orvane::Rules {

class PoolRules9Ball
    : public PoolRulesVsGame<PoolRules9Ball, PoolPlayer9Ball, Pool9BallPlayerSetting, Pool9BallPlayerPhase> {
 public:

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Rules.PoolRules9Ball";
  static constexpr std::string_view INCORRECT_SETTING_MESSAGE =
      "[PoolRules] Injected setting is incorrect, initialization may be incorrect.";
  // The longest wait for the push-out decision, in seconds.
  static constexpr float PUSH_OUT_WAIT_SECONDS = 15.0f;
  // Re-spot: the number of positions tried from the foot spot along +z.
  static constexpr int RESPOT_POSITIONS = 40;

  enum class BallType : int32_t {
    None = 0,
    CueBall = 1,
    Nine = 2,
    NotBlackObj = 4,
    ObjectBall = 6,
    All = 7,
  };

  enum class ResultFeature : int32_t {
    None = 0,
    PotWhite = 1,
    BallOut = 2,  // never set
    WrongHit = 4,
    NoHit = 8,
    NoPot = 16,
    LowCollision = 32,
    CanPushOut = 64,
    Pass = 128,
    TimeOut = 512,
  };

  // The verdict of one shot.
  struct ParseBallResult {
    bool GameOver = false;
    bool SwitchPlayer = false;
    ResultFeature Feature = ResultFeature::None;
    bool HandleCueBall = false;
    bool Rebreak = false;
    int32_t FirstPotObj = 0;
    int32_t ResetBallFlags = 0;

    bool Has(ResultFeature f) const;
    void Add(ResultFeature f);
    // The true flags among GameOver, SwitchPlayer, HandleCueBall, Rebreak
    // joined by ", "; with features, "\nFeatures: " and the name of every
    // feature value contained (None always, as it is contained in all).
    std::string ToString() const;
    friend bool operator==(const ParseBallResult&, const ParseBallResult&) = default;
  };

  // The record of one shot and its judge: the shared record (contacts and
  // pots, see ShotTraceParser) plus the shooter's phase and the lowest ball
  // in play. Arguments are collision indices (a ball's is its id).
  class RuleTraceParser : public ShotTraceParser {
   public:
    static constexpr int32_t matchId = 9;
    static constexpr uint32_t cueKey = 1u;
    static constexpr uint32_t matchKey = 512u;

    void Reset();
    // Starts the record of a shot by a player in `state` with these balls in
    // play; without an object ball among them it raises
    // InvalidOperationException.
    void Init(PlayerPhase state, std::span<const int32_t> ids);
    // The bit set of the potted ids.
    uint32_t PotKey() const;
    ParseBallResult ParseResult() const;

    PlayerPhase currentPhase = PlayerPhase::Undefined;
    int32_t aimable = -1;
  };

  // The shot recorder: a modifier of the main engine that hands every contact
  // the engine is about to solve to its parser.
  using RealGameToHistory = ShotRecorder<RuleTraceParser>;

  // ---- ball types ------------------------------------------------------------------
  static BallType ToType(int32_t ballId);
  static BallType ToType(const PoolPhysics::IBall* ball);
  static bool IsTypeBase(BallType bType, BallType chkType);
  static bool IsType(int32_t ballId, BallType type) { return IsTypeBase(ToType(ballId), type); }
  static bool IsType(const PoolPhysics::IBall* ball, BallType type) { return IsTypeBase(ToType(ball), type); }
  static std::vector<int32_t> ToIds(BallType type);

  // The ball with the lowest id among `balls` other than cueBallId (the first
  // of equal ids); null when there is none. The balls are pointers to table
  // bodies (Ball*, IBall*, ...).
  template <class Range>
    requires std::is_pointer_v<std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>>
  static auto Aimable(const Range& balls, int32_t cueBallId) {
    using Pointer = std::remove_cvref_t<decltype(*std::begin(balls))>;
    Pointer best = nullptr;
    for (const Pointer& ball : balls) {
      if (ball == nullptr || ball->BallID() == cueBallId) continue;
      if (best == nullptr || ball->BallID() < best->BallID()) best = ball;
    }
    return best;
  }
  // The lowest id other than cueBallId; InvalidOperationException when there
  // is none.
  static int32_t Aimable(std::span<const int32_t> ids, int32_t cueBallId);

  // ---- the component ---------------------------------------------------------------
  PoolRules9Ball();
  ~PoolRules9Ball() override;

  static PoolRules9Ball* Instance() { return instance9b.Get(); }

  // (EventOnTimeOutExpectedly, the players, their phases, the countdown and
  // the text views: see PoolRulesVsGame.)
  // Raised when the push-out wait begins; answer with TryPushOut.
  ::Engine::Event<PoolRules9Ball*> EventOnWaitForPushOutDecision;
  // Raised when a legal push-out waits for the pass decision; answer with
  // TryPass.
  ::Engine::Event<PoolRules9Ball*> EventOnWaitForPassDecision;

  const ParseBallResult& ParseResultValue() const { return parseResult; }
  const FixedMath::Fix64Vec3& CueBallDefaultPosition() const { return cueBallDefaultPosition; }
  const FixedMath::Fix64Vec3& NineBallDefaultPosition() const { return nineBallDefaultPosition; }
  // True: the aim phase ends with the time-out verdict; false only clears
  // the time-up flag.
  void SetIsTimeOut(bool value);
  RealGameToHistory& RealTimeHistory() { return realTimeHistory; }

  // ---- sub-rules ---------------------------------------------------------------------
  bool WithSubRulePushOut() const { return subRule_pushOut; }
  void SetWithSubRulePushOut(bool value) { subRule_pushOut = value; }
  bool WithSubRulePass() const { return subRule_pass; }
  void SetWithSubRulePass(bool value) { subRule_pass = value; }
  // The next shot may be a push-out (set by the settling of a clean break,
  // cleared by the settling of the shot after it).
  bool CanPushOut() const { return canPushOut; }
  void SetCanPushOut(bool value) { canPushOut = value; }
  // True while no pass decision is held.
  bool CanPass() const { return !passDecision.has_value(); }
  const std::optional<bool>& PushOutDecision() const { return pushOutDecision; }
  const std::optional<bool>& PassDecision() const { return passDecision; }
  // Accepted only while the push-out option is open, no push-out decision is
  // held and the player to play is in Play; stores the decision, and true
  // puts the player to play into PushOut.
  bool TryPushOut(bool pushout);
  // Accepted only while no pass decision is held; the waiting verdict settles
  // with it at the next settle step.
  bool TryPass(bool pass);
  // The push-out wait's schedule (installed by the turn begin).
  const std::shared_ptr<Cycle::IPhaseSchedule>& PushOutSchedule() const { return pushOutSchedule; }

  // ---- snapshots, players, table ---------------------------------------------------------
  std::unique_ptr<IPoolGameStates> GetCurrentGameStates() override;
  std::unique_ptr<Pool9BallGameStates> GetCurrent9BallGameStates();
  void InjectGameStates(const IPoolGameStates* initData) override;

  // The ball with id 9.
  virtual PoolPhysics::Ball* NineBall() const { return nineBall.Get(); }
  virtual void SetNineBall(PoolPhysics::Ball* ball) { nineBall = ball; }
  // A new player under this component's object, from the setting (null: a
  // player without a setting): the computer player for a setting of type AI,
  // the plain 9-ball player otherwise; its ID from the setting.
  virtual PoolPlayer9Ball* GetNewPlayer(const Pool9BallPlayerSetting* setting);
  // Lays the rack of the seed (every other ball of the pattern leaves play)
  // and puts the cue ball back.
  void SetBreakPattern(int32_t seed);
  // Whether the balls still stand where the rack of the seed put them.
  bool RechkPositions(int32_t seed);
  // The cue ball back into play, on a free point near its default position.
  bool ResetCueBallPos();
  // Re-spots an object ball: on the foot spot or the first free position
  // behind it (steps of 0.25 along +z, 40 positions); true there. With none
  // free, on the nearest droppable spot to the foot spot (or the foot spot
  // itself), false. False for the cue ball or an id not on the table.
  bool ResetObjBallPos(int32_t ballId);
  // Starts the shot's record (the recorder joins the main engine).
  void BeginRealHistory(PoolPhysics::IBall* ball, const PoolPhysics::Fix64PhysImpulse& impulse);

 protected:
  void OnCreate() override;
  void OnAwake() override;
  void OnDestroy() override;
  void GameInitUpdate(float deltaTime) override;
  void GameRestoreUpdate(float deltaTime) override;
  void TurnBeginUpdate(float deltaTime) override;
  void WaitforParse(float deltaTime) override;
  void SettleTurnUpdate(float deltaTime) override;

  void PutBackIfOut();
  void InstallPushOutWait();
  Cycle::CycleTask PushOutWait();

  // The one place that names the computer-player class of 9-ball (its own
  // source file, PoolRules9BallComputerPlayer.cpp): a new computer player
  // under `parent`.
  static PoolPlayer9Ball* NewComputerPlayer(::Engine::Transform* parent);

  static inline ::Engine::Handle<PoolRules9Ball> instance9b;

  bool subRule_pushOut = false;
  std::shared_ptr<Cycle::IPhaseSchedule> pushOutSchedule;
  bool subRule_pass = false;
  bool canPushOut = false;
  bool settleOnce = false;  // the current verdict has been settled
  std::optional<bool> passDecision = false;
  std::optional<bool> pushOutDecision = false;
  // The z is the single-precision -11.776 made fixed (raw -50577534976).
  FixedMath::Fix64Vec3 cueBallDefaultPosition{0.0f, 0.0f, -11.776f};
  // The foot spot: apex of the rack and spot of a re-spotted 9.
  FixedMath::Fix64Vec3 nineBallDefaultPosition{0.0f, 0.0f, 9.0f};
  RealGameToHistory realTimeHistory;
  ParseBallResult parseResult;
  ::Engine::Handle<PoolPhysics::Ball> nineBall;
};

constexpr PoolRules9Ball::ResultFeature operator|(PoolRules9Ball::ResultFeature a, PoolRules9Ball::ResultFeature b) {
  return static_cast<PoolRules9Ball::ResultFeature>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr PoolRules9Ball::BallType operator|(PoolRules9Ball::BallType a, PoolRules9Ball::BallType b) {
  return static_cast<PoolRules9Ball::BallType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

}  // namespace Orvane::Rules
