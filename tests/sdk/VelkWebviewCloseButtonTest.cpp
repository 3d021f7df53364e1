// The close-button mode the web view is made with. Whether the button is
// hidden is settled by the first use of the web view in a process, so every
// case runs in a child process of its own, which reports the modes its
// views were made with through a pipe.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/DesktopPlatformBridge.h"
#include "engine/Runtime.h"
#include "engine/RuntimeFixture.h"
#include "sdk/VelkWebview.h"

namespace {

using Velk::VelkWebview;

enum class Step { HideButton, Use, NewBridge };

struct CloseButtonCase {
  const char* name;
  std::vector<Step> steps;
  // Compared with the child's whole report: "open,open|open" means two views made in mode open,
  // then the tag open.
  const char* modes;  // the mode of every view made, in order, then the tag
};

// Runs the steps on the desktop's bridges; "<mode>,<mode>,...|<closeBtnTag>".
std::string Run(const std::vector<Step>& steps) {
  // Declared before the runtime, so it is destroyed after it and the data folder outlasts the run.
  const EngineTest::TemporaryDataHome dataHome;
  Engine::ManualClock clock;
  Engine::Runtime runtime(clock);
  // Keeps the replaced bridges alive as well, because their views are read after the last step.
  std::vector<std::shared_ptr<Engine::DesktopPlatformBridge>> bridges{
      std::make_shared<Engine::DesktopPlatformBridge>()};
  Engine::PlatformBridge::Install(bridges.back());
  for (const Step step : steps) {
    switch (step) {
      case Step::HideButton:
        VelkWebview::setCloseButtonHideBeforeInit();
        break;
      case Step::Use:
        VelkWebview::Inst().Show();
        break;
      case Step::NewBridge:
        bridges.push_back(std::make_shared<Engine::DesktopPlatformBridge>());
        Engine::PlatformBridge::Install(bridges.back());
        break;
    }
  }
  std::string modes;
  for (const auto& bridge : bridges) {
    const auto& view = bridge->Webview().Embedded();
    // Adds the mode once for each time the view was made, so a view made twice on one bridge would
    // show up as an extra entry.
    for (int i = 0; i < view.makes; ++i) modes += (modes.empty() ? "" : ",") + view.closeButtonMode;
  }
  Engine::PlatformBridge::Install(nullptr);
  return modes + "|" + VelkWebview::closeBtnTag();
}

// Returns the child's report, or a text that matches no expected value when the pipe, the fork or
// the child fails, so the comparison in the test reports the failure.
std::string RunInChild(const std::vector<Step>& steps) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string result = Run(steps);
    const ssize_t written = write(pipeEnds[1], result.data(), result.size());
    // _exit leaves without the exit handlers and stream buffers copied from the parent, so the
    // child does not repeat the test program's output. A short or failed write becomes status 1.
    _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  // read returns 0 only once all write ends are closed; with this one left open the loop below
  // would wait forever.
  close(pipeEnds[1]);
  std::string result;
  char buffer[256];
  ssize_t got = 0;
  // Reads until end of file and starts again when a signal interrupts the call.
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) result.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A crash counts as a failure too, and the part of the report that arrived is kept for the
  // message.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + result;
  return result;
}

// The first Use settles the mode for the process. In Use, HideButton, NewBridge, Use the call
// comes too late, so even the view of the second bridge is "open". Two uses on one bridge still
// make one view.
const CloseButtonCase kCases[] = {
    {"NeverCalledShowsTheButton", {Step::Use}, "open|open"},
    {"CalledBeforeTheFirstUseHidesIt", {Step::HideButton, Step::Use}, "close|close"},
    {"CalledTwiceBeforeTheFirstUse", {Step::HideButton, Step::HideButton, Step::Use}, "close|close"},
    {"CalledAfterTheViewExistsChangesNothing", {Step::Use, Step::HideButton, Step::Use}, "open|open"},
    {"CalledAfterwardsChangesNothingOnANewBridge", {Step::Use, Step::HideButton, Step::NewBridge, Step::Use},
     "open,open|open"},
    {"CalledBeforeHoldsOnANewBridge", {Step::HideButton, Step::Use, Step::NewBridge, Step::Use}, "close,close|close"},
    {"OneViewPerBridge", {Step::Use, Step::Use, Step::NewBridge, Step::Use, Step::Use}, "open,open|open"},
};

class VelkWebviewCloseButtonTest : public ::testing::TestWithParam<CloseButtonCase> {};

TEST_P(VelkWebviewCloseButtonTest, MakesTheViewWithTheModeOfTheFirstUse) {
  const CloseButtonCase& c = GetParam();
  EXPECT_EQ(RunInChild(c.steps), c.modes);
}

INSTANTIATE_TEST_SUITE_P(Cases, VelkWebviewCloseButtonTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
