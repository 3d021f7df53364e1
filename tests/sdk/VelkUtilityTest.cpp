/*
 * Checks VelkUtility and its AndroidTool against a scripted platform bridge, without a device. A
 * test first scripts what a named platform call answers, lacks or fails with, then calls the
 * utility and compares the returned text, the captured log and the calls the bridge recorded. Most
 * of the cases sit in tables that a parameterized test runs one by one, each on a fixture and
 * bridge of its own. Scripting has to come before the call under test, and a later script for the
 * same call replaces the earlier one. The text encoder tests need no runtime and use no fixture.
 */
#include "sdk/VelkUtility.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PlatformBridge.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "support/ScriptedPlatformBridge.h"

namespace {

using TestSupport::ScriptedPlatformBridge;
using Velk::VelkUtility;
using Tool = Velk::VelkUtility::AndroidTool;

// A runtime with a scripted bridge installed for the test's length.
class VelkUtilityTest : public EngineTest::RuntimeFixture {
 protected:
  // Gives the current activity an answer from the start, because other calls go through it. A case
  // that wants it to fail scripts "currentActivity" again, as ActivityFails does.
  VelkUtilityTest() : bridge_(std::make_shared<ScriptedPlatformBridge>()) {
    previous_ = Engine::PlatformBridge::Install(bridge_);
    bridge_->Answer("currentActivity", "activity");
  }
  ~VelkUtilityTest() override { Engine::PlatformBridge::Install(previous_); }

  std::shared_ptr<ScriptedPlatformBridge> bridge_;
  std::shared_ptr<Engine::PlatformBridge> previous_;
};

// ---- network and generation ----------------------------------------------------

struct NetworkCase {
  // Becomes the suffix of the test's name in the suites below, so it has to be unique within its
  // table and made of letters and digits.
  const char* name;
  std::function<void(ScriptedPlatformBridge&)> script;
  std::string network;
};

// Scripts a live connection of the given type along with phone network type 13, which maps to 4G.
// The phone answer is there for Wifi and Lan too, so those cases show that it is ignored: type 1
// gives "Wifi", not "4G".
void Connected(ScriptedPlatformBridge& b, int32_t type) {
  b.AnswerNetwork(true, type);
  b.Answer("getNetworkType", "13");
}

// Connection types 0, 2, 5 and 6 hand over to the phone's generation, 1 and 9 have names of their
// own, and 7, 8 and 17 give "Unknown". Without a connection the type does not count: type 1 is
// "Unknown" when not connected. Failures also end as "Unknown" here.
const NetworkCase kNetworks[] = {
    {"Wifi", [](auto& b) { Connected(b, 1); }, "Wifi"},
    {"Lan", [](auto& b) { Connected(b, 9); }, "Lan"},
    {"Mobile0ReportsTheGeneration", [](auto& b) { Connected(b, 0); }, "4G"},
    {"Mobile2ReportsTheGeneration", [](auto& b) { Connected(b, 2); }, "4G"},
    {"Mobile5ReportsTheGeneration", [](auto& b) { Connected(b, 5); }, "4G"},
    {"Mobile6ReportsTheGeneration", [](auto& b) { Connected(b, 6); }, "4G"},
    {"Type7IsUnknown", [](auto& b) { Connected(b, 7); }, "Unknown"},
    {"Type8IsUnknown", [](auto& b) { Connected(b, 8); }, "Unknown"},
    {"Type17IsUnknown", [](auto& b) { Connected(b, 17); }, "Unknown"},
    {"NotConnectedWifi", [](auto& b) { b.AnswerNetwork(false, 1); }, "Unknown"},
    {"NotConnectedMobile", [](auto& b) { b.AnswerNetwork(false, 6); }, "Unknown"},
    {"NoNetworkInfo", [](auto& b) { b.AnswerNothing("getActiveNetworkInfo"); }, "Unknown"},
    {"ConnectivityFails", [](auto& b) { b.Fail("getActiveNetworkInfo", "no service"); }, "Unknown"},
    {"ActivityFails", [](auto& b) { b.Fail("currentActivity", "no activity"); }, "Unknown"},
    {"MobileWithoutPhoneService",
     [](auto& b) {
       // Scripted by hand because Connected would give getNetworkType an answer.
       b.AnswerNetwork(true, 3);
       b.AnswerNothing("getNetworkType");
     },
     "Unknown"},
    {"MobileWhosePhoneServiceFails",
     [](auto& b) {
       // Network() turns this failure into "Unknown", while TelephonyNetwork() called directly
       // lets the same failure through, as TelephonyNetworkRaises in kFailures shows.
       b.AnswerNetwork(true, 3);
       b.Fail("getNetworkType", "denied");
     },
     "Unknown"},
};

class VelkUtilityNetworkTest : public VelkUtilityTest, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(VelkUtilityNetworkTest, MapsTheActiveNetwork) {
  GetParam().script(*bridge_);
  EXPECT_EQ(VelkUtility::Network(), GetParam().network);
}

INSTANTIATE_TEST_SUITE_P(Networks, VelkUtilityNetworkTest, ::testing::ValuesIn(kNetworks),
                         [](const ::testing::TestParamInfo<NetworkCase>& p) { return std::string(p.param.name); });

struct GenerationCase {
  const char* name;
  int32_t type;
  std::string generation;
};

// Types 1, 2, 4, 7 and 11 are 2G, 13 is 4G, and the others from 3 to 15 are 3G. 0, 16 and -1 lie
// just outside the known range on either side and give "Unknown".
const GenerationCase kGenerations[] = {
    {"Zero", 0, "Unknown"}, {"Gprs", 1, "2G"},   {"Edge", 2, "2G"},   {"Umts", 3, "3G"},  {"Cdma", 4, "2G"},
    {"Evdo0", 5, "3G"},     {"EvdoA", 6, "3G"},  {"OneX", 7, "2G"},   {"Hsdpa", 8, "3G"}, {"Hsupa", 9, "3G"},
    {"Hspa", 10, "3G"},     {"Iden", 11, "2G"},  {"EvdoB", 12, "3G"}, {"Lte", 13, "4G"},  {"Ehrpd", 14, "3G"},
    {"HspaPlus", 15, "3G"}, {"Sixteen", 16, "Unknown"}, {"Negative", -1, "Unknown"},
};

class VelkUtilityGenerationTest : public VelkUtilityTest, public ::testing::WithParamInterface<GenerationCase> {};

TEST_P(VelkUtilityGenerationTest, MapsThePhoneNetworkType) {
  bridge_->Answer("getNetworkType", std::to_string(GetParam().type));
  EXPECT_EQ(VelkUtility::TelephonyNetwork(), GetParam().generation);
}

INSTANTIATE_TEST_SUITE_P(Generations, VelkUtilityGenerationTest, ::testing::ValuesIn(kGenerations),
                         [](const ::testing::TestParamInfo<GenerationCase>& p) { return std::string(p.param.name); });

TEST_F(VelkUtilityTest, NoPhoneServiceIsAnUnknownGeneration) {
  // An absent answer is not a failure: it gives "Unknown" here, whereas a failing getNetworkType
  // raises PlatformCallError.
  bridge_->AnswerNothing("getNetworkType");
  EXPECT_EQ(VelkUtility::TelephonyNetwork(), "Unknown");
}

// ---- identifiers and facts -----------------------------------------------------

struct IdentifierCase {
  const char* name;
  std::function<void(ScriptedPlatformBridge&)> script;
  std::string mac;
  std::string error;  // the error line logged, or empty
};

// An empty address falls back without a log line, while a failure, a missing method and a missing
// activity each log their reason. In the last case the lone byte FF is not valid UTF-8 and becomes
// EF BF BD, the replacement character U+FFFD, with "ab" kept.
const IdentifierCase kMacs[] = {
    {"TheActivityAnswers", [](auto& b) { b.Answer("getWLANMACAddress", "02:00:5e:10:00:01"); }, "02:00:5e:10:00:01",
     ""},
    {"EmptyGivesTheEngineIdentifier", [](auto& b) { b.Answer("getWLANMACAddress", ""); }, "engine-unique-id", ""},
    {"FailureIsLoggedAndGivesTheEngineIdentifier", [](auto& b) { b.Fail("getWLANMACAddress", "denied"); },
     "engine-unique-id", "[VelkDebug.Error] VelkUtility.MacIDFV: denied"},
    {"MissingMethodIsLoggedAndGivesTheEngineIdentifier", [](auto& b) { b.Lack("getWLANMACAddress"); },
     "engine-unique-id", "[VelkDebug.Error] VelkUtility.MacIDFV: no method getWLANMACAddress"},
    {"MissingActivityIsLoggedAndGivesTheEngineIdentifier", [](auto& b) { b.Fail("currentActivity", "gone"); },
     "engine-unique-id", "[VelkDebug.Error] VelkUtility.MacIDFV: gone"},
    {"IllFormedTextIsMadeUtf8", [](auto& b) { b.Answer("getWLANMACAddress", "ab\xFF"); }, "ab\xEF\xBF\xBD", ""},
};

class VelkUtilityMacTest : public VelkUtilityTest, public ::testing::WithParamInterface<IdentifierCase> {};

TEST_P(VelkUtilityMacTest, AnswersTheActivityOrFallsBack) {
  const IdentifierCase& c = GetParam();
  c.script(*bridge_);
  // Capturing starts after the scripting, right before the call, so the entries belong to MacIDFV
  // alone.
  EngineTest::LogCapture log;
  EXPECT_EQ(VelkUtility::MacIDFV(), c.mac);
  // No expected error means that nothing at all may be logged, not just that one line is absent.
  if (c.error.empty()) {
    EXPECT_TRUE(log.Entries().empty());
  } else {
    EXPECT_EQ(log.Count(c.error), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Macs, VelkUtilityMacTest, ::testing::ValuesIn(kMacs),
                         [](const ::testing::TestParamInfo<IdentifierCase>& p) { return std::string(p.param.name); });

// Has no error field, unlike IdentifierCase: DeviceId falls back without logging, and the test
// demands an empty log for each case.
struct DeviceIdCase {
  const char* name;
  std::function<void(ScriptedPlatformBridge&)> script;
  std::string id;
};

const DeviceIdCase kDeviceIds[] = {
    {"TheTelephonyIdWhenThere", [](auto& b) { b.Answer("getDeviceId", "356938035643809"); }, "356938035643809"},
    {"EmptyGivesTheEngineIdentifier", [](auto& b) { b.Answer("getDeviceId", ""); }, "engine-unique-id"},
    {"FailureGivesTheEngineIdentifier", [](auto& b) { b.Fail("getDeviceId", "denied"); }, "engine-unique-id"},
    {"MissingClassGivesTheEngineIdentifier", [](auto& b) { b.Lack("getDeviceId"); }, "engine-unique-id"},
};

class VelkUtilityDeviceIdTest : public VelkUtilityTest, public ::testing::WithParamInterface<DeviceIdCase> {};

TEST_P(VelkUtilityDeviceIdTest, AnswersTheTelephonyIdOrFallsBackSilently) {
  GetParam().script(*bridge_);
  EngineTest::LogCapture log;
  EXPECT_EQ(VelkUtility::DeviceId(), GetParam().id);
  EXPECT_TRUE(log.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(DeviceIds, VelkUtilityDeviceIdTest, ::testing::ValuesIn(kDeviceIds),
                         [](const ::testing::TestParamInfo<DeviceIdCase>& p) { return std::string(p.param.name); });

TEST_F(VelkUtilityTest, TruncatedDeviceIdKeepsTheLastCharacters) {
  bridge_->Answer("getDeviceId", "0123456789");
  // A length beyond the ten characters returns the whole identifier, without padding or an error.
  // 4 returns the end, "6789", not the start.
  EXPECT_EQ(VelkUtility::GetTruncatedDeviceId(15), "0123456789");
  EXPECT_EQ(VelkUtility::GetTruncatedDeviceId(10), "0123456789");
  EXPECT_EQ(VelkUtility::GetTruncatedDeviceId(4), "6789");
  EXPECT_EQ(VelkUtility::GetTruncatedDeviceId(0), "");
  // Nine bytes: "id-" and two characters of three bytes each. A length of 2 gives both characters,
  // six bytes, so the length counts characters and no character is cut apart.
  bridge_->Answer("getDeviceId", "id-\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(VelkUtility::GetTruncatedDeviceId(2), "\xE4\xB8\xAD\xE6\x96\x87") << "whole characters";
}

TEST_F(VelkUtilityTest, TheEngineFactsPassThroughTheEncoder) {
  // C3 opens a two-byte UTF-8 sequence that never gets its second byte, so it is replaced by
  // U+FFFD.
  bridge_->Answer("DeviceModel", "Model \xC3");
  bridge_->Answer("SystemLanguage", "ChineseTraditional");
  EXPECT_EQ(VelkUtility::DeviceModel(), "Model \xEF\xBF\xBD");
  EXPECT_EQ(VelkUtility::Language(), "ChineseTraditional");
}

TEST_F(VelkUtilityTest, MetaDataLosesItsBlanksAndBackslashes) {
  // The doubled backslashes are single ones in the text, so this holds a backslash followed by the
  // letter n, not a line break. Only the backslash and the blanks go; the n stays and completes
  // "channel7".
  bridge_->Answer("getMetaData", " chan\\nel 7\\ ");
  EXPECT_EQ(Tool::getMetaData("CHANNEL"), "channel7");
  EXPECT_EQ(bridge_->Record().back(), "getMetaData(CHANNEL)");
}

// ---- which failures are caught, and which reach the caller ----------------------

struct FailureCase {
  const char* name;
  // The one bridge call that is made to fail; the test gives the others plain answers.
  const char* failingCall;
  std::function<std::string()> run;  // the result as text
  // When true, the test expects a PlatformCallError and returns before it looks at fallback or
  // error, which are therefore left empty.
  bool raised;
  std::string fallback;  // when caught
  std::string error;     // the error line logged when caught, or empty
};

// Pins for each call whether a platform failure reaches the caller. Calls made in two stages have
// a case for each stage, such as getInst and then VelkPatch, or badgeWith and then badgeCount. A
// caught failure with an empty error, as for Network and DeviceId, has to stay silent.
const FailureCase kFailures[] = {
    {"PlexaActivityRaises", "currentActivity", [] { return VelkUtility::PlexaActivity(); }, true, "", ""},
    {"SysVerRaises", "SDK_INT", [] { return std::to_string(VelkUtility::SysVer()); }, true, "", ""},
    {"TelephonyNetworkRaises", "getNetworkType", [] { return VelkUtility::TelephonyNetwork(); }, true, "", ""},
    {"SetIconCountRaisesOnTheBadge", "badgeWith",
     [] {
       // SetIconCount has no result, so the case returns an empty text to fit the type of run.
       VelkUtility::SetIconCount(3);
       return std::string();
     },
     true, "", ""},
    {"SetIconCountRaisesOnTheCount", "badgeCount",
     [] {
       VelkUtility::SetIconCount(3);
       return std::string();
     },
     true, "", ""},
    {"VelkPatchRaises", "VelkPatch",
     [] {
       Tool::VelkPatch("http://example.invalid/p.apk", "fixes", true);
       return std::string();
     },
     true, "", ""},
    {"VelkPatchRaisesWithoutThePlugin", "getInst",
     [] {
       Tool::VelkPatch("http://example.invalid/p.apk", "fixes", true);
       return std::string();
     },
     true, "", ""},
    {"GetclibPostRaises", "GetClibPost", [] { return Tool::GetclibPost(); }, true, "", ""},
    {"GetAPINumberIsCaught", "GetAPINumber", [] { return Tool::GetAPINumber(); }, false, "Unknow",
     "[VelkDebug.Error] Get GetAPINumber fail"},
    {"GetAPINumberWithoutThePluginIsCaught", "getInst", [] { return Tool::GetAPINumber(); }, false, "Unknow",
     "[VelkDebug.Error] Get GetAPINumber fail"},
    {"MetaDataIsCaught", "getMetaData", [] { return Tool::getMetaData("x"); }, false, "Unknown",
     "[VelkDebug.Error] Get MetaData fail: broken"},
    {"VersionCodeIsCaught", "getPackageVersionCode", [] { return std::to_string(Tool::getVersionCode()); }, false,
     "0", "[VelkDebug.Error] Get VersionCode fail: broken"},
    {"VersionNameIsCaught", "getPackageVersionName", [] { return Tool::getVersionName(); }, false, "Unknown",
     "[VelkDebug.Error] Get VersionName fail: broken"},
    {"NetworkIsCaught", "getActiveNetworkInfo", [] { return VelkUtility::Network(); }, false, "Unknown", ""},
    {"DeviceIdIsCaught", "getDeviceId", [] { return VelkUtility::DeviceId(); }, false, "engine-unique-id", ""},
};

class VelkUtilityFailureTest : public VelkUtilityTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VelkUtilityFailureTest, CatchesOrRaisesAsTheCallSays) {
  const FailureCase& c = GetParam();
  // Gives the calls an answer first, so that a case can fail only through the call it names. Fail
  // comes last because it has to replace one of these answers.
  for (const char* call : {"getInst", "badgeWith", "badgeCount", "VelkPatch"}) bridge_->Answer(call, "");
  bridge_->Answer("SDK_INT", "33");
  bridge_->Answer("getNetworkType", "13");
  bridge_->Answer("GetClibPost", "post");
  bridge_->Answer("GetAPINumber", "7");
  bridge_->Fail(c.failingCall, "broken");
  EngineTest::LogCapture log;
  if (c.raised) {
    EXPECT_THROW(c.run(), Engine::PlatformCallError);
    return;
  }
  // Declared outside the macro, since the assignment happens inside EXPECT_NO_THROW and the value
  // is compared after it.
  std::string result;
  EXPECT_NO_THROW(result = c.run());
  EXPECT_EQ(result, c.fallback);
  if (c.error.empty()) {
    EXPECT_TRUE(log.Entries().empty());
  } else {
    EXPECT_EQ(log.Count(c.error), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, VelkUtilityFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

// ---- handles kept, and fresh ones -------------------------------------------------

TEST_F(VelkUtilityTest, TheActivityTheBadgeAndThePluginAreBoundOnce) {
  for (const char* call : {"getInst", "badgeWith", "badgeCount", "VelkPatch", "GetClibPost"}) bridge_->Answer(call, "");
  VelkUtility::PlexaActivity();
  VelkUtility::PlexaActivity();
  VelkUtility::SetIconCount(2);
  VelkUtility::SetIconCount(5);
  Tool::VelkPatch("u", "m", false);
  Tool::VelkPatch("u", "m", true);
  // Two PlexaActivity calls and two SetIconCount calls share one reading of the activity. A count
  // of 1 rather than 0 also shows that a handle bound in an earlier test of the same process is
  // not carried over to this bridge.
  EXPECT_EQ(bridge_->Calls("currentActivity"), 1);
  EXPECT_EQ(bridge_->Calls("badgeWith"), 1);
  // The badge handle is kept, but the number is sent each time: once for 2 and once for 5.
  EXPECT_EQ(bridge_->Calls("badgeCount"), 2);
  EXPECT_EQ(bridge_->Calls("getInst"), 1);
  Tool::GetclibPost();
  Tool::GetclibPost();
  // One from the two VelkPatch calls, which share a kept instance, and two from GetclibPost.
  EXPECT_EQ(bridge_->Calls("getInst"), 3) << "GetclibPost asks for a fresh instance each time";
}

TEST_F(VelkUtilityTest, AFailedActivityReadIsTriedAgain) {
  // A failed read must not be kept as the activity: the second call asks the platform again and
  // gets "main".
  bridge_->Fail("currentActivity", "not yet");
  EXPECT_THROW(VelkUtility::PlexaActivity(), Engine::PlatformCallError);
  bridge_->Answer("currentActivity", "main");
  EXPECT_EQ(VelkUtility::PlexaActivity(), "main");
}

// ---- text encoders ------------------------------------------------------------------

TEST(VelkUtilityTextTest, StringToBytesGivesLittleEndianUtf16) {
  // The length 4 is given because the text holds zero bytes, where a plain literal would end.
  EXPECT_EQ(VelkUtility::StringToBytes("Ab"), std::string("A\0b\0", 4));
  // U+00E9 becomes E9 00. U+1F3B1 lies above FFFF and needs the surrogate pair D83C DFB1, written
  // low byte first as 3C D8 B1 DF, which makes six bytes in all.
  EXPECT_EQ(VelkUtility::StringToBytes("\xC3\xA9\xF0\x9F\x8E\xB1"), std::string("\xE9\0\x3C\xD8\xB1\xDF", 6));
  EXPECT_EQ(VelkUtility::StringToBytes(""), "");
}

TEST(VelkUtilityTextTest, StringToUtf8ReplacesIllFormedBytes) {
  EXPECT_EQ(VelkUtility::StringToUTF8("ok \xE4\xB8\xAD"), "ok \xE4\xB8\xAD");
  // The parenthesis cannot continue the sequence that C3 opens, so only C3 is replaced and the
  // parenthesis is kept.
  EXPECT_EQ(VelkUtility::StringToUTF8("bad \xC3("), "bad \xEF\xBF\xBD(");
}

// ---- routine host ---------------------------------------------------------------------

Engine::Routine CountFrames(int* frames) {
  // Counts one step per frame without end. It writes through the caller's pointer, so the counter
  // has to outlive the last frame that is run.
  for (;;) {
    ++*frames;
    co_await Engine::NextFrame{};
  }
}

TEST_F(VelkUtilityTest, RoutinesRunOnTheUtilityAndSurviveSceneLoads) {
  Engine::SceneManager::RegisterScene("Other", [](Engine::Scene&) {});
  int frames = 0;
  const Engine::RoutineHandle routine = VelkUtility::StartAsync(CountFrames(&frames));
  EXPECT_TRUE(routine.IsRunning());
  Frames(2);
  Engine::SceneManager::LoadScene("Other");
  Frames(3);
  EXPECT_TRUE(routine.IsRunning());
  // The five frames run here and one count beyond them. A routine stopped by the scene load would
  // fall short of 6.
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(VelkUtility::Inst()->GetSceneObject(), Velk::VelkObject::velkObject());
}

}  // namespace
