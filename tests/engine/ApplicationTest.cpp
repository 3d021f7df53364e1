// Application events and the end of the run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/HookRecorder.h"
#include "engine/Log.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;
using Engine::Application;
using Engine::SceneObject;

class ApplicationTest : public RuntimeFixture {
 protected:
  // Shared by all recorders of a test, so it shows the order between objects as well as the order
  // of hooks within one.
  HookList hooks;
};

TEST_F(ApplicationTest, EndOfRunCallsQuitHooksThenSwitchesEverythingOffThenDestroysIt) {
  SceneObject* a = SceneObject::Create("A");
  a->AddComponent<HookRecorder>(hooks, "a");
  SceneObject* kept = SceneObject::Create("Kept");
  kept->AddComponent<HookRecorder>(hooks, "kept");
  kept->DontDestroyOnLoad();
  SceneObject* off = SceneObject::Create("Off");
  // A disabled component gets neither the quit hook nor a disable, as it is already off, but it is
  // still destroyed.
  off->AddComponent<HookRecorder>(hooks, "off")->SetEnabled(false);
  Application::EventOnQuitting().Add(this, [this] {
    hooks.push_back("quitting");
    EXPECT_TRUE(Application::IsQuitting());
  });
  // Drops the create and enable entries of the setup, so the list below holds only what the end of
  // the run causes.
  hooks.clear();
  EndRun();
  // Each phase finishes for all objects before the next begins. "off" is destroyed before "kept"
  // although it was created later, because the object marked with DontDestroyOnLoad goes last.
  EXPECT_THAT(hooks, ElementsAre("a.quit", "kept.quit", "quitting", "a.disable", "kept.disable", "a.destroy",
                                 "off.destroy", "kept.destroy"));
  EXPECT_FALSE(Engine::Runtime::HasCurrent());
  EXPECT_THROW(Engine::Runtime::Current(), Orvane::InvalidOperationException);
}

TEST_F(ApplicationTest, QuitInsideAFrameEndsTheRunAtTheEndOfThatFrame) {
  SceneObject* a = SceneObject::Create("A");
  auto* recorder = a->AddComponent<HookRecorder>(hooks, "a", true);
  recorder->script = [](HookRecorder&, std::string_view hook) {
    // Quit() only asks for the end: the late update of the same frame still runs, and the quit
    // hooks follow after it.
    if (hook == "update") Application::Quit();
  };
  hooks.clear();
  // The recorder also notes frame hooks, but a step this short brings no fixed update due, so no
  // "a.fixed" entry is expected.
  Frame(0.001);
  EXPECT_THAT(hooks, ElementsAre("a.start", "a.update", "a.late", "a.quit", "a.disable", "a.destroy"));
  EXPECT_FALSE(Runtime().IsRunning());
  Frame();  // nothing runs any more
  EXPECT_EQ(hooks.size(), 6u);
}

TEST_F(ApplicationTest, PauseFocusAndLowMemoryReachTheActiveComponents) {
  SceneObject::Create("A")->AddComponent<HookRecorder>(hooks, "a");
  // B is disabled and must stay silent, so every entry expected below comes from A.
  SceneObject::Create("B")->AddComponent<HookRecorder>(hooks, "b")->SetEnabled(false);
  int lowMemory = 0;
  Application::EventOnLowMemory().Add(this, [&lowMemory] { ++lowMemory; });
  hooks.clear();
  Runtime().SetApplicationPaused(true);
  Runtime().SetApplicationPaused(true);  // no change, no call
  EXPECT_TRUE(Application::IsPaused());
  Runtime().SetApplicationPaused(false);
  Runtime().SetApplicationFocused(false);
  EXPECT_FALSE(Application::IsFocused());
  Runtime().RaiseLowMemory();
  // The application starts out focused, so taking the focus away gives a single "blur". The
  // recorder has no hook for low memory, which is why that is counted through the event.
  EXPECT_THAT(hooks, ElementsAre("a.pause", "a.resume", "a.blur"));
  EXPECT_EQ(lowMemory, 1);
}

TEST_F(ApplicationTest, TheBackKeyIsDownForExactlyOneFrame) {
  std::vector<int64_t> downFrames;
  struct Watcher : Engine::Component {
    std::vector<int64_t>* frames = nullptr;
    void OnUpdate() override {
      if (Application::BackKeyDown()) frames->push_back(Engine::Time::FrameCount());
    }
  };
  SceneObject::Create("W")->AddComponent<Watcher>()->frames = &downFrames;
  Frame();
  Runtime().PressBackKey();
  // A press is held back until the next frame begins, so it does not show yet between frames.
  EXPECT_FALSE(Application::BackKeyDown());
  Frames(3);
  // Frame 1 runs before the press, frame 2 sees the key down, and frames 3 and 4 see it up again,
  // so only 2 is recorded.
  EXPECT_THAT(downFrames, ElementsAre(2));
}

TEST_F(ApplicationTest, OnlyOneRuntimeRunsAtATime) {
  Engine::ManualClock clock;
  EXPECT_THROW(Engine::Runtime second(clock), Orvane::InvalidOperationException);
  // The failed construction must leave the running runtime in place as the current one.
  EXPECT_EQ(&Engine::Runtime::Current(), &Runtime());
}

TEST_F(ApplicationTest, TheLogReachesListenersWithLevelAndCategory) {
  LogCapture log;
  Engine::Log::Write(Engine::LogLevel::Critical, "Net", "socket closed");
  // 9 is not a level of the enumeration; the entry is still delivered, with its level turned into
  // None.
  Engine::Log::Write(static_cast<Engine::LogLevel>(9), "Net", "odd level");
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].level, Engine::LogLevel::Critical);
  EXPECT_EQ(log.Entries()[0].category, "Net");
  EXPECT_EQ(log.Entries()[0].message, "socket closed");
  EXPECT_EQ(log.Entries()[1].level, Engine::LogLevel::None);
}

TEST_F(ApplicationTest, TheConsoleShowsTheEntriesFromItsLevelUpAndTheListenersGetThemAll) {
  using Engine::LogLevel;
  const struct {
    const char* name;
    LogLevel console;
    bool debugShown;
    bool errorShown;
    // None is a special case at both ends. An entry at None passes every other threshold, even
    // Error, yet a console set to None shows nothing at all, not even that entry.
    bool noneShown;
  } cases[] = {
      {"every entry by default", LogLevel::Trace, true, true, true},
      {"from warnings up", LogLevel::Warning, false, true, true},
      {"errors and above", LogLevel::Error, false, true, true},
      {"nothing at None", LogLevel::None, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the count of three below covers this case's entries only.
    LogCapture log;
    Engine::Log::SetConsoleLevel(c.console);
    ::testing::internal::CaptureStderr();
    Engine::Log::Write(LogLevel::Debug, "Test", "a debug entry");
    Engine::Log::Write(LogLevel::Error, "Test", "an error entry");
    Engine::Log::Write(LogLevel::None, "Test", "an entry at none");
    // Flushed before the capture ends, so that text still waiting to be written is part of what
    // the checks search.
    Engine::Log::Flush();
    const std::string console = ::testing::internal::GetCapturedStderr();
    // The level is shared by the whole process, so it goes back to the default before the next
    // case or test writes to the log.
    Engine::Log::SetConsoleLevel(LogLevel::Trace);
    EXPECT_EQ(console.find("a debug entry") != std::string::npos, c.debugShown) << console;
    EXPECT_EQ(console.find("an error entry") != std::string::npos, c.errorShown) << console;
    EXPECT_EQ(console.find("an entry at none") != std::string::npos, c.noneShown) << console;
    EXPECT_EQ(log.Entries().size(), 3u);
  }
}

}  // namespace
}  // namespace EngineTest
