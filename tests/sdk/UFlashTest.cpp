// The flash bridge: which "receiveF2UCmd" messages reach a handler and with
// what, and the one persistent object the bridge lives on.

#include "sdk/UFlash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PlatformBridge.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

namespace {

using VelkSDK::UFlash;

class UFlashTest : public EngineTest::RuntimeFixture {
 protected:
  // Handlers of "open" and "score" that keep "cmd:data".
  UFlash* Bridge() {
    // Handlers belong to the single bridge and both write to calls_, so the entries show which
    // handler ran, with what text and in what order.
    UFlash* flash = UFlash::Instance();
    for (const char* cmd : {"open", "score"}) {
      flash->setReceiveCallBack(cmd, [this](const std::string& c, const std::string& d) { calls_.push_back(c + ":" + d); });
    }
    return flash;
  }
  std::vector<std::string> calls_;
};

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// An empty calls list means that the message must be dropped without reaching a handler.
struct MessageCase {
  const char* name;
  const char* message;
  std::vector<std::string> calls;
};

// Data that is not text arrives as its JSON text, so 12.5 gives "score:12.5". A null differs from
// a missing member: null calls the handler with the empty text, while a message without "data"
// calls nothing.
const MessageCase kMessageCases[] = {
    {"TextData", R"({"cmd":"open","data":"shop"})", {"open:shop"}},
    {"ObjectDataAsItsJsonText", R"({"cmd":"score","data":{"a":[1,2],"b":"x"}})", {R"(score:{"a":[1,2],"b":"x"})"}},
    {"NumberDataInDecimal", R"({"cmd":"score","data":12.5})", {"score:12.5"}},
    {"EmptyTextData", R"({"cmd":"open","data":""})", {"open:"}},
    {"NullDataIsTheEmptyText", R"({"cmd":"open","data":null})", {"open:"}},
    {"MembersInAnyOrder", R"({"data":"d","extra":1,"cmd":"open"})", {"open:d"}},
    {"WithoutDataIgnoredThoughTheCommandHasAHandler", R"({"cmd":"open"})", {}},
    {"WithoutCommandIgnored", R"({"data":"shop"})", {}},
    {"CommandWithoutHandlerIgnored", R"({"cmd":"close","data":"x"})", {}},
    {"CommandCaseMatters", R"({"cmd":"Open","data":"x"})", {}},
    {"NotJsonIgnored", R"({"cmd":"open","data":)", {}},
    {"ArrayIgnored", R"([{"cmd":"open","data":"x"}])", {}},
    {"TextIgnored", R"("open")", {}},
    {"EmptyMessageIgnored", "", {}},
};

class UFlashMessageTest : public UFlashTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(UFlashMessageTest, ReachesTheCommandsHandler) {
  const MessageCase& c = GetParam();
  Bridge();
  // The object and the method are addressed by name, so Bridge() has to run first to make the
  // object exist. The frame before the check keeps the result independent of whether delivery is
  // immediate.
  Engine::PlatformBridge::SendMessage("UFlash", "receiveF2UCmd", c.message);
  Frame();
  EXPECT_EQ(calls_, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, UFlashMessageTest, ::testing::ValuesIn(kMessageCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UFlashTest, ALaterHandlerReplacesTheEarlierOne) {
  UFlash* flash = Bridge();
  flash->setReceiveCallBack("open", [this](const std::string&, const std::string& d) { calls_.push_back("new:" + d); });
  // Called directly, the bridge runs the handler before returning, so no frame is needed before
  // the check.
  flash->receiveF2UCmd(R"({"cmd":"open","data":"1"})");
  EXPECT_EQ(calls_, (std::vector<std::string>{"new:1"}));
}

TEST_F(UFlashTest, AHandlerMayReplaceItselfWhileItRuns) {
  UFlash* flash = UFlash::Instance();
  flash->setReceiveCallBack("open", [this, flash](const std::string&, const std::string& d) {
    calls_.push_back("first:" + d);
    // This replaces the stored function while it is still running. The bridge must keep the
    // running one alive until it returns, and the new one takes effect from the next message: "1"
    // goes to the first, "2" to the second.
    flash->setReceiveCallBack("open", [this](const std::string&, const std::string& e) { calls_.push_back("second:" + e); });
  });
  flash->receiveF2UCmd(R"({"cmd":"open","data":"1"})");
  flash->receiveF2UCmd(R"({"cmd":"open","data":"2"})");
  EXPECT_EQ(calls_, (std::vector<std::string>{"first:1", "second:2"}));
}

TEST_F(UFlashTest, LivesOnOnePersistentObjectNamedUFlash) {
  UFlash* flash = UFlash::Instance();
  ASSERT_NE(flash, nullptr);
  // A second call must give the same component and not build another, which the count below
  // confirms.
  EXPECT_EQ(UFlash::Instance(), flash);
  EXPECT_EQ(flash->Name(), "UFlash");
  EXPECT_EQ(Engine::SceneObject::Find("UFlash"), flash->GetSceneObject());
  EXPECT_EQ(Engine::SceneManager::FindAll<UFlash>(true).size(), 1u);
}

TEST_F(UFlashTest, TakesTheOneAlreadyInTheScene) {
  // The component is placed before the first Instance call, which must adopt it instead of
  // creating a second.
  Engine::SceneObject* placed = Engine::SceneObject::Create("UFlash");
  UFlash* existing = placed->AddComponent<UFlash>();
  EXPECT_EQ(UFlash::Instance(), existing);
  EXPECT_EQ(Engine::SceneManager::FindAll<UFlash>(true).size(), 1u);
}

// A plain TEST has no runtime fixture, so callers of Instance must be ready for null when no
// engine runs.
TEST(UFlashWithoutRuntimeTest, ThereIsNone) { EXPECT_EQ(UFlash::Instance(), nullptr); }

}  // namespace
