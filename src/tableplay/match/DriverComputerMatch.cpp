/*
 * Plays a match between two computer players by building a table in code and pumping frames until
 * the game is over or a limit is hit. Run installs a hub that supplies the match record and fresh
 * rules states, builds the scene, and lets the first frame start the driver, since the rules
 * controller can be listened to only after that. A computer strike opens a pending turn; the
 * controller's turn end fills in the verdict and table hash, feeds the fingerprint and files the
 * turn. The scene and the listeners belong to a single Run and are gone when it returns.
 */
#include "tableplay/match/DriverComputerMatch.h"

#include <algorithm>
#include <any>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/RenderHost.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "poolphysics/TableHash.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/ComputerShotPlan.h"
#include "rules/MatchFingerprint.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"
#include "rules/PoolRulesCtrl.h"
#include "rules/cycle/OrvaneGameCycleMgr.h"
#include "simulator/PhysicsSimulator.h"
#include "tableplay/ITableDataHub.h"
#include "tableplay/control/CueStrikeSlider.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/StrikeNoise.h"
#include "tableplay/match/InGameManager.h"

namespace Orvane::PoolControl {

namespace {

using FixedMath::Fix64Vec3;
using PoolPhysics::Ball;
using PoolPhysics::Fix64PhysImpulse;
using Rules::PlayerType;
using Rules::PoolPlayer;
using Rules::PoolRulesBase;

constexpr const char* kFirstId = "1P";
// Frames a turn may take before the match is given up (the aiming time
// alone is 99 s, 5940 frames).
constexpr int kFramesPerTurn = 8000;
// Frames the controller may take to report a game over once the cycle is in
// GameOver.
constexpr int kGameOverFrames = 64;

// The set-up of our own: a Local record ("1P" breaks, "2P" the other slot)
// with the seed as its rack seed, and a snapshot whose two slots are both
// computer players.
class ComputerMatchHub final : public ITableDataHub {
 public:
  // The table style carries the rules into the record: "normal" for 8-ball, "normal_9" for any
  // other type.
  ComputerMatchHub(int32_t seed, RulesType rulesType) : record_(std::make_shared<TableData>()) {
    TableData::PlayerInfo player;
    player.velk_id = kFirstId;
    record_->player_info = player;
    record_->start_id = kFirstId;
    record_->ball_factor = seed;
    record_->table_style = rulesType == RulesType::EightBall ? "normal" : "normal_9";
  }

  // Hands out the shared record itself, so changes made through the pointer show here too;
  // GetExamData returns a copy, whatever game type is asked for.
  std::shared_ptr<TableData> TableRecord() const override { return record_; }
  void SetTableData(std::shared_ptr<TableData> data) override { record_ = std::move(data); }
  TableData GetExamData(GameType) const override { return *record_; }

  // Rules type 0 gives 8-ball states and any other value 9-ball. The unnamed arguments, among them
  // the ball positions and the JSON, are ignored, so the answer is a fresh state and not a
  // restored one. The caller owns it.
  std::unique_ptr<Rules::IPoolGameStates> GetPoolBallGameStates(
      int32_t rulesType, int32_t startPlayer, const std::string& playerID, const std::string& opponentID, bool,
      int32_t randomSeed, const std::map<int32_t, Fix64Vec3>*, int32_t playTurn, const Engine::Json*) const override {
    if (rulesType == 0) return Build<Rules::Pool8BallGameStates, Rules::Pool8BallPlayerSetting>(
        startPlayer, playerID, opponentID, randomSeed, playTurn);
    return Build<Rules::Pool9BallGameStates, Rules::Pool9BallPlayerSetting>(startPlayer, playerID, opponentID,
                                                                          randomSeed, playTurn);
  }

 private:
  // A template because each rule set has its own setting type. Slot 0 gets playerID and slot 1
  // opponentID, both as computer players.
  template <class States, class Setting>
  static std::unique_ptr<Rules::IPoolGameStates> Build(int32_t startPlayer, const std::string& playerID,
                                                       const std::string& opponentID, int32_t randomSeed,
                                                       int32_t playTurn) {
    auto states = std::make_unique<States>();
    states->SetPlayerSetting(
        std::array<Setting, 2>{Setting(PlayerType::AI, playerID), Setting(PlayerType::AI, opponentID)});
    states->SetCurrentPlayerTurn(startPlayer);
    // A seed of -1 means none was given, and the states then keep the seed they were made with.
    if (randomSeed != -1) states->SetRandomSeed(randomSeed);
    states->SetPlayTurn(playTurn);
    return states;
  }

  std::shared_ptr<TableData> record_;
};

// Installs a hub for the match and gives the former one back after it.
class HubInstall {
 public:
  // The former hub is read in the initializer, before the body replaces it. The hub is not owned
  // and must outlive this object. Copying is deleted because a second destructor would put the
  // former hub back once more.
  explicit HubInstall(ITableDataHub* hub) : former_(ITableDataHub::Current()) { ITableDataHub::Install(hub); }
  ~HubInstall() { ITableDataHub::Install(former_); }
  HubInstall(const HubInstall&) = delete;
  HubInstall& operator=(const HubInstall&) = delete;

 private:
  ITableDataHub* former_;
};

Engine::SceneObject* Element(const char* name, float w, float h, Engine::SceneObject* parent) {
  Engine::SceneObject* o = Engine::SceneObject::Create(name, parent != nullptr ? &parent->GetTransform() : nullptr);
  Engine::RectTransform* rt = Engine::RectTransform::Of(*o);
  rt->SetSizeDelta({w, h});
  return o;
}

// A strike slider with the parts its strike animation plays on.
CueStrikeSlider* MakeSlider(const char* name, Engine::SceneObject* view, Engine::Canvas* canvas) {
  Engine::SceneObject* o = Element(name, 160, 1100, view);
  o->AddComponent<Engine::Image>();
  auto* slider = o->AddComponent<CueStrikeSlider>();
  slider->m_SliderButton = Element("Knob", 120, 60, o)->AddComponent<Engine::Image>();
  slider->m_PowerScale = Element("Scale", 40, 1000, o)->AddComponent<Engine::Image>();
  auto* fill = Element("Blacker", 40, 1000, o)->AddComponent<Engine::Image>();
  fill->SetType(Engine::Image::Type::Filled);
  slider->m_PowerScaleBlacker = fill;
  slider->UIRoot = canvas;
  return slider;
}

// The headless table: the table's bodies and simulator, both rules
// components on objects that stay inactive until the driver chooses one,
// the cue state with the needle and the strike sliders (what a replayed
// strike plays on), and the driver.
struct HeadlessTable {
  // In ascending BallID order. The table hash of each turn is taken over this list, so the order
  // has to be the same in every match.
  std::vector<Ball*> ballsById;
  InGameManager* driver = nullptr;
};

HeadlessTable BuildTable(const PoolPhysics::TableLayout& layout, RulesType rulesType) {
  HeadlessTable out;
  PoolPhysics::TableSceneBuilder::TableObjects table = PoolPhysics::TableSceneBuilder::Build(layout);
  auto* simulator = Engine::SceneObject::Create("PhysicsSimulator")->AddComponent<PoolPhysics::PhysicsSimulator>();
  simulator->SetTableObjects(table.cushions, table.pockets);
  out.ballsById = table.balls;
  std::sort(out.ballsById.begin(), out.ballsById.end(),
            [](const Ball* a, const Ball* b) { return a->BallID() < b->BallID(); });

  Engine::SceneObject* rules8Object = Engine::SceneObject::Create("Rules8Ball");
  // Switched off before the component is added, so the rules component is not on an active object
  // until the driver has chosen.
  rules8Object->SetActive(false);
  auto* rules8 = rules8Object->AddComponent<Rules::PoolRules8Ball>();
  Engine::SceneObject* rules9Object = Engine::SceneObject::Create("Rules9Ball");
  rules9Object->SetActive(false);
  auto* rules9 = rules9Object->AddComponent<Rules::PoolRules9Ball>();

  Engine::SceneObject* canvasObject = Engine::SceneObject::Create("Canvas");
  auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
  // The cue state is a shared instance and not an object made here; the assignments below point it
  // at this table's widgets.
  PoolActManager* cue = PoolActManager::Instance();
  Engine::SceneObject* controlUI = Element("ControlUI", 720, 1280, canvasObject);
  Engine::SceneObject* topView = Element("TopView", 720, 1280, controlUI);
  Engine::SceneObject* strikeView = Element("StrikeView", 720, 1280, controlUI);
  CueStrikeSlider* topSlider = MakeSlider("TopSlider", topView, canvas);
  CueStrikeSlider* strikeSlider = MakeSlider("StrikeSlider", strikeView, canvas);
  Engine::SceneObject* needleObject = Element("Needle", 200, 100, controlUI);
  auto* needle = needleObject->AddComponent<StrikeNoise>();
  needle->accuratePoint = Engine::SceneObject::Create("NeedlePoint", &needleObject->GetTransform());
  cue->strikeNoise = needle;
  cue->controlUnits = {topSlider, strikeSlider};
  cue->topViewController = topView;
  cue->strikeViewController = strikeView;
  cue->ControlUI = controlUI;
  cue->topViewCueStrikeSlider = topSlider;
  cue->strikeViewCueStrikeSlider = strikeSlider;
  // The top view starts as the current one, so its slider is the current slider and the strike
  // view is hidden to match.
  cue->currentCueStrikeSlider = topSlider;
  strikeView->SetActive(false);

  out.driver = Engine::SceneObject::Create("InGameManager")->AddComponent<InGameManager>();
  // The rules type and both rules components must be in place before the first frame, because the
  // driver's OnStart reads them to pick the rules.
  out.driver->rulesType = rulesType;
  out.driver->poolRulesHelper.eightBall = rules8;
  out.driver->poolRulesHelper.nineBall = rules9;
  return out;
}

}  // namespace

// The address of result serves as the listener key for the events below. The handlers capture
// locals of this call by reference, so they are removed before it returns.
ComputerMatchResult DriverComputerMatch::Run(int32_t seed, RulesType rulesType, const TurnCallback& onTurn) const {
  ComputerMatchResult result;
  ComputerMatchHub hub(seed, rulesType);
  // Declared after the hub, so it is destroyed first and the former hub is back before this one
  // dies.
  HubInstall install(&hub);
  Engine::ManualClock clock;
  auto runtime = std::make_unique<Engine::Runtime>(clock);
  auto tweens = std::make_unique<Engine::TweenManager>(*runtime);
  auto host = std::make_unique<Engine::RenderHost>(*runtime, nullptr, &clock);
  const HeadlessTable scene = BuildTable(table_, rulesType);
  InGameManager* driver = scene.driver;

  Rules::MatchFingerprint fingerprint;
  // The turn in the making, from the strike to the verdict.
  std::optional<ComputerMatchTurn> pending;
  // Stays null if the driver could not set the match up. The loop is then skipped, and the result
  // has no turns, no game over and winner -1.
  Rules::PoolRulesCtrl* ctrl = nullptr;
  const auto subscribe = [&] {
    ctrl = driver->PoolRulesCtrlBall();
    if (ctrl == nullptr) return;
    ctrl->EventOnTurnEnd.Add(&result, [&](PoolRulesBase*, int, int, PoolPlayer*, std::any verdict) {
      if (!pending) return;  // a turn without a strike (time-out)
      pending->verdict = Rules::MatchFingerprint::VerdictText(verdict);
      pending->tableHash = PoolPhysics::TableHash::Of(std::span<Ball* const>(scene.ballsById));
      // Added before the record is moved out of pending. The shot text and the game turn number
      // are not part of the fingerprint.
      fingerprint.AddTurn(pending->player, pending->cueBall, pending->impulse, pending->verdict, pending->tableHash);
      result.turns.push_back(std::move(*pending));
      pending.reset();
      // The callback gets a reference into result.turns, which a later push_back may invalidate,
      // so a listener that keeps the record must copy it.
      if (onTurn) onTurn(result.turns.back());
    });
    ctrl->EventOnGameOver.Add(&result, [&](PoolRulesBase*, int winner, std::any) {
      result.gameOver = true;
      result.winner = winner;
    });
  };
  // Added before the first frame, as this event belongs to the driver and not to the controller.
  // The driver raises it just before it plays the strike, so the pending turn exists by the time
  // the turn ends.
  driver->OnComputerStrike.Add(&result, [&](int slot, Fix64Vec3 cueBall, Fix64PhysImpulse impulse) {
    ComputerMatchTurn turn;
    turn.gameTurn = driver->poolRulesHelper.GameTurn();
    turn.player = slot;
    turn.shot = Rules::ComputerShotPlan::Of(driver->poolRulesHelper.CurrentPlayer()).text;
    turn.cueBall = cueBall;
    turn.impulse = impulse;
    pending = std::move(turn);
  });

  // The driver starts (and chooses and starts the rules) in the first frame.
  host->Frame();
  subscribe();
  if (ctrl != nullptr) {
    // 300 turns of 8000 frames make 2,400,000 frames, or 40,000 s of match time at 60 frames a
    // second, which fits an int.
    const int frameLimit = MAX_TURNS * kFramesPerTurn;
    int framesInGameOver = 0;
    PoolRulesBase* rules = driver->poolRulesHelper.GetCurrenctPoolRules();
    // The turn count is checked as well as the frames, so a match of short turns stops at 300
    // recorded turns. Turns without a strike are not recorded and count towards the frame limit
    // alone. The frame that started the driver is not in result.frames.
    while (!result.gameOver && result.frames < frameLimit && framesInGameOver < kGameOverFrames &&
           static_cast<int>(result.turns.size()) < MAX_TURNS) {
      host->Frame();
      ++result.frames;
      // Gives the controller's event time to arrive after the cycle has ended; if it does not come
      // within 64 such frames, the match is left without a winner.
      if (rules->Cycle().CurrentPhase() == Rules::Cycle::PoolPhase::GameOver) ++framesInGameOver;
    }
    ctrl->EventOnTurnEnd.Remove(&result);
    ctrl->EventOnGameOver.Remove(&result);
  }
  driver->OnComputerStrike.Remove(&result);
  // The winner goes into the value too, so it is taken after the loop; a match cut short by a
  // limit enters -1.
  result.fingerprint = fingerprint.Value(result.winner);
  // The render host and the tween manager were built on the runtime, so they are released before
  // it.
  runtime->Shutdown();
  host.reset();
  tweens.reset();
  runtime.reset();
  return result;
}

}  // namespace Orvane::PoolControl
