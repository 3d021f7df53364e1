// The runners' command lines, run as a user runs them: every bad command
// line ends before anything runs with one line on the error output and exit
// status 2; the edges of every range are accepted; and the match runner's
// output for a person (--quiet, --svg with its index page, the turn limit,
// --log-level, --help).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "tools/RunProgram.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ToolsTest::ProgramRun;

// Starts the two runner programs as child processes and judges them by exit status, by what they
// print and by the files they leave. The refusal tests walk tables of these rows through
// ExpectRefused, which calls Run; the other tests call Run themselves and check the result. Run
// puts the scratch folder in place of "{dir}" and captures both outputs in the data home, where
// the next call overwrites them, so a test works from the returned ProgramRun and not from those
// files.
struct BadLine {
  const char* name;
  std::vector<std::string> args;  // "{dir}" stands for a scratch folder
  // Matched as a part of the error line, so a row can leave out what varies or is cut, such as a
  // folder's path or the start of a long quoted value.
  const char* message;
};

// Whether the text holds a number with more than three decimals.
bool HasFourDecimals(const std::string& text) {
  // The bound check lets the caller ask for places past the end of the text, which count as no
  // digit.
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  for (std::size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + 1)) {
    // The digit before the point keeps file names such as "shot.svg" out, and at > 0 keeps at - 1
    // from wrapping round. "0.1234" has its point at 1 and digits at 0 and 2 to 5, so it counts;
    // "0.123" fails at the fourth place.
    if (at > 0 && digit(at - 1) && digit(at + 1) && digit(at + 2) && digit(at + 3) && digit(at + 4)) return true;
  }
  return false;
}

// Gives each test a scratch folder inside the temporary data home. The captured outputs go to the
// home itself, one level up, so they do not mix with the files a test makes or looks for in the
// scratch folder.
class RunnerCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = home.Path() / "scratch";
    std::filesystem::create_directories(dir);
    // The target for the row that points --svg at an existing file. The stream is a temporary, so
    // the file is written and closed by the end of this statement, before a program starts.
    std::ofstream(dir / "a-file.txt") << "text\n";
  }
  // Takes the arguments by value because it edits them in place; the tables keep their "{dir}" for
  // the next use.
  ProgramRun Run(const std::string& program, std::vector<std::string> args) {
    for (std::string& arg : args) {
      // Searches from the start again after each replacement, so an argument may hold the mark
      // several times. The folder's own path must not contain it, or the loop would not end.
      for (std::size_t at = arg.find("{dir}"); at != std::string::npos; at = arg.find("{dir}")) {
        arg.replace(at, 5, dir.string());
      }
    }
    return ToolsTest::RunProgram(program, args, home.Path());
  }
  void ExpectRefused(const std::string& program, const char* prefix, const BadLine& line) {
    SCOPED_TRACE(line.name);
    const ProgramRun run = Run(program, line.args);
    EXPECT_EQ(run.exitCode, 2);
    // rfind with position 0 can only match at the very start, so this is a "starts with" test that
    // gives npos otherwise.
    EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
    EXPECT_THAT(run.err, HasSubstr(line.message));
    // Counts line ends, so a message without its newline fails just as one followed by the usage
    // text does.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");  // nothing ran
  }
  // The part of the usage text from the option to the next option.
  static std::string OptionBlock(const std::string& usage, const std::string& option) {
    // The newline and two spaces tie the match to the start of an option's own entry, so a mention
    // of the option inside another entry's text is passed over.
    const std::size_t at = usage.find("\n  " + option);
    // An option missing from the usage gives an empty block, which then fails the caller's search
    // for "default".
    if (at == std::string::npos) return {};
    // Starting at at + 1 steps over the newline just matched; from at itself the search would find
    // the same option again and the block would be empty.
    const std::size_t next = usage.find("\n  --", at + 1);
    return usage.substr(at, next == std::string::npos ? std::string::npos : next - at);
  }

  // Programs started by Run inherit this process's environment, and the quiet test expects the
  // engine log below this folder.
  EngineTest::TemporaryDataHome home;
  std::filesystem::path dir;
};

// The rows of one option aim at different checks, in the order a value passes them: its form,
// whether it is finite, its range, then what is left after conversion. 1e400 does not fit a double
// and is "out of range", while 1e30 parses and is outside (0, 200]; 1e-12 lies inside that range
// yet becomes 0 in fixed point. The tip 0.8,0.8 has both parts within [-1, 1], but 0.64 + 0.64 =
// 1.28 puts it off the unit disc.
const BadLine kShotRunnerBadLines[] = {
    {"speed nan", {"--speed", "nan"}, "--speed: 'nan' is not a finite number"},
    {"speed inf", {"--speed", "inf"}, "--speed: 'inf' is not a finite number"},
    {"speed far too large", {"--speed", "1e30"}, "--speed: '1e30' is outside (0, 200]"},
    {"speed the largest int", {"--speed", "2147483647"}, "--speed: '2147483647' is outside (0, 200]"},
    {"speed beyond double", {"--speed", "1e400"}, "--speed: '1e400' is out of range"},
    {"speed negative", {"--speed", "-50"}, "--speed: '-50' is outside (0, 200]"},
    {"speed zero", {"--speed", "0"}, "--speed: '0' is outside (0, 200]"},
    {"speed zero in fixed point", {"--speed", "1e-12"}, "--speed: the speed is 0 in fixed point"},
    {"speed hexadecimal", {"--speed", "0x10"}, "--speed: '0x10' is not a number"},
    {"speed with junk", {"--speed", "5abc"}, "--speed: '5abc' is not a number"},
    {"speed empty", {"--speed", ""}, "--speed: the value is empty"},
    {"speed at the end", {"--speed"}, "--speed: no value"},
    {"speed cut in the message", {"--speed", std::string(1000, '9')}, "...' (1000 characters) is out of range"},
    {"direction nan", {"--dir", "nan,1"}, "--dir: 'nan' is not a finite number"},
    {"direction zero", {"--dir", "0,0"}, "--dir: the direction (0.000, 0.000) is zero"},
    {"direction zero in fixed point", {"--dir", "1e-20,0"}, "--dir: the direction (0.000, 0.000) is zero"},
    {"direction one number", {"--dir", "1"}, "--dir: '1' is not two numbers written as A,B"},
    {"direction three numbers", {"--dir", "1,2,3"}, "--dir: '1,2,3' is not two numbers written as A,B"},
    {"direction too long", {"--dir", "1e6,1"}, "--dir: '1e6' is outside [-1000, 1000]"},
    {"elevation ten", {"--elevation", "10"}, "--elevation: '10' is outside [0, pi/2)"},
    {"elevation pi/2", {"--elevation", "1.5707964"}, "--elevation: '1.5707964' is outside [0, pi/2)"},
    {"elevation negative", {"--elevation", "-0.1"}, "--elevation: '-0.1' is outside [0, pi/2)"},
    {"tip far out", {"--tip", "5,5"}, "--tip: '5' is outside [-1, 1]"},
    {"tip off the disc", {"--tip", "0.8,0.8"}, "--tip: (0.800, 0.800) is outside the unit disc"},
    {"cue off the table", {"--cue", "100,100"}, "--cue: (100.000, 100.000) is off the table"},
    {"cue in the rail", {"--cue", "9,0"}, "--cue: (9.000, 0.000) is off the table"},
    {"cue beyond any table", {"--cue", "5000,0"}, "--cue: '5000' is outside [-1024, 1024]"},
    {"max steps nan", {"--max-steps", "nan"}, "--max-steps: 'nan' is not an integer"},
    {"max steps not whole", {"--max-steps", "2.5"}, "--max-steps: '2.5' is not an integer"},
    {"max steps zero", {"--max-steps", "0"}, "--max-steps: '0' is outside [1, 1000000]"},
    {"max steps too many", {"--max-steps", "1000001"}, "--max-steps: '1000001' is outside [1, 1000000]"},
    {"max steps overflow", {"--max-steps", "99999999999999999999"}, "is out of range"},
    {"shot empty", {"--shot", ""}, "--shot: the value is empty"},
    {"shot unknown", {"--shot", "nope"}, "--shot: no shot named 'nope'"},
    {"svg takes an option", {"--svg", "--quiet"}, "--svg: no value (the next word, '--quiet', is an option)"},
    {"svg takes a short option", {"--svg", "-h"}, "--svg: no value (the next word, '-h', is an option)"},
    {"svg in a missing folder", {"--svg", "{dir}/missing/shot.svg"}, "there is no folder"},
    {"svg onto a folder", {"--svg", "{dir}"}, "it is a folder"},
    {"golden in a missing folder", {"--golden", "{dir}/missing/hashes.txt"}, "there is no folder"},
    {"table missing", {"--table", "{dir}/none.json"}, "none.json"},
    {"unknown option", {"--bogus"}, "unknown option '--bogus'"},
};

TEST_F(RunnerCommandLine, ShotRunnerRefusesEveryBadLineWithOneLineAndStatus2) {
  for (const BadLine& line : kShotRunnerBadLines) ExpectRefused(SHOTRUNNER_PROGRAM, "shotrunner: ", line);
}

TEST_F(RunnerCommandLine, ShotRunnerAcceptsTheEdgesOfEveryRange) {
  // Values on or just inside the limits whose other side the bad lines probe: 1.5707963 is just
  // below pi/2 where 1.5707964 is refused, and the tip 0.6,0.8 lies on the disc's rim, as 0.36 +
  // 0.64 = 1.
  const std::vector<std::vector<std::string>> lines = {
      {"--speed", "200", "--elevation", "1.5707963", "--tip", "0.6,0.8"},
      {"--speed", "0.001", "--dir", "-1000,1000", "--tip", "-1,0"},
      {"--cue", "8.8,-17.5", "--no-break"},
      {"--cue", "-8.8,17.5", "--no-break", "--svg", "{dir}/shot.svg"},
      {"--shot", "random-11", "--max-steps", "1000000"},
  };
  for (std::vector<std::string> args : lines) {
    // The row with --max-steps 1000000 now gives the option twice, and neither value may be
    // refused.
    args.insert(args.end(), {"--quiet", "--max-steps", "2"});
    const ProgramRun run = Run(SHOTRUNNER_PROGRAM, args);
    EXPECT_EQ(run.exitCode, 0) << args[0] << " " << args[1] << ": " << run.err;
    EXPECT_THAT(run.out, HasSubstr("\nsteps: "));
  }
}

// Here --svg names a folder, so an existing file is refused, where the shot runner refuses an
// existing folder. The seed 2147483648 is one above the largest 32-bit integer, and 1e3 is refused
// for its form although its value is whole.
const BadLine kMatchRunnerBadLines[] = {
    {"game seven", {"--game", "7"}, "--game: '7' is not 8 or 9"},
    {"game at the end", {"--game"}, "--game: no value"},
    {"seed not whole", {"--seed", "2.5"}, "--seed: '2.5' is not an integer"},
    {"seed nan", {"--seed", "nan"}, "--seed: 'nan' is not an integer"},
    {"seed beyond 32 bits", {"--seed", "2147483648"}, "--seed: '2147483648' is outside [-2147483648, 2147483647]"},
    {"seed takes an option", {"--seed", "--quiet"}, "--seed: no value (the next word, '--quiet', is an option)"},
    {"max turns zero", {"--max-turns", "0"}, "--max-turns: '0' is outside [1, 100000]"},
    {"max turns in float form", {"--max-turns", "1e3"}, "--max-turns: '1e3' is not an integer"},
    {"svg takes an option", {"--svg", "--quiet"}, "--svg: no value (the next word, '--quiet', is an option)"},
    {"svg empty", {"--svg", ""}, "--svg: the value is empty"},
    {"svg onto a file", {"--svg", "{dir}/a-file.txt"}, "it is a file"},
    {"golden in a missing folder", {"--golden", "{dir}/missing/matches.txt"}, "there is no folder"},
    {"golden onto a folder", {"--golden", "{dir}"}, "it is a folder"},
    {"log level unknown", {"--log-level", "loud"}, "--log-level: 'loud' is not a log level"},
    {"quiet and verbose", {"--quiet", "--verbose"}, "--quiet and --verbose exclude each other"},
    {"unknown option", {"--speed", "5"}, "unknown option '--speed'"},
};

TEST_F(RunnerCommandLine, MatchRunnerRefusesEveryBadLineWithOneLineAndStatus2) {
  for (const BadLine& line : kMatchRunnerBadLines) ExpectRefused(MATCHRUNNER_PROGRAM, "matchrunner: ", line);
  // A runner that took "--quiet" as the value of --svg would have made a folder of that name in
  // the working directory, which the child shares with this test.
  EXPECT_FALSE(std::filesystem::exists("--quiet"));
}

TEST_F(RunnerCommandLine, HelpListsEveryOptionWithItsDefault) {
  const struct {
    const char* program;
    std::vector<std::string> options;
  } programs[] = {
      {SHOTRUNNER_PROGRAM,
       {"--table", "--speed", "--dir", "--elevation", "--tip", "--cue", "--no-break", "--max-steps", "--shot", "--svg",
        "--balls", "--quiet"}},
      {MATCHRUNNER_PROGRAM, {"--game", "--seed", "--max-turns", "--svg", "--quiet", "--verbose", "--log-level"}},
  };
  for (const auto& p : programs) {
    const ProgramRun run = Run(p.program, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const std::string& option : p.options) {
      EXPECT_THAT(OptionBlock(run.out, option), HasSubstr("default")) << p.program << " " << option;
    }
    // Checked apart from the lists above because no default is asked of it.
    EXPECT_THAT(run.out, HasSubstr("--golden FILE"));
  }
}

TEST_F(RunnerCommandLine, MatchRunnerQuietPrintsOnlyTheSummary) {
  const ProgramRun run = Run(MATCHRUNNER_PROGRAM, {"--seed", "1", "--quiet"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");  // no engine log on the error output
  // The space after the word matters: a plural "turns" in the summary does not match.
  EXPECT_THAT(run.out, Not(HasSubstr("turn ")));
  EXPECT_THAT(run.out, HasSubstr("\ngame over after "));
  EXPECT_THAT(run.out, HasSubstr("\nplayer 0: "));
  EXPECT_THAT(run.out, HasSubstr("\nplayer 1: "));
  // Without --svg the log stays in the data home; with it, the next test finds the log beside the
  // pictures.
  EXPECT_THAT(run.out, HasSubstr("\nengine log: " + (home.Path() / "OrvanePool" / "engine.log").string()));
}

TEST_F(RunnerCommandLine, MatchRunnerPrintsEveryTurnInWordsAndListsItsPictures) {
  const ProgramRun run = Run(MATCHRUNNER_PROGRAM, {"--seed", "1", "--svg", "{dir}/match"});
  // Stops here on failure, since the checks below read files that only a finished run leaves.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, HasSubstr("turn   1  player 0  "));
  EXPECT_THAT(run.out, HasSubstr("          potted: "));
  EXPECT_THAT(run.out, Not(HasSubstr("Undefine")));
  EXPECT_THAT(run.out, Not(HasSubstr("table hash")));
  EXPECT_FALSE(HasFourDecimals(run.out)) << run.out;
  EXPECT_THAT(run.out, HasSubstr("\ngame over after "));

  const std::string page = ToolsTest::ReadWhole(dir / "match" / "index.html");
  std::size_t turns = 0;
  std::size_t last = 0;
  // Looks for turn-001.svg, turn-002.svg and so on until a number is missing from the page. With
  // 12 pictures listed, the search for turn-013.svg ends the loop and turns is 12, the number the
  // line count below relies on.
  for (;; ++turns) {
    char name[32];
    std::snprintf(name, sizeof name, "turn-%03zu.svg", turns + 1);
    const std::size_t at = page.find(name);
    if (at == std::string::npos) break;
    EXPECT_TRUE(std::filesystem::exists(dir / "match" / name)) << name;
    // Each name's first mention must come after the one before it.
    EXPECT_GT(at, last) << name;  // in order
    last = at;
  }
  // A missing page reads as empty text and would pass the loop unnoticed; this check catches it.
  EXPECT_GT(turns, 0u);
  // Each turn takes exactly four lines whatever happened in it, so 20 turns need 86 line ends. A
  // new line in the runner's output means changing this sum.
  EXPECT_EQ(static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')), 4 * turns + 6);  // title, turns, summary, page, log
  EXPECT_THAT(page, HasSubstr("<figcaption>turn 1, player 0: "));
  // file_size throws when the file does not exist, which fails the test as well.
  EXPECT_GT(std::filesystem::file_size(dir / "match" / "engine.log"), 0u);
}

TEST_F(RunnerCommandLine, MatchRunnerAtTheTurnLimitSaysSoInOneLineAndFails) {
  const ProgramRun run = Run(MATCHRUNNER_PROGRAM, {"--seed", "1", "--max-turns", "1", "--quiet"});
  // Status 1 tells an unfinished match from a refused command line, which gives 2.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.out, HasSubstr("\nno game over: the limit was reached after 1 turn\n"));
  // The limit's own line contains "game over:", so the search needs the word "after" to tell the
  // two endings apart.
  EXPECT_THAT(run.out, Not(HasSubstr("game over after")));
}

TEST_F(RunnerCommandLine, MatchRunnerShowsTheEngineLogOnTheErrorOutputWhenAsked) {
  // --quiet drops the turns but does not silence a log that is asked for; without --log-level the
  // same match leaves the error output empty.
  const ProgramRun info = Run(MATCHRUNNER_PROGRAM, {"--seed", "1", "--quiet", "--log-level", "info"});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_THAT(info.err, HasSubstr("[info]"));
  EXPECT_THAT(info.err, Not(HasSubstr("[debug]")));
}

}  // namespace
