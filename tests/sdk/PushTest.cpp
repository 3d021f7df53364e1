// Push registration: the topic texts handed to the plug-in, the plug-in's
// results as they arrive on "VelkObject", the portal service that does
// nothing, and a registration through the desktop plug-in that reaches the
// local server with the device description.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpClientFixture.h"
#include "engine/DesktopPlatformBridge.h"
#include "engine/Preferences.h"
#include "engine/RuntimeFixture.h"
#include "platformserver/PushDeviceStore.h"
#include "sdk/GCM.h"
#include "sdk/GCMPush.h"
#include "sdk/PemmoraPush.h"
#include "sdk/VelkUtility.h"
#include "support/ScriptedPlatformBridge.h"

namespace {

using Velk::VelkClient;
using Json = Velk::Wire::Json;
using TestSupport::ScriptedPlatformBridge;

// A runtime with a scripted bridge whose push plug-in is present.
class PushTest : public EngineTest::RuntimeFixture {
 protected:
  // The scripted bridge is installed and given its first answers before the push service is
  // touched. Both subscriptions are made under this fixture's address as the key.
  PushTest() : bridge_(std::make_shared<ScriptedPlatformBridge>()) {
    previous_ = Engine::PlatformBridge::Install(bridge_);
    bridge_->Answer("GCMPlugin.getInst", "");
    bridge_->AnswerNothing("GCMPlugin.unSubscribe");
    VelkClient::GCMPush::Inst();  // subscribed to the plug-in's events
    VelkClient::GCM::InitCBEvent.Add(this, [this](const std::string& r) { initEvents_.push_back(r); });
    VelkClient::GCM::RegisterCBEvent.Add(this, [this](const std::string& r) { registerEvents_.push_back(r); });
  }
  // The events are static and outlive the fixture, so handlers left behind would write into
  // destroyed vectors. The keys must match those used in the constructor.
  ~PushTest() override {
    VelkClient::GCM::InitCBEvent.Remove(this);
    VelkClient::GCM::RegisterCBEvent.Remove(this);
    Engine::PlatformBridge::Install(previous_);
  }

  // The record entries of the plug-in call.
  std::vector<std::string> CallsOf(const std::string& call) const {
    std::vector<std::string> found;
    for (const std::string& entry : bridge_->Record()) {
      if (entry.rfind(call + "(", 0) == 0) found.push_back(entry);
    }
    return found;
  }

  std::shared_ptr<ScriptedPlatformBridge> bridge_;
  std::shared_ptr<Engine::PlatformBridge> previous_;
  EngineTest::LogCapture log_;
  std::vector<std::string> initEvents_;
  std::vector<std::string> registerEvents_;
};

// The caller's own vector is changed as well, not just the list the service keeps.
TEST_F(PushTest, SetTopicsAppendsAllToTheServiceAndTheCallersList) {
  std::vector<std::string> topics = {"a", "b"};
  VelkClient::GCMPush::Inst().setTopics(topics);
  EXPECT_EQ(VelkClient::GCMPush::Inst().getTopics(), (std::vector<std::string>{"a", "b", "all"}));
  EXPECT_EQ(topics, (std::vector<std::string>{"a", "b", "all"}));
}

struct JoinCase {
  const char* name;
  std::vector<std::string> topics;
  const char* init;
  const char* unsubscribe;
};

// The two calls join differently: initGCM gets commas between the topics, unSubscribe gets one
// after each topic. So {"", "x"} becomes ",x" for the first and ",x," for the second, while an
// empty list gives empty text in both.
const JoinCase kJoinCases[] = {
    {"ThreeTopics", {"a", "b", "all"}, "a,b,all", "a,b,all,"},
    {"OneTopic", {"all"}, "all", "all,"},
    {"NoTopics", {}, "", ""},
    {"EmptyTopicKept", {"", "x"}, ",x", ",x,"},
};

class PushJoinTest : public PushTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(PushJoinTest, JoinsTheTopicsAsThePluginReadsThem) {
  const JoinCase& c = GetParam();
  bridge_->AnswerNothing("GCMPlugin.initGCM");
  VelkClient::GCM::Inst().Init("sender-1", c.topics);
  VelkClient::GCM::Inst().unsubscribe("tok", c.topics);
  // Comparing whole lists also checks that each plug-in method was called exactly once.
  EXPECT_EQ(CallsOf("GCMPlugin.initGCM"),
            (std::vector<std::string>{"GCMPlugin.initGCM(sender-1, " + std::string(c.init) + ")"}));
  EXPECT_EQ(CallsOf("GCMPlugin.unSubscribe"),
            (std::vector<std::string>{"GCMPlugin.unSubscribe(tok, " + std::string(c.unsubscribe) + ")"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PushJoinTest, ::testing::ValuesIn(kJoinCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The plug-in's results, delivered to "VelkObject" on the next frame. The
// service starts from a known state: inited, token "old".
struct ResultCase {
  const char* name;
  const char* call;  // "init" or "register"
  const char* result;
  bool inited;
  const char* token;
  // How many times the event for this kind of call is raised by the result.
  int events;
  // Whether a log line saying "is not a JSON object" is expected.
  bool errorLine;
};

// A failed init turns inited off, while a failed register leaves both inited and the old token
// alone. Code 0 without a token still counts as success, so the token becomes empty and the event
// is raised. A missing code or the text "0" is a plain failure with no log line; "[0]" is valid
// JSON but not an object, so it is logged.
const ResultCase kResultCases[] = {
    {"InitCodeZero", "init", R"({"code":0})", true, "old", 1, false},
    {"InitCodeOne", "init", R"({"code":1})", false, "old", 0, false},
    {"InitNoCode", "init", R"({"data":{}})", false, "old", 0, false},
    {"InitCodeAsText", "init", R"({"code":"0"})", false, "old", 0, false},
    {"InitNotJson", "init", "initialised!", false, "old", 0, true},
    {"InitNotAnObject", "init", "[0]", false, "old", 0, true},
    {"RegisterCodeZero", "register", R"({"code":0,"data":{"token":"t-new"}})", true, "t-new", 1, false},
    {"RegisterCodeZeroWithoutToken", "register", R"({"code":0,"data":{}})", true, "", 1, false},
    {"RegisterCodeTwo", "register", R"({"code":2,"data":{"token":"t-bad"}})", true, "old", 0, false},
    {"RegisterNotJson", "register", R"({"code":0,"data":{"token":)", true, "old", 0, true},
};

class PushResultTest : public PushTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(PushResultTest, FollowsTheResult) {
  const ResultCase& c = GetParam();
  VelkClient::GCMPush& push = VelkClient::GCMPush::Inst();
  // The known state: an init and a register that succeeded.
  bridge_->Answer("GCMPlugin.initGCM", R"({"code":0})");
  bridge_->Answer("GCMPlugin.register", R"({"code":0,"data":{"token":"old"}})");
  push.initPushService();
  push.registerAndGetToken();
  Frames(2);
  ASSERT_TRUE(VelkClient::GCM::Inst().Inited());
  ASSERT_EQ(push.getToken(), "old");
  // Removes the events raised while the known state was set up, so the counts below belong to the
  // case's result alone.
  initEvents_.clear();
  registerEvents_.clear();
  // Marks the current end of the log. The search below starts here, so lines from the set-up
  // cannot count for the case.
  const std::size_t errorsBefore = log_.Entries().size();

  const bool init = std::string(c.call) == "init";
  // Replaces the successful answer for just the call under test, and the other keeps its earlier
  // script.
  bridge_->Answer(init ? "GCMPlugin.initGCM" : "GCMPlugin.register", c.result);
  if (init) {
    push.initPushService();
  } else {
    push.registerAndGetToken();
  }
  EXPECT_TRUE(init ? initEvents_.empty() : registerEvents_.empty()) << "a result is taken on a later frame";
  Frames(2);
  EXPECT_EQ(VelkClient::GCM::Inst().Inited(), c.inited);
  EXPECT_EQ(push.getToken(), c.token);
  // Only the event that belongs to the call under test is counted.
  EXPECT_EQ(static_cast<int>(init ? initEvents_.size() : registerEvents_.size()), c.events);
  bool errorLine = false;
  for (std::size_t i = errorsBefore; i < log_.Entries().size(); ++i) {
    if (log_.Entries()[i].message.find("is not a JSON object") != std::string::npos) errorLine = true;
  }
  EXPECT_EQ(errorLine, c.errorLine);
}

INSTANTIATE_TEST_SUITE_P(Cases, PushResultTest, ::testing::ValuesIn(kResultCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PushTest, LateResultArrivesWhenTheTestReleasesIt) {
  VelkClient::GCMPush& push = VelkClient::GCMPush::Inst();
  bridge_->Hold("GCMPlugin.register", R"({"code":0,"data":{"token":"t-late"}})");
  push.registerAndGetToken();
  Frames(5);
  // The service may still carry a token from an earlier test, so the check is that the new one is
  // absent, not that the token is empty.
  EXPECT_NE(push.getToken(), "t-late");
  EXPECT_NE(push.getPushDeviceInfo()["token"], "t-late") << "a description taken before the result";
  bridge_->ReleaseHeld();
  Frames(2);
  EXPECT_EQ(push.getToken(), "t-late");
  // A description is built from the token held at the time of the call, so it has to be fetched
  // again once a late result has arrived.
  EXPECT_EQ(push.getPushDeviceInfo()["token"], "t-late");
}

TEST_F(PushTest, ResultThatNeverComesChangesNothing) {
  VelkClient::GCMPush& push = VelkClient::GCMPush::Inst();
  bridge_->Answer("GCMPlugin.register", R"({"code":0,"data":{"token":"t-before"}})");
  push.registerAndGetToken();
  Frames(2);
  bridge_->AnswerNothing("GCMPlugin.register");
  push.registerAndGetToken();
  Frames(30);
  EXPECT_EQ(push.getToken(), "t-before");
  // The count of two shows that the second registration did reach the plug-in, so the unchanged
  // token comes from the missing result and not from a skipped call.
  EXPECT_EQ(bridge_->Calls("GCMPlugin.register"), 2);
}

// The failure reaches the caller as an exception instead of a result event. The second call throws
// as well, so the first failure does not leave the service looking usable.
TEST_F(PushTest, MissingPluginClassSurfacesFromTheFirstCall) {
  bridge_->LackPushPlugin();
  EXPECT_THROW(VelkClient::GCM::Inst().Init("sender", {"all"}), Engine::PlatformCallError);
  EXPECT_THROW(VelkClient::GCM::Inst().Register(), Engine::PlatformCallError);
}

TEST_F(PushTest, PluginInstanceIsAskedForOncePerBridge) {
  bridge_->AnswerNothing("GCMPlugin.initGCM");
  bridge_->AnswerNothing("GCMPlugin.register");
  VelkClient::GCM::Inst().Init("s", {"all"});
  VelkClient::GCM::Inst().Register();
  VelkClient::GCM::Inst().unsubscribe("t", {"all"});
  // Three different calls share one instance. Each test installs its own bridge, so a count of one
  // rather than zero also shows that no instance is carried over from an earlier bridge.
  EXPECT_EQ(bridge_->Calls("GCMPlugin.getInst"), 1);
}

TEST_F(PushTest, MessageIsPassedOnUnread) {
  std::vector<std::string> messages;
  // The address of the local vector is the subscriber's key, so the same address removes the
  // handler before the vector goes out of scope.
  VelkClient::GCM::OnMessageCBEvent.Add(&messages, [&](const std::string& m) { messages.push_back(m); });
  bridge_->AnswerNothing("GCMPlugin.initGCM");
  VelkClient::GCM::Inst().Init("s", {"all"});  // puts the monitor on the root object
  // Delivery takes a frame, so the handler stays subscribed until the frames below have run. The
  // text is not JSON on purpose: init and register results have to parse, a message does not.
  Engine::PlatformBridge::SendMessage("VelkObject", "GCMOnMessage", "not even JSON");
  Frames(2);
  VelkClient::GCM::OnMessageCBEvent.Remove(&messages);
  EXPECT_EQ(messages, (std::vector<std::string>{"not even JSON"}));
}

TEST_F(PushTest, GcmDeviceDescription) {
  VelkClient::GCMPush& push = VelkClient::GCMPush::Inst();
  push.setTopics(std::vector<std::string>{"news"});
  const Json info = push.getPushDeviceInfo();
  EXPECT_EQ(info["device_id"], Velk::VelkUtility::DeviceId());
  EXPECT_EQ(info["push_type"], "gcm");
  EXPECT_EQ(info["topic"], (Json{"news", "all"}));
  EXPECT_EQ(info["token"], push.getToken());
  // The four keys checked above are the whole description, so an added field fails here.
  EXPECT_EQ(info.size(), 4u);
}

TEST_F(PushTest, PortalServiceDoesNothingAndStaysUninitialised) {
  VelkClient::PemmoraPush& push = VelkClient::PemmoraPush::Inst();
  push.initPushService();
  push.registerAndGetToken();
  // The handler is accepted and kept but must not be called. It would fail the test from inside.
  push.SetMessageCallbcak([](const Json&) { FAIL() << "never called"; });
  Frames(5);
  EXPECT_FALSE(push.getInitStatus());
  EXPECT_EQ(bridge_->Calls("GCMPlugin.initGCM"), 0);
  // A lower bound, because handlers added to the shared service by other tests may still be there.
  EXPECT_GE(push.MessageHandlers(), 1u);
  const Json info = push.getPushDeviceInfo();
  EXPECT_EQ(info["push_type"], "fcm");
  // This description has a language field, left empty here, which the GCM description lacks.
  EXPECT_EQ(info["language"], "");
  EXPECT_EQ(info["token"], "");
  EXPECT_TRUE(info.contains("device_id"));
  EXPECT_TRUE(info.contains("topic"));
}

// The desktop plug-in, the platform client and the local server together.
class DesktopPushTest : public SdkTest::HttpClientFixture {
 protected:
  void SetUp() override {
    SdkTest::HttpClientFixture::SetUp();
    // The real desktop plug-in stands in for the scripted one here, so tokens come from the code
    // that runs on a desktop.
    previous_ = Engine::PlatformBridge::Install(std::make_shared<Engine::DesktopPlatformBridge>());
    devices_ = std::make_unique<PlatformServer::PushDeviceStore>(dataHome_.Path() / "server");
    devices_->Install(*server_);
  }
  void TearDown() override {
    // The log holds no push token, in any form.
    const std::string token = VelkClient::GCMPush::Inst().getToken();
    // The guard is needed because searching for empty text succeeds at position 0 of any line, so
    // a test that never got a token would fail on each log entry.
    if (!token.empty()) {
      for (const std::string& form : {token, Velk::Wire::Base64Encode(token)}) {
        for (const auto& entry : log_.Entries()) {
          EXPECT_EQ(entry.message.find(form), std::string::npos) << "a log line carries the push token";
        }
      }
    }
    // The base class is torn down while the desktop bridge is still installed, and only then does
    // the earlier bridge return, the reverse of SetUp.
    SdkTest::HttpClientFixture::TearDown();
    Engine::PlatformBridge::Install(previous_);
  }
  std::shared_ptr<Engine::PlatformBridge> previous_;
  std::unique_ptr<PlatformServer::PushDeviceStore> devices_;
};

TEST_F(DesktopPushTest, RegistrationReachesTheServerWithTheDeviceDescription) {
  LogIn();
  VelkClient::GCMPush& push = VelkClient::GCMPush::Inst();
  push.setTopics(std::vector<std::string>{"news", "events", "sales"});
  push.setGCM("desktop-sender");
  push.initPushService();
  push.registerAndGetToken();
  // The init and register results arrive separately on later frames, so the test waits for both
  // before it reads the token.
  ASSERT_TRUE(PumpUntil([&] { return VelkClient::GCM::Inst().Inited() && !push.getToken().empty(); }));
  const std::string token = push.getToken();
  // The plug-in also keeps the token in the preferences, under its own key.
  EXPECT_EQ(Engine::Preferences::GetString(Engine::DesktopPlatformBridge::kPushTokenKey), token);

  Json info = push.getPushDeviceInfo();
  // The GCM description carries no language, so the caller adds it before sending. The comparison
  // with the stored copy below includes it.
  info["language"] = "English";
  client_.SendCmd("push", "registerDevice", info, Record());
  ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
  ASSERT_EQ(results_[0].status, ResultStatus::Ok);
  // There are two levels of result: Ok says that the command was answered, and the status inside
  // the data is the server's verdict, 0 for a stored device.
  EXPECT_EQ((*results_[0].data)["status"], 0);

  // Looked up by account and device id together, so the device has to be filed under the account
  // that logged in.
  const std::optional<Json> stored = devices_->Description(kAccount, Velk::VelkUtility::DeviceId());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, info);
  EXPECT_EQ((*stored)["token"], token);
  // Three topics were set and the service added "all" as the fourth.
  EXPECT_EQ((*stored)["topic"], (Json{"news", "events", "sales", "all"}));
  EXPECT_EQ((*stored)["push_type"], "gcm");

  // The token is made once per installation: the next registration brings
  // the same one.
  push.registerAndGetToken();
  // Gives the second result time to arrive before the token is compared.
  PumpFrames(3);
  EXPECT_EQ(push.getToken(), token);
}

TEST_F(DesktopPushTest, DescriptionWithoutDeviceIdIsRefused) {
  LogIn();
  client_.SendCmd("push", "registerDevice", Json{{"push_type", "gcm"}}, Record());
  ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
  ASSERT_EQ(results_[0].status, ResultStatus::Ok);
  // The refusal comes as status 1 inside an answer that is itself Ok, so a caller that looks only
  // at the outer status would miss it.
  EXPECT_EQ((*results_[0].data)["status"], 1);
}

}  // namespace
