// The game program, run as a user runs it: every bad command line ends
// before anything runs with the usage and exit status 2; the computer match
// through the match driver ends as the match runner's; and with no
// display and no option it plays the scripted Local 8-ball match on SDL's
// offscreen driver by injected pointer input to game over, shows the HUD's
// result, writes the screenshot and ends through the HUD's back button with
// exit status 0.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "tools/RunProgram.h"

namespace {

using ::testing::HasSubstr;
using ToolsTest::ProgramRun;

class GameProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = home.Path() / "scratch";
    std::filesystem::create_directories(dir);
  }
  ProgramRun Run(const std::vector<std::string>& args) { return ToolsTest::RunProgram(GAME_PROGRAM, args, dir); }

  EngineTest::TemporaryDataHome home;
  std::filesystem::path dir;
};

struct BadLine {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

TEST_F(GameProgram, ABadCommandLinePrintsTheUsageAndExitsWith2) {
  const std::vector<BadLine> lines = {
      {"an unknown option", {"--bogus"}, "unknown option '--bogus'"},
      {"a word that is no option", {"match"}, "match"},
      {"rules other than 8 and 9", {"--rules", "7"}, "is not 8 or 9"},
      {"rules without a value", {"--rules"}, "--rules"},
      {"the seed outside the computer match", {"--seed", "3"}, "--seed: only with --ai-match"},
      {"a seed that is no 32-bit integer", {"--ai-match", "--seed", "4294967296"}, "--seed"},
      {"two modes", {"--scripted", "--ai-match"}, "only one of --scripted and --ai-match"},
      {"rules for the scripted match", {"--scripted", "--rules", "9"}, "the scripted match is 8-ball"},
      {"a frame count outside the window", {"--scripted", "--frames", "10"}, "--frames: only for the window"},
      {"no frames", {"--frames", "0"}, "--frames"},
      {"a screenshot of the computer match", {"--ai-match", "--screenshot", "x.png"}, "draws nothing"},
      {"a layout for the computer match", {"--ai-match", "--layout", "x.json"}, "has no screen"},
  };
  for (const BadLine& line : lines) {
    SCOPED_TRACE(line.name);
    const ProgramRun run = Run(line.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("game: ", 0), 0u) << run.err;
    EXPECT_THAT(run.err, HasSubstr(line.message));
    EXPECT_THAT(run.err, HasSubstr("usage: game"));
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

TEST_F(GameProgram, HelpPrintsTheUsageOfEveryMode) {
  const ProgramRun run = Run({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* part : {"usage: game", "--scripted", "--ai-match", "--rules 8|9", "60 fixed steps a second"}) {
    EXPECT_THAT(run.out, HasSubstr(part));
  }
}

// The golden line of a game and seed: "match <game> <seed> <turns> <winner>
// <fingerprint>" (empty when there is none).
std::vector<std::string> GoldenMatch(const std::string& game, const std::string& seed) {
  std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/rules/golden/ai_match_hashes.txt");
  std::string word;
  std::vector<std::string> fields;
  for (std::string text; std::getline(in, text);) {
    std::istringstream line(text);
    fields.clear();
    while (line >> word) fields.push_back(word);
    if (fields.size() == 6 && fields[0] == "match" && fields[1] == game && fields[2] == seed) return fields;
  }
  return {};
}

struct ComputerMatchCase {
  const char* name;
  std::string rules;
  std::string seed;
};

// The computer match played by the match driver prints every turn and ends
// as the match runner's match of the same seed: its turns, winner and
// fingerprint are the golden ones.
TEST_F(GameProgram, TheComputerMatchEndsWithTheMatchRunnersFingerprint) {
  const std::vector<ComputerMatchCase> cases = {
      {"8-ball", "8", "1"},
      {"9-ball", "9", "1"},
  };
  for (const ComputerMatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> golden = GoldenMatch(c.rules, c.seed);
    ASSERT_EQ(golden.size(), 6u);
    const ProgramRun run = Run({"--ai-match", "--seed", c.seed, "--rules", c.rules});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("turn   1  player 0  shot: "));
    EXPECT_THAT(run.out, HasSubstr("table hash "));
    EXPECT_THAT(run.out, HasSubstr("game over after " + golden[3] + " turns: player " + golden[4] + " wins\n"));
    EXPECT_THAT(run.out, HasSubstr("fingerprint " + golden[5] + "\n"));
  }
}

// The PNG's signature and its header's width and height.
struct PngSize {
  bool isPng = false;
  uint32_t width = 0;
  uint32_t height = 0;
};

PngSize ReadPngSize(const std::filesystem::path& file) {
  const std::string bytes = ToolsTest::ReadWhole(file);
  PngSize size;
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return size;
  }
  const auto word = [&](std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  size.isPng = true;
  size.width = word(16);
  size.height = word(20);
  return size;
}

TEST_F(GameProgram, WithNoDisplayItPlaysTheScriptedMatchToGameOver) {
  // No display: neither X nor Wayland, and no driver chosen for SDL.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  const ProgramRun run = Run({"--screenshot", (dir / "game-over.png").string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_THAT(run.out, HasSubstr("game: no display: the scripted match on SDL's offscreen driver"));
  EXPECT_THAT(run.out, HasSubstr("turn 1, player 1:")) << "the break's verdict";
  EXPECT_THAT(run.out, HasSubstr("game over after"));
  EXPECT_THAT(run.out, ::testing::ContainsRegex("winner [12]P\n"));
  EXPECT_THAT(run.out, ::testing::ContainsRegex("[1-9][0-9]* moves of the ball in hand"));
  EXPECT_THAT(run.out, ::testing::ContainsRegex("[1-9][0-9]* aims by a tap"));
  // Both players sit at this device: the HUD shows the win.
  EXPECT_THAT(run.out, HasSubstr("the HUD shows: the win, the back button shown"));
  EXPECT_THAT(run.out, HasSubstr("the back button loaded the lobby"));
  const PngSize png = ReadPngSize(dir / "game-over.png");
  EXPECT_TRUE(png.isPng);
  EXPECT_EQ(png.width, 360u) << "half the reference canvas";
  EXPECT_EQ(png.height, 640u);
}

}  // namespace
