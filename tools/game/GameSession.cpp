/*
 * Reads the two files a match is played on, then builds the engine objects and app services in a
 * fixed order and asks for the game scene. The lobby scene's load callback reports back through
 * one file-wide flag, which LobbyReached returns. Tear-down has its own order, set by hand in the
 * destructor.
 */
#include "GameSession.h"

#include <cstdio>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "frontend/app/GameManager.h"
#include "frontend/scenes/SceneController.h"

namespace GameProgram {

bool GameSession::LoadFiles(const std::string& tablePath, const std::string& layoutPath,
                            Orvane::PoolPhysics::TableLayout& table, Orvane::PoolControl::GameLayout& layout) {
  std::string error;
  // The && stops at the first failure: a bad table file leaves the layout unread, and error holds
  // the message of the file that failed.
  if (Orvane::PoolPhysics::TableLayout::TryLoad(tablePath, table, error) &&
      Orvane::PoolControl::GameLayout::TryLoad(layoutPath, layout, error)) {
    return true;
  }
  std::fprintf(stderr, "game: %s\n", error.c_str());
  return false;
}

namespace {

bool lobbyReached = false;

}  // namespace

GameSession::GameSession(const Orvane::PoolPhysics::TableLayout& table, const Orvane::PoolControl::GameLayout& layout,
                         Orvane::PoolControl::RulesType rulesType, Engine::Window* window,
                         Engine::ManualClock* fixedClock)
    : layout_(layout) {
  // The flag outlives a session, so a value left by an earlier one is cleared before this one can
  // load the lobby.
  lobbyReached = false;
  runtime_ = fixedClock != nullptr ? std::make_unique<Engine::Runtime>(*fixedClock)
                                   : std::make_unique<Engine::Runtime>(systemClock_);
  tweens_ = std::make_unique<Engine::TweenManager>(*runtime_);
  host_ = std::make_unique<Engine::RenderHost>(*runtime_, window, fixedClock);
  Orvane::PoolControl::GameScene::Register(table, layout, &scene_, rulesType);
  Engine::SceneManager::RegisterScene(LOBBY_SCENE_NAME, [](Engine::Scene&) {
    lobbyReached = true;
    Engine::Log::Info(LOBBY_LINE);
    Engine::Application::Quit();
  });
  host_->Frame();
  Orvane::Lobby::GameManager::StartApp();
  Orvane::Lobby::Scenes::SceneController::Instance();
  Engine::SceneManager::LoadScene(Orvane::PoolControl::GameScene::SCENE_NAME);
}

GameSession::~GameSession() {
  // Left to the language, the members would go in reverse order of declaration, host before
  // runtime; these resets turn that round.
  runtime_.reset();
  tweens_.reset();
  host_.reset();
}

bool GameSession::LobbyReached() const { return lobbyReached; }

}  // namespace GameProgram
