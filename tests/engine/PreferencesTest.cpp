// Key-value preferences: typed values with defaults, persistence across a
// restart of the process, and a process killed in the middle of saving.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/PreferenceStore.h"
#include "engine/Preferences.h"
#include "engine/RuntimeFixture.h"

namespace EngineTest {
namespace {

using Engine::PreferenceStore;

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
      Engine::Runtime runtime(clock);
      Engine::Preferences::SetString("SESSION_KEY_StartTime", "2024-01-02 03:04:05");
      Engine::Preferences::SetInt("NoviceEnergy", 12);
      Engine::Preferences::SetFloat("Volume", 0.75f);
      Engine::Preferences::SetString("Unicode", "沒有轉場管理員");
    }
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
      store.SetString("bulk", bulk + std::to_string(i));
      if (!store.Save()) _exit(1);
      if (write(progress[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(progress[1]);
  int32_t confirmed = 0;
  for (int i = 0; i < 5; ++i) ASSERT_EQ(read(progress[0], &confirmed, sizeof confirmed), static_cast<ssize_t>(sizeof confirmed));
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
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

TEST(DataPathTest, FollowsXdgDataHome) {
  TemporaryDataHome home;
  EXPECT_EQ(Engine::Application::DataPath(), home.Path() / "OrvanePool");
  const std::string saved = home.Path().string();
  const char* homeVariable = getenv("HOME");
  const std::string savedHome = homeVariable != nullptr ? homeVariable : "";
  setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(Engine::Application::DataPath(), std::filesystem::path("/home/someone/.local/share/OrvanePool"));
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace EngineTest
