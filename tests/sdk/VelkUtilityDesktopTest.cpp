// The device facts of this machine, through the desktop bridge.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "engine/DesktopPlatformBridge.h"
#include "engine/PlatformBridge.h"
#include "engine/Preferences.h"
#include "engine/RuntimeFixture.h"
#include "sdk/VelkUtility.h"

namespace {

using Velk::VelkUtility;
using Tool = Velk::VelkUtility::AndroidTool;

// Puts a desktop bridge in place of the installed one for each test. desktop_ stays at hand so
// that a test can read what the bridge recorded.
class VelkUtilityDesktopTest : public EngineTest::RuntimeFixture {
 protected:
  VelkUtilityDesktopTest()
      : desktop_(std::make_shared<Engine::DesktopPlatformBridge>()), previous_(Engine::PlatformBridge::Install(desktop_)) {}
  // This body runs before the base fixture is destroyed, so the earlier bridge is back in place
  // when the base takes its own state down.
  ~VelkUtilityDesktopTest() override { Engine::PlatformBridge::Install(previous_); }

  // A new run of the program on the same data folder.
  void Restart() {
    // make_unique on the next line builds the new Runtime before the assignment drops the old
    // pointer, so the old run has to be ended first.
    EndRun();
    runtime_ = std::make_unique<Engine::Runtime>(clock_);
  }

  // The order of these two members matters: the constructor's initializers run in declaration
  // order, and Install(desktop_) needs desktop_ to be made already.
  std::shared_ptr<Engine::DesktopPlatformBridge> desktop_;
  std::shared_ptr<Engine::PlatformBridge> previous_;
};

TEST_F(VelkUtilityDesktopTest, ReportsTheFactsOfThisMachine) {
  const std::set<std::string> networks = {"Wifi", "Lan", "2G", "3G", "4G", "Unknown"};
  const std::string network = VelkUtility::Network();
  EXPECT_TRUE(networks.count(network) == 1) << network;
  // Numbers are turned into text so that one loop can check and print them all. The network is the
  // value checked above, not a second reading.
  const std::pair<const char*, std::string> facts[] = {
      {"MacIDFV", VelkUtility::MacIDFV()},
      {"DeviceId", VelkUtility::DeviceId()},
      {"DeviceModel", VelkUtility::DeviceModel()},
      {"Language", VelkUtility::Language()},
      {"Network", network},
      {"SysVer", std::to_string(VelkUtility::SysVer())},
      {"OperatingSystem", Engine::PlatformBridge::Current().OperatingSystem()},
      {"VersionName", Tool::getVersionName()},
      {"VersionCode", std::to_string(Tool::getVersionCode())},
      {"APINumber", Tool::GetAPINumber()},
      {"Activity", VelkUtility::PlexaActivity()},
  };
  for (const auto& [name, value] : facts) {
    EXPECT_FALSE(value.empty()) << name;
    std::printf("  %-16s %s\n", name, value.c_str());
  }
  EXPECT_EQ(Tool::getVersionName(), "0.1.0");
  EXPECT_EQ(Tool::getVersionCode(), 100);
}

TEST_F(VelkUtilityDesktopTest, MacIdfvIsTheInstallationsIdentifierAndSurvivesARestart) {
  const std::string first = VelkUtility::MacIDFV();
  // 32 lower-case hexadecimal digits, which is 128 bits written without separators.
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  EXPECT_EQ(Engine::Preferences::GetString(Engine::DesktopPlatformBridge::kIdentifierKey), first);
  EXPECT_EQ(VelkUtility::DeviceId(), first) << "no telephony id: the same identifier";
  Restart();
  EXPECT_EQ(VelkUtility::MacIDFV(), first);
}

TEST_F(VelkUtilityDesktopTest, AnotherInstallationHasAnotherIdentifier) {
  const std::string first = VelkUtility::MacIDFV();
  // The first run ends before the data folder changes under it. The EndRun at the bottom likewise
  // ends the second run before otherInstallation is destroyed on leaving the test.
  EndRun();
  EngineTest::TemporaryDataHome otherInstallation;
  runtime_ = std::make_unique<Engine::Runtime>(clock_);
  EXPECT_NE(VelkUtility::MacIDFV(), first);
  EndRun();
}

TEST_F(VelkUtilityDesktopTest, VelkPatchIsRecordedAndWarnedAndStartsNothing) {
  EngineTest::LogCapture log;
  Tool::VelkPatch("http://127.0.0.1:1/update.apk", "new tables", true);
  ASSERT_EQ(desktop_->PatchRequests().size(), 1u);
  EXPECT_EQ(desktop_->PatchRequests()[0].url, "http://127.0.0.1:1/update.apk");
  EXPECT_EQ(desktop_->PatchRequests()[0].message, "new tables");
  EXPECT_TRUE(desktop_->PatchRequests()[0].isHotPatchApk);
  // Exactly one entry: the warning is the whole log of the call.
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, Engine::LogLevel::Warning);
  EXPECT_NE(log.Entries()[0].message.find("downloads and installs nothing"), std::string::npos);
}

TEST_F(VelkUtilityDesktopTest, TheBadgeNumberIsKept) {
  VelkUtility::SetIconCount(4);
  EXPECT_EQ(desktop_->BadgeNumber(), 4);
}

}  // namespace
