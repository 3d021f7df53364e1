/*
 * Checks how answers from platform plugins reach scene components, and what the desktop bridge
 * reports about language, network, identifier and storage. SendMessage may be called from another
 * thread; the message waits until the next frame, which looks up the object by name and offers the
 * message to its receivers on the main thread. The installed bridge, the assets path and the
 * environment variables are shared by the whole process, so the tests that change them put the old
 * values back. The language and storage cases are tables, one test to a row.
 */
#include "engine/PlatformBridge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/DesktopPlatformBridge.h"
#include "engine/PlatformMessageReceiver.h"
#include "engine/RuntimeFixture.h"
#include "engine/SystemLanguage.h"

namespace {

using Engine::PlatformBridge;

class Receiver : public Engine::Component, public Engine::PlatformMessageReceiver {
 public:
  explicit Receiver(std::string answers) : answers_(std::move(answers)) {}
  bool OnPlatformMessage(std::string_view method, const std::string& argument) override {
    // False means the message is not for this receiver, so another one on the same object can
    // still take it.
    if (method != answers_) return false;
    received.push_back(std::string(method) + ":" + argument);
    // Once false it stays false, so one delivery on a wrong thread is enough to fail the check.
    onMain = onMain && std::this_thread::get_id() == mainThread;
    return true;
  }
  std::vector<std::string> received;
  bool onMain = true;
  // Initialised when the component is constructed, so it holds the id of the thread that added it,
  // here the test's own.
  const std::thread::id mainThread = std::this_thread::get_id();

 private:
  std::string answers_;
};

class PlatformMessageTest : public EngineTest::RuntimeFixture {};

// Two receivers sit on one object and answer to different methods, so delivery has to go past the
// one that returns false.
TEST_F(PlatformMessageTest, AnAnswerReachesTheNamedObjectsReceiverOnTheMainThread) {
  Engine::SceneObject* object = Engine::SceneObject::Create("Plugins");
  Receiver* push = object->AddComponent<Receiver>("OnPushToken");
  Receiver* login = object->AddComponent<Receiver>("OnLoginResult");
  std::thread plugin([] {
    PlatformBridge::SendMessage("Plugins", "OnLoginResult", "ok");
    PlatformBridge::SendMessage("Plugins", "OnPushToken", "t1");
  });
  // The join makes sure both messages have been sent before the checks, so an empty list means
  // they are waiting and not that the thread was slow.
  plugin.join();
  EXPECT_TRUE(login->received.empty()) << "nothing before the next frame";
  Frame();
  EXPECT_EQ(login->received, (std::vector<std::string>{"OnLoginResult:ok"}));
  EXPECT_EQ(push->received, (std::vector<std::string>{"OnPushToken:t1"}));
  EXPECT_TRUE(login->onMain && push->onMain);
}

TEST_F(PlatformMessageTest, AnswersWithoutAnObjectOrAReceiverAreWarnedAndDropped) {
  Engine::SceneObject* object = Engine::SceneObject::Create("Plugins");
  Receiver* receiver = object->AddComponent<Receiver>("OnA");
  // A disabled receiver counts as no receiver: its message is dropped with the same warning as an
  // unknown method, and is not kept until it is enabled.
  receiver->SetEnabled(false);
  EngineTest::LogCapture log;
  PlatformBridge::SendMessage("Nobody", "OnA", "x");
  PlatformBridge::SendMessage("Plugins", "OnB", "x");
  PlatformBridge::SendMessage("Plugins", "OnA", "disabled");
  Frame();
  EXPECT_TRUE(receiver->received.empty());
  EXPECT_TRUE(log.Contains("\"Nobody\", which does not exist"));
  EXPECT_TRUE(log.Contains("Platform message OnB for the object \"Plugins\", which has no receiver of it."));
  EXPECT_TRUE(log.Contains("Platform message OnA for the object \"Plugins\", which has no receiver of it."));
}

TEST_F(PlatformMessageTest, AnAnswerSentDuringDeliveryWaitsForTheNextFrame) {
  class Chain : public Engine::Component, public Engine::PlatformMessageReceiver {
   public:
    bool OnPlatformMessage(std::string_view method, const std::string& argument) override {
      received.push_back(argument);
      // Sent from inside a delivery. If the same frame also handled messages added meanwhile, "2"
      // would arrive at once, and a receiver that answers each message with another could keep the
      // frame from ending.
      if (argument == "1") PlatformBridge::SendMessage("Chain", std::string(method), "2");
      return true;
    }
    std::vector<std::string> received;
  };
  Chain* chain = Engine::SceneObject::Create("Chain")->AddComponent<Chain>();
  PlatformBridge::SendMessage("Chain", "OnStep", "1");
  Frame();
  EXPECT_EQ(chain->received, (std::vector<std::string>{"1"}));
  Frame();
  EXPECT_EQ(chain->received, (std::vector<std::string>{"1", "2"}));
}

// The generation is compared for being different, not larger, so a caller can use it to notice
// that the bridge was replaced.
TEST(PlatformBridgeInstallTest, InstallReplacesTheBridgeAndChangesTheGeneration) {
  const uint64_t before = PlatformBridge::Generation();
  auto mine = std::make_shared<Engine::DesktopPlatformBridge>();
  // Install hands back the bridge it replaces; it is kept so that it can be installed again at the
  // end.
  std::shared_ptr<PlatformBridge> previous = PlatformBridge::Install(mine);
  EXPECT_EQ(&PlatformBridge::Current(), mine.get());
  EXPECT_NE(PlatformBridge::Generation(), before);
  PlatformBridge::Install(previous);
  EXPECT_NE(&PlatformBridge::Current(), mine.get());
}

struct LocaleCase {
  const char* name;
  const char* locale;
  const char* language;
};

// Encoding and modifier (".UTF-8", "@latin") do not affect the result, nor does letter case
// ("FR_fr"). Chinese is the language that needs more than its code: TW, HK or the script Hant mean
// traditional, while CN or the bare code mean simplified.
const LocaleCase kLocales[] = {
    {"Empty", "", "Unknown"},
    {"CLocale", "C", "English"},
    {"CUtf8", "C.UTF-8", "English"},
    {"Posix", "POSIX", "English"},
    {"BritishEnglish", "en_GB.UTF-8", "English"},
    {"German", "de_AT", "German"},
    {"BrazilianPortuguese", "pt_BR.UTF-8", "Portuguese"},
    {"Taiwan", "zh_TW.UTF-8", "ChineseTraditional"},
    {"HongKong", "zh_HK", "ChineseTraditional"},
    {"HantScript", "zh-Hant-SG", "ChineseTraditional"},
    {"Mainland", "zh_CN.UTF-8", "ChineseSimplified"},
    {"PlainChinese", "zh", "ChineseSimplified"},
    {"NorwegianBokmal", "nb_NO", "Norwegian"},
    {"Serbian", "sr_RS@latin", "SerboCroatian"},
    {"OldHebrewCode", "iw_IL", "Hebrew"},
    {"UnknownCode", "xx_YY", "Unknown"},
    {"UpperCase", "FR_fr", "French"},
};

class SystemLanguageTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(SystemLanguageTest, NamesTheLanguageOfTheLocale) {
  EXPECT_EQ(Engine::SystemLanguageName(Engine::SystemLanguageOfLocale(GetParam().locale)), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(Locales, SystemLanguageTest, ::testing::ValuesIn(kLocales),
                         [](const ::testing::TestParamInfo<LocaleCase>& p) { return std::string(p.param.name); });

TEST(DesktopBridgeTest, AWiredNetworkAndNoHardwareIdentifier) {
  Engine::DesktopPlatformBridge desktop;
  const std::optional<Engine::NetworkInfo> network = desktop.getActiveNetworkInfo();
  ASSERT_TRUE(network.has_value());
  EXPECT_EQ(network->type, 9);
  EXPECT_EQ(desktop.getWLANMACAddress(), "");
  EXPECT_EQ(desktop.getDeviceId(), "");
  EXPECT_FALSE(desktop.getNetworkType().has_value());
}

// No runtime fixture is used here, so the second call must return the identifier made by the first
// and not a new one.
TEST(DesktopBridgeTest, WithoutARuntimeTheIdentifierIsKeptForTheProcess) {
  Engine::DesktopPlatformBridge desktop;
  const std::string id = desktop.DeviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(desktop.DeviceUniqueIdentifier(), id);
}

// The external storage root of the desktop: the user's data home.
struct StorageRootCase {
  const char* name;
  const char* dataHome;  // nullptr: unset
  const char* home;
  std::string root;
};

// A data home counts if it is an absolute path. Otherwise the root is ".local/share" below an
// absolute HOME, and with neither the result is empty.
const StorageRootCase kStorageRoots[] = {
    {"DataHome", "/data/home", "/home/p", "/data/home"},
    {"RelativeDataHomeFallsBackToHome", "data", "/home/p", "/home/p/.local/share"},
    {"UnsetDataHome", nullptr, "/home/p", "/home/p/.local/share"},
    {"NoAbsoluteHome", nullptr, "home", ""},
    {"NeitherSet", nullptr, nullptr, ""},
};

class DesktopStorageRootTest : public ::testing::TestWithParam<StorageRootCase> {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // The value is copied, because a later setenv may invalidate the pointer from getenv. An
      // empty optional stands for an unset variable, which TearDown must unset again instead of
      // setting it to an empty text.
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(DesktopStorageRootTest, IsTheUsersDataHome) {
  const StorageRootCase& c = GetParam();
  // A null value removes the variable, so the rows can tell "unset" from "set to something
  // unusable".
  const auto set = [](const char* name, const char* value) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  set("XDG_DATA_HOME", c.dataHome);
  set("HOME", c.home);
  // The bridge is made after the environment has been set up, so the row's values are in place
  // whether it reads them on construction or on the call.
  EXPECT_EQ(Engine::DesktopPlatformBridge().getAndroidRootPath(), c.root);
}

INSTANTIATE_TEST_SUITE_P(Environments, DesktopStorageRootTest, ::testing::ValuesIn(kStorageRoots),
                         [](const ::testing::TestParamInfo<StorageRootCase>& p) { return std::string(p.param.name); });

TEST(AssetsPathTest, IsTheProjectsAssetsFolderUnlessSet) {
  const std::filesystem::path standard = Engine::Application::AssetsPath();
  EXPECT_EQ(standard.filename(), "assets");
  EXPECT_TRUE(std::filesystem::is_directory(standard));
  Engine::Application::SetAssetsPath("/tmp/other-assets");
  EXPECT_EQ(Engine::Application::AssetsPath(), "/tmp/other-assets");
  // Puts the process-wide path back for later tests. The checks above are EXPECTs, which carry on
  // after a failure, so this line is still reached.
  Engine::Application::SetAssetsPath(standard);
}

}  // namespace
