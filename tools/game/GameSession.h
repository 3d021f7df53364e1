#pragma once
// GameSession: the game program's frame loop on the game scene. It makes
// the runtime (on the given fixed clock, one fixed step of 1/60 s a frame,
// or on the system clock), the tween manager and the render host on the
// window (none: headless, injected input only, nothing drawn), starts the
// app root (the data hub and the network manager) and the scene loader,
// registers the scene "Game" and the stand-in "Lobby", and loads the game
// scene. The scene's match driver then plays the match the data hub's
// set-up record describes (with none, a Local match).
//
// The stand-in "Lobby" ends the run when it loads (the HUD's back button
// asks for it), until the lobby exists.
//
// Main thread only; one session at a time.

#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/render/RenderHost.h"
#include "engine/render/Window.h"
#include "engine/tween/TweenManager.h"
#include "poolphysics/TableLayout.h"
#include "tableplay/game/GameLayout.h"
#include "tableplay/game/GameScene.h"
#include "tableplay/match/RulesType.h"

namespace GameProgram {

class GameSession {
 public:
  static constexpr const char* LOBBY_SCENE_NAME = "Lobby";
  static constexpr const char* LOBBY_LINE = "the lobby is not built yet: the game ends";

  // The table and layout files a mode plays on; false, after a line on
  // standard error, when either does not read.
  static bool LoadFiles(const std::string& tablePath, const std::string& layoutPath,
                        Orvane::PoolPhysics::TableLayout& table, Orvane::PoolControl::GameLayout& layout);

  // fixedClock null: the system clock.
  GameSession(const Orvane::PoolPhysics::TableLayout& table, const Orvane::PoolControl::GameLayout& layout,
              Orvane::PoolControl::RulesType rulesType, Engine::Window* window, Engine::ManualClock* fixedClock);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;
  ~GameSession();

  void Frame() { host_->Frame(); }
  bool Running() const { return host_->Running(); }
  // Whether the stand-in lobby has ended the run.
  bool LobbyReached() const;
  Engine::RenderHost& Host() { return *host_; }
  Engine::Runtime& Runtime() { return *runtime_; }
  const Orvane::PoolControl::GameScene::Objects& Scene() const { return scene_; }
  const Orvane::PoolControl::GameLayout& Layout() const { return layout_; }

 private:
  Engine::SystemClock systemClock_;
  std::unique_ptr<Engine::Runtime> runtime_;
  std::unique_ptr<Engine::TweenManager> tweens_;
  std::unique_ptr<Engine::RenderHost> host_;
  Orvane::PoolControl::GameLayout layout_;
  Orvane::PoolControl::GameScene::Objects scene_;
};

}  // namespace GameProgram
