// An online 8-ball match between two game programs in their peer mode,
// joined through the test relay: the test plays the match-making (the
// relay's seeded "init_table" with the table kind "normal", which each
// device stores as its set-up record) and steps both devices frame by frame
// on their fixed clocks, pumping the relay between frames, so the two run
// in lockstep with no wall-clock wait. Each device's player plays its own
// turns by injected pointer input; the match runs to the server's "end".
//
// What the two devices and the relay saw must agree: both devices checked
// the table at every turn change with the same check, none logged a
// difference or an error, each dropped exactly its own echoes, each
// received exactly the other's checks (none came back to its sender), and
// both show the winner the server named.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/RunProgram.h"
#include "engine/json/JsonUtility.h"
#include "support/network/LineChannel.h"
#include "support/network/TableRelay.h"

extern char** environ;

namespace {

using Engine::Json;
using NetworkTest::LineChannel;
using NetworkTest::TableRelay;

// The longest a device may take over one frame before the run counts as
// hung (a bound against a broken program, not a pace).
constexpr int kFrameBoundMs = 120000;

// One game program in its peer mode, with the test's ends of its two links.
class PeerDevice {
 public:
  PeerDevice(const std::filesystem::path& folder, LineChannel& relayEnd) {
    std::filesystem::create_directories(folder);
    int link[2];
    int step[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link) != 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, step) != 0) {
      error_ = std::string("socketpair: ") + std::strerror(errno);
      return;
    }
    // The device's ends go to fixed descriptors of the child, which the
    // spawn leaves open across the exec.
    constexpr int kChildLink = 100;
    constexpr int kChildStep = 101;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, link[1], kChildLink);
    posix_spawn_file_actions_adddup2(&actions, step[1], kChildStep);
    const std::string errFile = (folder / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) env.emplace_back(*e);
    }
    env.push_back("XDG_DATA_HOME=" + folder.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {GAME_PROGRAM, "--peer",
                                      std::to_string(kChildLink) + "," + std::to_string(kChildStep)};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, GAME_PROGRAM, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(link[1]);
    ::close(step[1]);
    if (spawned != 0) {
      ::close(link[0]);
      ::close(step[0]);
      pid_ = -1;
      error_ = std::string("cannot start the game program: ") + std::strerror(spawned);
      return;
    }
    relayEnd = LineChannel::FromSocket(link[0]);
    step_ = LineChannel::FromSocket(step[0]);
  }
  PeerDevice(const PeerDevice&) = delete;
  PeerDevice& operator=(const PeerDevice&) = delete;
  ~PeerDevice() {
    if (pid_ > 0) {
      step_.Write(R"({"cmd":"quit"})");
      step_.Close();
      Wait();
    }
  }

  const std::string& Error() const { return error_; }

  // Sends a request; Answer then waits for its one answer.
  bool Ask(const Json& request) { return step_.Write(request.dump()); }
  std::optional<Json> Answer() {
    if (!step_.WaitForLines(kFrameBoundMs)) return std::nullopt;
    const std::vector<std::string> lines = step_.ReadLines();
    if (lines.size() != 1) return std::nullopt;
    Json answer = Json::parse(lines.front(), nullptr, false);
    if (answer.is_discarded()) return std::nullopt;
    return answer;
  }

  // Ends the program; its exit status (-1 when it did not exit normally).
  int Quit() {
    step_.Write(R"({"cmd":"quit"})");
    step_.Close();
    return Wait();
  }

 private:
  int Wait() {
    if (pid_ <= 0) return exit_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit_;
  }

  pid_t pid_ = -1;
  int exit_ = -1;
  LineChannel step_;
  std::string error_;
};

// What a seat sent the relay, by command.
std::vector<Json> Sent(const TableRelay& relay, const std::string& seat, const std::string& cmd) {
  std::vector<Json> out;
  for (const TableRelay::Received& r : relay.ReceivedLog()) {
    if (r.sender == seat && r.cmd == cmd) out.push_back(r.data);
  }
  return out;
}

bool IsFinal(const Json& check) { return check.contains("end_data"); }

std::string Identifier(const std::string& text) {
  std::string out;
  for (char ch : text) out += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
  return out;
}

struct MatchCase {
  std::string name;
  int32_t seed;
  std::string breaker;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class PeerMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PeerMatch, TwoDevicesInLockstepPlayAnOnline8BallMatchToItsEnd) {
  const MatchCase& c = GetParam();
  const std::string ids[2] = {"100", "200"};
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("peer_match_" + std::to_string(::getpid()) + "_" + Identifier(c.name));
  std::filesystem::remove_all(folder);

  TableRelay relay("T0022");
  LineChannel ends[2];
  PeerDevice first(folder / ids[0], ends[0]);
  ASSERT_TRUE(first.Error().empty()) << first.Error();
  PeerDevice second(folder / ids[1], ends[1]);
  ASSERT_TRUE(second.Error().empty()) << second.Error();
  PeerDevice* devices[2] = {&first, &second};
  relay.Join(ids[0], std::move(ends[0]));
  relay.Join(ids[1], std::move(ends[1]));
  relay.InitTable("normal", c.seed, c.breaker);

  // Lockstep: both devices run a frame, then the relay passes on what they
  // sent, which each reads at its next frame. After the server's end a few
  // frames let both devices take it in.
  const auto started = std::chrono::steady_clock::now();
  constexpr long kFrameLimit = 200000;
  long frames = 0;
  long afterEnd = 0;
  long sinceEnd = 0;
  constexpr long kEndFrames = 600;
  bool over[2] = {false, false};
  for (; frames < kFrameLimit && afterEnd < 30; ++frames) {
    for (PeerDevice* d : devices) ASSERT_TRUE(d->Ask({{"cmd", "step"}}));
    for (int i = 0; i < 2; ++i) {
      const std::optional<Json> answer = devices[i]->Answer();
      ASSERT_TRUE(answer && answer->contains("frame")) << "device " << ids[i] << " at frame " << frames;
      ASSERT_EQ((*answer)["frame"].get<long>(), frames + 1);
      over[i] = (*answer)["over"].get<bool>();
    }
    relay.Pump();
    // Both devices take the end in; one that does not (a match it gave up
    // as lost) is given a few seconds more.
    if (relay.Ended() && ((over[0] && over[1]) || ++sinceEnd > kEndFrames)) ++afterEnd;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "[" << c.name << "] " << frames << " frames in lockstep (" << static_cast<double>(frames) / 60.0 << " s of game time) in "
            << seconds << " s\n";
  ASSERT_TRUE(relay.Ended()) << "no end within " << kFrameLimit << " frames";
  ASSERT_TRUE(relay.Winner().has_value());
  const std::string winner = *relay.Winner();

  Json reports[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(devices[i]->Ask({{"cmd", "report"}}));
    const std::optional<Json> report = devices[i]->Answer();
    ASSERT_TRUE(report.has_value());
    reports[i] = *report;
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(devices[i]->Quit(), 0) << "device " << ids[i];

  // Both show the server's winner: the driver's end and the HUD's result.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("device " + ids[i]);
    const Json& r = reports[i];
    EXPECT_EQ(r["localId"], ids[i]);
    EXPECT_TRUE(r["gameOver"].get<bool>()) << "the rules ended the match themselves";
    EXPECT_EQ(r["winner"], winner);
    EXPECT_EQ(r["loser"], winner == ids[0] ? ids[1] : ids[0]);
    EXPECT_FALSE(r["isLeave"].get<bool>());
    EXPECT_EQ(r["hudTip"], winner == ids[i] ? "win" : "lose");
    EXPECT_FALSE(r["connectionLost"].get<bool>());
    EXPECT_EQ(r["checkDifferences"], 0);
    EXPECT_TRUE(r["errors"].empty()) << r["errors"].dump(1);
    EXPECT_GT(r["shots"].get<int>(), 0) << "each player played";
  }

  // Every turn change was checked on both sides, with the same check.
  std::map<int32_t, Json> checks[2];
  std::size_t finals[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    for (const Json& check : Sent(relay, ids[i], "check")) {
      if (IsFinal(check)) {
        ++finals[i];
        EXPECT_EQ(check["end_data"]["winner"], winner);
        continue;
      }
      const int32_t turn = check["turn"].get<int32_t>();
      EXPECT_TRUE(checks[i].emplace(turn, check).second) << "device " << ids[i] << " checked turn " << turn << " twice";
    }
  }
  std::cout << "[" << c.name << "] " << checks[0].size() << " turn changes, shots " << reports[0]["shots"] << " and "
            << reports[1]["shots"] << ", winner " << winner << "\n";
  EXPECT_EQ(finals[0], 1u);
  EXPECT_EQ(finals[1], 1u);
  ASSERT_FALSE(checks[0].empty());
  ASSERT_EQ(checks[0].size(), checks[1].size());
  for (const auto& [turn, check] : checks[0]) {
    const auto other = checks[1].find(turn);
    ASSERT_NE(other, checks[1].end()) << "turn " << turn << " checked on one side only";
    EXPECT_EQ(check, other->second) << "turn " << turn;
  }

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("device " + ids[i]);
    const int other = 1 - i;
    const Json& r = reports[i];
    // Each device received the other's checks and none of its own.
    const std::size_t othersChecks = Sent(relay, ids[other], "check").size();
    EXPECT_EQ(r["checksReceived"].get<std::size_t>(), othersChecks);
    std::set<int32_t> synced;
    for (const Json& t : r["turnSync"]) synced.insert(t.get<int32_t>());
    std::set<int32_t> othersTurns;
    for (const auto& [turn, check] : checks[other]) othersTurns.insert(turn);
    EXPECT_EQ(synced, othersTurns);
    // Every action and strike came back to its sender and was dropped there.
    const std::size_t echoed = Sent(relay, ids[i], "action").size() + Sent(relay, ids[i], "strike").size();
    EXPECT_EQ(r["ownEchoes"].get<std::size_t>(), echoed);
    EXPECT_EQ(Sent(relay, ids[i], "strike").size(), r["shots"].get<std::size_t>()) << "one strike sent a shot";
  }
  // A failed run keeps the devices' logs (their data folders) for a look.
  if (HasFailure()) {
    std::cout << "the devices' logs: " << folder << "\n";
  } else {
    std::filesystem::remove_all(folder);
  }
}

// ---- the command line -------------------------------------------------------------------

struct LinkCase {
  std::string name;
  std::vector<std::string> args;
  int exitCode;
  std::string message;
};

// Links that are not two descriptors are a bad command line; two numbers
// that are not open sockets, a run that cannot start.
TEST(PeerCommandLine, RefusesLinksItCannotUse) {
  const std::vector<LinkCase> cases = {
      {"one descriptor", {"--peer", "5"}, 2, "is not two descriptors"},
      {"the same descriptor twice", {"--peer", "5,5"}, 2, "is not two descriptors"},
      {"not numbers", {"--peer", "a,b"}, 2, "is not two descriptors"},
      {"a negative descriptor", {"--peer", "-1,4"}, 2, "is not two descriptors"},
      {"with another mode", {"--peer", "100,101", "--ai-match"}, 2, "the peer takes no other mode"},
      {"with a screenshot", {"--peer", "100,101", "--screenshot", "x.png"}, 2, "the peer draws nothing"},
      {"descriptors that are not open", {"--peer", "100,101"}, 1, "the peer's links cannot be used"},
  };
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("peer_command_line_" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolsTest::ProgramRun run = ToolsTest::RunProgram(GAME_PROGRAM, c.args, scratch);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  std::filesystem::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PeerMatch,
                         ::testing::Values(MatchCase{"the first device breaks", 321, "100"},
                                           MatchCase{"the second device breaks", 7, "200"}),
                         [](const ::testing::TestParamInfo<MatchCase>& p) { return Identifier(p.param.name); });

}  // namespace
