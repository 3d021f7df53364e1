// Key-value preferences: typed values with defaults, persistence across a
// restart of the process, and a process killed in the middle of saving.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/PreferenceStore.h"
#include "engine/Preferences.h"
#include "engine/RuntimeFixture.h"

namespace EngineTest {
namespace {

using Engine::PreferenceStore;

// Checks typed preference values in memory, on disk and across processes. Tests of saving write
// through one store, then read the same path back with a second store or as raw text, so what
// reached the disk is judged apart from what the first store remembers. The home member points
// XDG_DATA_HOME at a fresh directory before the test body runs, and a forked child inherits that
// setting, which is how parent and child meet at one file. Children report through their exit
// status or a pipe, because a failed expectation in a child would not reach the parent's results.
class PreferencesTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return home.Path() / "OrvanePool" / "preferences.json"; }
  TemporaryDataHome home;
};

TEST_F(PreferencesTest, TypedValuesWithDefaults) {
  PreferenceStore store(File());
  EXPECT_FALSE(store.HasKey("name"));
  EXPECT_EQ(store.GetString("name", "none"), "none");
  EXPECT_EQ(store.GetInt("count", 7), 7);
  EXPECT_EQ(store.GetFloat("volume", 0.5f), 0.5f);
  store.SetString("name", "player");
  store.SetInt("count", -3);
  store.SetFloat("volume", 0.1f);
  EXPECT_EQ(store.GetString("name"), "player");
  EXPECT_EQ(store.GetInt("count"), -3);
  EXPECT_EQ(store.GetFloat("volume"), 0.1f);
  // A key read as another type gives the default; setting another type replaces it.
  EXPECT_EQ(store.GetInt("name", 9), 9);
  EXPECT_EQ(store.GetString("count", "x"), "x");
  store.SetInt("name", 1);
  EXPECT_EQ(store.GetString("name", "gone"), "gone");
  store.DeleteKey("name");
  store.DeleteKey("missing");
  EXPECT_FALSE(store.HasKey("name"));
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("count"));
}

TEST_F(PreferencesTest, ValuesSurviveARestartOfTheProcess) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first run of the game: a runtime that sets values and ends normally.
    {
      Engine::ManualClock clock;
      // No save is requested in this block. The runtime goes out of scope at its end, before
      // _exit, which would skip the destructor and with it any work done at the end of a run.
      Engine::Runtime runtime(clock);
      Engine::Preferences::SetString("SESSION_KEY_StartTime", "2024-01-02 03:04:05");
      Engine::Preferences::SetInt("NoviceEnergy", 12);
      Engine::Preferences::SetFloat("Volume", 0.75f);
      Engine::Preferences::SetString("Unicode", "沒有轉場管理員");
    }
    // _exit leaves without unwinding, so the child neither carries on as a second test run nor
    // destroys its copy of home, whose destructor would delete the directory the parent is about
    // to read.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The next run reads them back.
  Engine::ManualClock clock;
  Engine::Runtime runtime(clock);
  EXPECT_EQ(Engine::Preferences::Store().File(), File());
  EXPECT_EQ(Engine::Preferences::GetString("SESSION_KEY_StartTime"), "2024-01-02 03:04:05");
  EXPECT_EQ(Engine::Preferences::GetInt("NoviceEnergy"), 12);
  EXPECT_EQ(Engine::Preferences::GetFloat("Volume"), 0.75f);
  EXPECT_EQ(Engine::Preferences::GetString("Unicode"), "沒有轉場管理員");
}

TEST_F(PreferencesTest, AProcessKilledWhileSavingLosesNothingSavedBefore) {
  {
    PreferenceStore store(File());
    store.SetString("identity", "device-1");
    ASSERT_TRUE(store.Save());
  }
  // The child sends a save's number down this pipe after that save has succeeded, so a number
  // received is proof of a finished save.
  int progress[2];
  ASSERT_EQ(pipe(progress), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(progress[0]);
    PreferenceStore store(File());
    const std::string bulk(200000, 'x');
    for (int32_t i = 1;; ++i) {
      store.SetInt("counter", i);
      // The text ends in the same number as counter, so a file that mixes two saves can be told
      // from a whole one.
      store.SetString("bulk", bulk + std::to_string(i));
      if (!store.Save()) _exit(1);
      if (write(progress[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  // With this copy of the write end closed, the child's death closes the last one. Otherwise the
  // draining loop below would wait for ever instead of reaching the end of the pipe.
  close(progress[1]);
  int32_t confirmed = 0;
  for (int i = 0; i < 5; ++i) ASSERT_EQ(read(progress[0], &confirmed, sizeof confirmed), static_cast<ssize_t>(sizeof confirmed));
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Numbers sent between the fifth read and the kill are still in the pipe and are drained here.
  // For example, if 6 and 7 are waiting, confirmed ends as 7, and the file may hold 7, or 8 when
  // the kill came after that save but before its number was sent.
  int32_t seen = confirmed;
  while (read(progress[0], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen)) confirmed = seen;
  close(progress[0]);

  PreferenceStore after(File());
  EXPECT_EQ(after.GetString("identity"), "device-1");
  const int32_t counter = after.GetInt("counter", -1);
  // The last confirmed save, or the one after it if that finished before the kill.
  EXPECT_TRUE(counter == confirmed || counter == confirmed + 1) << counter << " vs " << confirmed;
  EXPECT_EQ(after.GetString("bulk"), std::string(200000, 'x') + std::to_string(counter));
}

TEST_F(PreferencesTest, AMalformedFileStartsEmptyAndAnUnwritableFolderReportsFailure) {
  std::filesystem::create_directories(File().parent_path());
  std::ofstream(File()) << "{ not json";
  LogCapture log;
  PreferenceStore broken(File());
  EXPECT_FALSE(broken.HasKey("anything"));
  EXPECT_TRUE(log.Contains("is not readable"));

  // A regular file where the folder should be: no save can succeed, even as root.
  const std::filesystem::path notAFolder = home.Path() / "not-a-folder";
  std::ofstream(notAFolder) << "x";
  PreferenceStore store(notAFolder / "preferences.json");
  store.SetInt("x", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(log.Contains("cannot be saved"));
  EXPECT_EQ(store.GetInt("x"), 1);  // the values stay in memory
}

// Reads bytes unchanged in binary mode. A file that cannot be opened gives an empty string, which
// the two-writer test takes to mean that no save has happened yet.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Byte strings of every kind, as keys and as values, survive a save and a
// load; so do the floats JSON has no number for.
TEST_F(PreferencesTest, AnyBytesAndAnyFloatSurviveASaveAndALoad) {
  struct Text {
    const char* name;
    // A std::string carries its own length, so entries with a NUL inside keep the bytes after it,
    // which a plain C string would cut off.
    std::string bytes;
  } texts[] = {
      {"Latin-1", "caf\xe9"},
      {"lone continuation byte", "\x80"},
      {"overlong slash", "\xc0\xaf"},
      {"surrogate", "\xed\xa0\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
      {"cut short", "\xe6\xb2"},
      {"NUL inside", std::string("a\0b", 3)},
      {"leading NUL", std::string("\0" "00", 3)},
      {"valid UTF-8", "沒有轉場管理員"},
      {"empty", ""},
  };
  struct Number {
    const char* name;
    float value;
  } floats[] = {
      {"infinity", std::numeric_limits<float>::infinity()},
      {"minus infinity", -std::numeric_limits<float>::infinity()},
      {"NaN", std::numeric_limits<float>::quiet_NaN()},
      {"largest", 3.4028235e38f},
      {"smallest subnormal", 1e-45f},
      {"minus zero", -0.0f},
  };
  {
    PreferenceStore store(File());
    for (const Text& t : texts) {
      store.SetString(std::string("value ") + t.name, t.bytes);
      store.SetString(t.bytes, std::string("key ") + t.name);
    }
    for (const Number& f : floats) store.SetFloat(f.name, f.value);
    store.SetInt("other", 5);
    ASSERT_TRUE(store.Save());
  }
  // The file is JSON a strict reader takes.
  EXPECT_TRUE(nlohmann::json::accept(ReadAll(File())));
  PreferenceStore again(File());
  for (const Text& t : texts) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(again.GetString(std::string("value ") + t.name, "missing"), t.bytes);
    EXPECT_EQ(again.GetString(t.bytes, "missing"), std::string("key ") + t.name);
  }
  for (const Number& f : floats) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(again.HasKey(f.name));
    const float read = again.GetFloat(f.name, 1.0f);
    if (std::isnan(f.value)) {
      EXPECT_TRUE(std::isnan(read));
    } else {
      EXPECT_EQ(read, f.value);
      // Minus zero equals plain zero under ==, so the sign is compared on its own.
      EXPECT_EQ(std::signbit(read), std::signbit(f.value));
    }
  }
  EXPECT_EQ(again.GetInt("other"), 5);
}

// Entries as other writers may leave them: each reads as its float, or is
// kept as it was through a save, never dropped.
TEST_F(PreferencesTest, EntriesOfTheFileAreReadOrKeptNeverDropped) {
  std::filesystem::create_directories(File().parent_path());
  std::ofstream(File()) << R"({
    "huge": ["float", 1e300],
    "minus huge": ["float", -1e300],
    "just above the largest": ["float", 3.402823567e38],
    "half a unit above the largest": ["float", 3.4028235677973366e38],
    "tiny": ["float", 1e-300],
    "big int": ["int", 4294967296],
    "other type": ["colour", "red"],
    "not an entry": 12,
    "\u0000zz": ["int", 1],
    "plain": ["int", 2]
  })";
  LogCapture log;
  {
    PreferenceStore store(File());
    EXPECT_EQ(store.GetFloat("huge"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetFloat("minus huge"), -std::numeric_limits<float>::infinity());
    // This lies above the largest float but less than half a step above it, so it rounds back
    // down. The next entry sits exactly on the halfway point; the largest float has an odd
    // significand, so the tie goes up to infinity.
    EXPECT_EQ(store.GetFloat("just above the largest"), 3.4028235e38f);
    EXPECT_EQ(store.GetFloat("half a unit above the largest"), std::numeric_limits<float>::infinity());  // ties to even
    // The default 1 shows that the 0 came from the entry, which is too small for a float, and not
    // from a missing key.
    EXPECT_EQ(store.GetFloat("tiny", 1.0f), 0.0f);
    // 4294967296 is 2^32 and does not fit an int32_t. The key counts as absent to readers,
    // although the entry stays in the file.
    EXPECT_FALSE(store.HasKey("big int"));
    EXPECT_TRUE(log.Contains("\"big int\" has a value this version cannot read; it is kept as it is"));
    EXPECT_TRUE(log.Contains("\"other type\" has a value"));
    EXPECT_TRUE(log.Contains("key \"\\x00zz\" is not readable"));
    store.SetInt("plain", 3);
    store.SetInt("other type", 4);  // setting a key replaces what was kept
    ASSERT_TRUE(store.Save());
  }
  const nlohmann::json saved = nlohmann::json::parse(ReadAll(File()));
  EXPECT_EQ(saved["big int"], nlohmann::json::parse(R"(["int", 4294967296])"));
  EXPECT_EQ(saved["not an entry"], 12);
  EXPECT_EQ(saved[std::string("\0zz", 3)], nlohmann::json::parse(R"(["int", 1])"));
  // An entry that could be read is written anew from its float: 1e300 became infinity, which JSON
  // has no number for, so it is stored as text.
  EXPECT_EQ(saved["huge"], nlohmann::json::parse(R"(["float", "inf"])"));
  PreferenceStore again(File());
  EXPECT_EQ(again.GetInt("plain"), 3);
  EXPECT_EQ(again.GetInt("other type"), 4);
}

TEST_F(PreferencesTest, AnUnreadableFileIsCopiedAside) {
  std::filesystem::create_directories(File().parent_path());
  std::ofstream(File()) << "{\"name\": [\"string\", \"caf\xe9\"]}";  // not UTF-8: not JSON
  LogCapture log;
  PreferenceStore store(File());
  EXPECT_FALSE(store.HasKey("name"));
  EXPECT_TRUE(log.Contains("a copy is kept as"));
  EXPECT_EQ(ReadAll(File().string() + ".unreadable"), "{\"name\": [\"string\", \"caf\xe9\"]}");
}

// Two processes save the same file over and over: every save succeeds, and
// a reader only ever finds one whole file or the other.
TEST_F(PreferencesTest, TwoProcessesSavingAtOnceEachLeaveAWholeFile) {
  constexpr int kRounds = 40;
  std::vector<pid_t> children;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  for (int writer = 0; writer < 2; ++writer) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[1]);
      char go = 0;
      // Both children block here until the parent writes its two bytes, one for each, so their
      // saves can overlap. If the parent goes away first, read returns 0 and the child ends.
      if (read(ready[0], &go, 1) != 1) _exit(3);
      PreferenceStore store(File());
      store.SetString("writer", std::to_string(writer));
      // Writer 0 fills bulk with 'a' and writer 1 with 'b', so a file mixing both is visible to
      // the reader.
      store.SetString("bulk", std::string(20000, static_cast<char>('a' + writer)));
      int failures = 0;
      for (int i = 0; i < kRounds; ++i) {
        store.SetInt("round", i);
        if (!store.Save()) ++failures;
      }
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  close(ready[0]);
  ASSERT_EQ(write(ready[1], "gg", 2), 2);
  close(ready[1]);
  int reads = 0;
  for (int i = 0; i < 200; ++i) {
    const std::string text = ReadAll(File());
    if (text.empty()) continue;  // not saved yet
    ++reads;
    // With exceptions off, text that does not parse gives a discarded value, which is not an
    // object, so a torn file fails the assertion instead of throwing.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(json.is_object()) << "a torn file";
    const std::string writer = json["writer"][1].get<std::string>();
    ASSERT_TRUE(writer == "0" || writer == "1");
    EXPECT_EQ(json["bulk"][1].get<std::string>(), std::string(20000, static_cast<char>('a' + (writer == "1"))));
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  PreferenceStore after(File());
  // Both writers finish with round 39, so the result is the same whichever saved last.
  EXPECT_EQ(after.GetInt("round", -1), kRounds - 1);
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(File().parent_path())) {
    EXPECT_EQ(entry.path().filename(), "preferences.json");
  }
}

TEST(DataPathTest, FollowsXdgDataHome) {
  TemporaryDataHome home;
  EXPECT_EQ(Engine::Application::DataPath(), home.Path() / "OrvanePool");
  const std::string saved = home.Path().string();
  const char* homeVariable = getenv("HOME");
  // Copied before HOME is changed, because setenv may invalidate the pointer that getenv returned.
  const std::string savedHome = homeVariable != nullptr ? homeVariable : "";
  setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(Engine::Application::DataPath(), std::filesystem::path("/home/someone/.local/share/OrvanePool"));
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace EngineTest
