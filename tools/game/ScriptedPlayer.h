#pragma once
// ScriptedPlayer: plays both seats of a Local match on the game scene by
// pointer input alone, the way a person at the device would, one injected
// event a frame at most:
//   - with the ball in hand, a press on the cue ball, a drag in four steps
//     to a free spot a little off it (inside the break's area at a break)
//     and the release;
//   - the aim by a tap on a legal target ball (InGamePoolRulesHelper::
//     IsCurrentBallValid): the target of the auto-aim's best shot, else a
//     ball it has a shot at, else the nearest, among the balls no other
//     ball crowds within the tap's reach on screen (the tap aims at the
//     first ball within it); at a break the turn's own aim stays (the
//     rack's best hit);
//   - the strike by the power slider: a press on its knob, a drag down over
//     ten frames to the turn's power (full at a break) and the release as
//     the accuracy needle swings through its PERFECT zone (as a player times
//     it; at most MAX_HOLD_FRAMES later).
// The table's state is read to choose where to point; nothing else of the
// match is touched.
//
// A turn is played once the player on turn may strike (the rules wait in
// their aim phase, the slider is controllable) and the turn's control has
// settled (SETTLE_FRAMES); a turn whose strike did not start is played
// again after RETRY_FRAMES.
//
// Main thread only.

#include <SDL.h>

#include <deque>
#include <string>

#include "GameSession.h"
#include "engine/Vector3.h"

namespace GameProgram {

class ScriptedPlayer {
 public:
  static constexpr int SETTLE_FRAMES = 40;
  static constexpr int RETRY_FRAMES = 600;
  static constexpr float SHOT_POWER = 0.6f;
  static constexpr float BREAK_POWER = 1.0f;
  static constexpr int MAX_HOLD_FRAMES = 240;

  explicit ScriptedPlayer(GameSession& session);
  ScriptedPlayer(const ScriptedPlayer&) = delete;
  ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;
  ~ScriptedPlayer();

  // Injects this frame's pointer event, if any; call before each frame.
  void BeforeFrame();
  // Taps a screen point (pixels from the bottom left, y up) over two frames.
  void Tap(Engine::Vector3 at);
  bool Idle() const { return script_.empty(); }

  int Strikes() const { return strikes_; }
  int BallInHandMoves() const { return ballMoves_; }
  int TapAims() const { return tapAims_; }

 private:
  struct Step {
    enum class Kind { Press, Move, Release, Wait, ReleaseOnPerfect } kind;
    Engine::Vector3 at;
    float power = 0.0f;
  };

  bool CanPlay() const;
  void PlanTurn();
  void PlanBallInHand();
  void PlanTapAim();
  void PlanStrike(float power);
  void Push(Step::Kind kind, Engine::Vector3 at, float power = 0.0f) { script_.push_back({kind, at, power}); }
  // Whether a release now strikes PERFECT at this power.
  bool NeedlePerfect(float power) const;
  Engine::Vector3 ScreenOf(Engine::Vector3 world) const;
  // Pixels per canvas unit.
  float CanvasScale() const;
  SDL_Event Event(const Step& step) const;

  GameSession& session_;
  std::deque<Step> script_;
  int held_ = 0;
  int turnsBegun_ = 0;
  int turnPlayed_ = 0;
  int readyFrames_ = 0;
  int sinceStrike_ = 0;
  int strikes_ = 0;
  int ballMoves_ = 0;
  int tapAims_ = 0;
};

}  // namespace GameProgram
