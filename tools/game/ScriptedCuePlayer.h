#pragma once
// ScriptedCuePlayer: a player at this device made of injected pointer input
// alone, for the game program's unattended runs. Whenever the device has
// the cue (the top view's power slider takes the pointer while the rules
// wait for a strike), it plays one shot the way a person at the screen
// would:
//   1. it taps a legal target ball on the table (the scene auto-aims at the
//      ball under a tap: the player's own pot search, or straight at the
//      ball when no pot is found);
//   2. it presses the power slider's knob and pulls it down to its power
//      share over a few frames;
//   3. it lets go once the accuracy needle stands in its centre zone (the
//      slider judges the strike by the needle's phase at the release), or
//      after a full swing of the needle when no frame of it falls there.
//
// The target: the legal ball (the driver's legal-target test) nearest the
// cue ball whose screen position can be tapped without another ball taking
// the tap. A tap counts for the first ball of the table within the tap
// distance, and a press that near the ball in hand picks it up, so the tap
// point is searched on rings round the target for one that neither the cue
// ball nor an earlier ball reaches; without such a point for any legal ball
// the nearest legal ball's centre is tapped (the scene then aims at
// whichever ball takes it).
//
// Everything it reads is the scene's own state, after the frame before; so
// two runs from the same table play the same pointer input. The owner calls
// BeforeFrame once before every frame; it queues at most one pointer event
// for that frame. Main thread only.

#include <cstdint>
#include <optional>

#include "engine/Vector3.h"
#include "engine/render/RenderHost.h"
#include "tableplay/game/GameScene.h"

namespace GameProgram {

class ScriptedCuePlayer {
 public:
  // The share of full power every shot is played at; the break takes more.
  static constexpr float kShotPower = 0.55f;
  static constexpr float kBreakPower = 0.9f;
  // Frames the player waits after it got the cue before the first touch (the
  // widgets settle, the way a person looks before acting).
  static constexpr int kSettleFrames = 20;
  // Frames of the pull on the knob.
  static constexpr int kPullFrames = 4;
  // The longest hold for the needle: one swing of it at the default speed
  // (2 pi / 3 rad/s) and a little more.
  static constexpr int kMaxHoldFrames = 130;

  ScriptedCuePlayer(Engine::RenderHost& host, const Orvane::PoolControl::GameScene::Objects& scene);

  void BeforeFrame();

  int ShotsPlayed() const { return shots_; }

 private:
  enum class Step { Wait, Settle, TapDown, TapUp, Press, Pull, Hold };

  bool HasTheCue() const;
  // The screen point to tap for the shot's target.
  std::optional<Engine::Vector3> TapPoint() const;
  Engine::Vector3 KnobCentre() const;
  void Press(Engine::Vector3 at);
  void MoveTo(Engine::Vector3 at);
  void Release(Engine::Vector3 at);

  Engine::RenderHost& host_;
  const Orvane::PoolControl::GameScene::Objects& scene_;
  Step step_ = Step::Wait;
  int frames_ = 0;
  int shots_ = 0;
  // The rules' turn counter at the last strike, so a turn is played once.
  std::optional<int32_t> lastTurn_;
  Engine::Vector3 tap_;
  Engine::Vector3 knob_;
  float pullPixels_ = 0.0f;
};

}  // namespace GameProgram
