// The scripted match: a Local 8-ball match on SDL's offscreen driver, on a
// fixed clock (one fixed step of 1/60 s a frame, whatever the wall clock
// does, so every run plays the same match), both seats played by
// ScriptedPlayer through injected pointer input only. At game over the
// HUD's result and its back button must show; the frame is written as a
// PNG, and a tap on the back button asks for the lobby, whose stand-in
// ends the run.
//
// Printed: one line a turn (its verdict), then the result, the screenshot's
// path and the end. Exit status 0 at game over with the HUD's result shown
// and the run ended by the back button; 1 otherwise.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameModes.h"
#include "GameSession.h"
#include "ScriptedPlayer.h"
#include "engine/render/PlatformError.h"
#include "engine/ui/RectTransform.h"
#include "tableplay/hud/InGameUIManager.h"

namespace GameProgram {

namespace {

// A match gives up after this much game time (the turn's own limit is 99 s).
constexpr long kFrameLimit = 60L * 60L * 60L;
// Frames after game over before the result is read (the HUD's fades).
constexpr int kResultFrames = 90;
// Frames the back button's lobby may take to load.
constexpr int kLobbyFrames = 600;

bool Shows(const Engine::Component* c) { return c != nullptr && c->GetSceneObject()->ActiveInHierarchy(); }

}  // namespace

int RunScripted(const GameCommandLine& line) {
  // The offscreen driver, whatever the environment says: the run needs no
  // display and draws the same frames everywhere.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Orvane::PoolPhysics::TableLayout table;
  Orvane::PoolControl::GameLayout layout;
  if (!GameSession::LoadFiles(line.table, line.layout, table, layout)) return 1;
  try {
    Engine::WindowSettings settings;
    settings.title = "Pool (scripted)";
    // Half the reference canvas: the scene and its widgets scale with the
    // screen, and a frame costs a quarter of the pixels to draw.
    settings.width = static_cast<int>(layout.canvas.x) / 2;
    settings.height = static_cast<int>(layout.canvas.y) / 2;
    settings.vsync = false;
    static Engine::Window* window = new Engine::Window(settings);
    window->KeepUntilExit();
    Engine::ManualClock fixedClock;
    GameSession session(table, layout, Orvane::PoolControl::RulesType::EightBall, window, &fixedClock);
    session.Frame();
    Orvane::PoolControl::InGameManager* driver = session.Scene().driver;
    Orvane::PoolControl::InGameUIManager* hud = session.Scene().hud;
    std::string winner, loser;
    driver->OnGameOver().Add(&session, [&](const std::string& w, const std::string& l, bool, const std::any&) {
      winner = w;
      loser = l;
    });
    driver->OnTurnEnd.Add(&session, [](int gameTurn, int playerTurn, auto, Orvane::PoolControl::BallResult result) {
      std::printf("turn %d, player %d: %s\n", gameTurn, playerTurn + 1,
                  result.ToString().empty() ? "-" : result.ToString().c_str());
    });
    ScriptedPlayer player(session);
    long frame = 0;
    for (; session.Running() && !driver->IsGameOver() && frame < kFrameLimit; ++frame) {
      player.BeforeFrame();
      session.Frame();
    }
    driver->OnTurnEnd.Remove(&session);
    if (!driver->IsGameOver()) {
      std::fprintf(stderr, "game: the scripted match reached no game over in %ld frames\n", frame);
      return 1;
    }
    for (int i = 0; i < kResultFrames; ++i) session.Frame();
    const auto* tips = hud->UITips;
    const bool win = tips != nullptr && Shows(tips->imgGameWin);
    const bool lose = tips != nullptr && Shows(tips->imgGameLose);
    const bool back = Shows(hud->btnBack);
    std::printf("game over after %ld frames (%.1f s of play), %d strikes by the slider, %d aims by a tap, %d moves of "
                "the ball in hand: winner %s\n",
                frame, static_cast<double>(frame) / 60.0, player.Strikes(), player.TapAims(), player.BallInHandMoves(),
                winner.c_str());
    std::printf("the HUD shows: %s, the back button %s\n", win ? "the win" : (lose ? "the lose" : "no result"),
                back ? "shown" : "hidden");
    session.Host().Screenshot(line.screenshot);
    std::printf("screenshot: %s\n", line.screenshot.c_str());
    if (!(win || lose) || !back) {
      std::fprintf(stderr, "game: the HUD shows no result of the match\n");
      return 1;
    }
    // The back button, tapped at its middle.
    Engine::Vector3 corners[4];
    Engine::RectTransform::Of(*hud->btnBack->GetSceneObject())->GetWorldCorners(corners);
    player.Tap((corners[0] + corners[2]) * 0.5f);
    for (int i = 0; i < kLobbyFrames && session.Running(); ++i) {
      player.BeforeFrame();
      session.Frame();
    }
    if (!session.LobbyReached()) {
      std::fprintf(stderr, "game: the back button did not reach the lobby\n");
      return 1;
    }
    std::printf("the back button loaded the lobby: %s\n", GameSession::LOBBY_LINE);
  } catch (const Engine::PlatformError& e) {
    std::fprintf(stderr, "game: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace GameProgram
