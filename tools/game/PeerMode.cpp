/*
 * Plays one side of an online match, driven by lines read from the stepping link. RunPeer loads
 * the table, opens both links and pumps the socket until a set-up message is stored in the data
 * hub; only then do step requests run frames, with the scripted player's input queued first. A log
 * listener and a game-over handler collect what happens in local variables, which a report request
 * turns into JSON. The handlers hold those locals by reference, so the locals must outlive the
 * session.
 */
#include "PeerMode.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameModes.h"
#include "GameSession.h"
#include "ScriptedPlayer.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/json/JsonUtility.h"
#include "frontend/app/GameManager.h"
#include "network/NetworkManager.h"
#include "support/network/FakeSocketController.h"
#include "support/network/LineChannel.h"
#include "support/network/MatchMakingStandIn.h"
#include "tableplay/hud/InGameUIManager.h"
#include "tableplay/hud/InGameUITips.h"
#include "tableplay/match/InGameManager.h"

namespace GameProgram {

using Engine::Json;
using Orvane::PoolControl::InGameManager;
using Orvane::PoolControl::InGameUIManager;
using Orvane::PoolControl::InGameUITips;

namespace {

// Matched as a substring of the log text: if the wording changes where it is logged,
// checksReceived simply stays at 0.
constexpr std::string_view kReceivedCheckLine = "[TableCheck]: Receive Table Check";

// Accepts the text only when from_chars uses all of it: "7" passes, while "7x", "+7", an empty
// text and a number too large for int are refused. "-1" parses but fails the last test. out may
// have been written even when the result is false.
bool ParseDescriptor(std::string_view text, int& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

// What the log says of the match, counted as it is written.
struct LogTally {
  int ownEchoes = 0;
  int checksReceived = 0;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

bool Shown(const Engine::Image* image) { return image != nullptr && image->GetSceneObject()->ActiveSelf(); }

}  // namespace

// Splits at the first comma: "3,4" gives link 3 and step 4, while "3,4,5" fails because its second
// half, "4,5", is not wholly a number.
std::optional<PeerMode::Links> PeerMode::ParseLinks(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  Links links;
  if (!ParseDescriptor(text.substr(0, comma), links.link) || !ParseDescriptor(text.substr(comma + 1), links.step)) {
    return std::nullopt;
  }
  if (links.link == links.step) return std::nullopt;
  return links;
}

int RunPeer(const GameCommandLine& line) {
  const std::optional<PeerMode::Links> links = PeerMode::ParseLinks(line.peer);
  if (!links) {
    std::fprintf(stderr, "game: --peer: not two descriptors\n");
    return 1;
  }
  Orvane::PoolPhysics::TableLayout table;
  Orvane::PoolControl::GameLayout layout;
  if (!GameSession::LoadFiles(line.table, line.layout, table, layout)) return 1;
  NetworkTest::LineChannel step;
  std::shared_ptr<NetworkTest::FakeSocketController> socket;
  try {
    step = NetworkTest::LineChannel::FromSocket(links->step);
    // The network manager is handed this same object later; the function keeps its own share to
    // pump messages and to take its handler off at the end.
    socket = std::make_shared<NetworkTest::FakeSocketController>(NetworkTest::LineChannel::FromSocket(links->link));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game: the peer's links cannot be used: %s\n", e.what());
    return 1;
  }

  LogTally tally;
  // One line can count twice: an own-echo line logged as a warning raises ownEchoes and is kept in
  // warnings too. Levels above Error are kept with the errors.
  const int listener = Engine::Log::AddListener([&tally](Engine::LogLevel level, std::string_view, std::string_view text) {
    if (text.find(InGameManager::OWN_ECHO_LINE) != std::string_view::npos) ++tally.ownEchoes;
    if (text.find(kReceivedCheckLine) != std::string_view::npos) ++tally.checksReceived;
    if (level >= Engine::LogLevel::Error) tally.errors.emplace_back(text);
    if (level == Engine::LogLevel::Warning) tally.warnings.emplace_back(text);
  });

  Engine::ManualClock clock;
  int status = 0;
  {
    // The inner block ends the session while the clock, the tally and the log listener still
    // exist, so lines logged during tear-down reach a live tally.
    GameSession session(table, layout, line.rules, nullptr, &clock);
    Orvane::Network::NetworkManager::Instance()->SetSocket(socket);

    // The match-making: the server's table set-up becomes the record before
    // the game scene's driver starts (at the first frame).
    bool stored = false;
    // The first set-up message that can be stored wins, and later ones are ignored. A failed store
    // logs an error and leaves stored false, so another init_table or restore is still tried. The
    // tally's address is only the key by which the handler is removed.
    socket->OnMessage.Add(&tally, [&stored](const Orvane::Network::RecMessage& message) {
      if (stored || (message.Cmd() != "init_table" && message.Cmd() != "restore")) return;
      Orvane::Network::DataManager* hub = Orvane::Lobby::GameManager::Data();
      std::string why = "no data hub";
      if (hub == nullptr || !NetworkTest::MatchMakingStandIn::StoreTableRecord(message, *hub, why)) {
        Engine::Log::Error("[Peer] the table set-up is not stored: " + why);
        return;
      }
      stored = true;
    });
    while (!stored && socket->WaitForInput(-1)) socket->Pump();

    InGameManager* driver = session.Scene().driver;
    std::string winner, loser;
    bool isLeave = false;
    if (driver != nullptr) {
      driver->OnGameOver().Add(&tally, [&](const std::string& w, const std::string& l, bool leave, const std::any&) {
        winner = w;
        loser = l;
        isLeave = leave;
      });
    }
    ScriptedPlayer player(session);
    long frames = 0;

    const auto report = [&]() {
      Json turns = Json::array();
      if (driver != nullptr) {
        for (int32_t t : driver->ListTurnSync()) turns.push_back(t);
      }
      const InGameUIManager* hud = session.Scene().hud;
      const InGameUITips* tips = hud != nullptr ? hud->UITips : nullptr;
      const std::string tip = tips == nullptr ? "" : Shown(tips->imgGameWin) ? "win" : Shown(tips->imgGameLose) ? "lose" : "";
      return Json{{"frames", frames},
                  {"localId", driver != nullptr ? driver->LocalPlayerId() : ""},
                  {"gameOver", driver != nullptr && driver->IsGameOver()},
                  {"winner", winner},
                  {"loser", loser},
                  {"isLeave", isLeave},
                  {"hudTip", tip},
                  {"checkDifferences", driver != nullptr ? driver->CheckDifferences() : 0},
                  {"connectionLost", driver != nullptr && driver->IsConnectionLost()},
                  {"turnSync", turns},
                  {"checksReceived", tally.checksReceived},
                  {"ownEchoes", tally.ownEchoes},
                  {"shots", player.Strikes()},
                  {"errors", tally.errors},
                  {"warnings", tally.warnings}};
    };

    if (!stored) {
      std::fprintf(stderr, "game: the relay closed the link before the table was set up\n");
      status = 1;
    }
    for (bool running = stored; running && step.WaitForLines(-1);) {
      for (const std::string& text : step.ReadLines()) {
        // Parsing with exceptions off: malformed text gives a value that is not an object, so name
        // stays empty and the request gets the error answer.
        const Json request = Json::parse(text, nullptr, false);
        const auto cmd = request.is_object() ? request.find("cmd") : request.end();
        const std::string name = cmd != request.end() && cmd->is_string() ? cmd->get<std::string>() : "";
        if (name == "step") {
          // The input must be queued before the frame that is to read it. The count rises after
          // the frame, so the first answer carries frame 1.
          player.BeforeFrame();
          session.Frame();
          ++frames;
          step.Write(Json{{"frame", frames}, {"over", !winner.empty()}}.dump());
        } else if (name == "report") {
          step.Write(report().dump());
        } else if (name == "quit") {
          // The break drops requests read in the same batch after quit. A session that stops
          // running, tested below, lets the rest of its batch be handled before the loop ends.
          running = false;
          break;
        } else {
          step.Write(Json{{"error", "unknown request: " + text}}.dump());
        }
        if (!session.Running()) running = false;
      }
    }
    // The pointer was taken before the first step, so it is used here only if Find still returns
    // the same driver.
    if (driver != nullptr && Orvane::PoolControl::IInGameDriver::Find() == driver) driver->OnGameOver().Remove(&tally);
    socket->OnMessage.Remove(&tally);
  }
  Engine::Log::RemoveListener(listener);
  return status;
}

}  // namespace GameProgram
