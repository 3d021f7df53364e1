// The web view: the pages' addresses, the velk:// dispatch by the origin of
// the page behind an address, the page-script messages, the view's layout
// calls, and a log that holds no address and no token. The desktop's
// stand-in views play the platform; the tests act as user and page.

#include "sdk/VelkWebview.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DesktopPlatformBridge.h"
#include "engine/RuntimeFixture.h"
#include "sdk/wire/Base64.h"
#include "support/ScriptedPlatformBridge.h"

namespace {

using Engine::DesktopWebview;
using Velk::VelkWebview;
using Json = Velk::Wire::Json;
using View = DesktopWebview::View;

constexpr const char* kFrontend = "https://pages.example/fe";
// Stands in the pages' addresses and messages, and the log tests search the log for it.
constexpr const char* kToken = "tok-7f3a";
// {"velk_id":"1001","velk_token":"tok-7f3a"} in Base64.
constexpr const char* kPlayerData = "eyJ2ZWxrX2lkIjoiMTAwMSIsInZlbGtfdG9rZW4iOiJ0b2stN2YzYSJ9";

// One message the game received, as text: "none|text" or "<data>|text".
std::string Received(const std::optional<Json>& data, const std::string& text) {
  return (data ? Velk::Wire::JsonText(*data) : std::string("none")) + "|" + text;
}

// A runtime with the desktop's bridge of its own, a web view with no handlers
// and no callback, and the log captured.
class VelkWebviewTest : public EngineTest::RuntimeFixture {
 protected:
  // The bridge is installed before Reset, which already reaches for the web view. Reset runs at
  // both ends because the view that Inst() returns outlasts a single test, with its handlers and
  // its callback.
  VelkWebviewTest() : bridge_(std::make_shared<Engine::DesktopPlatformBridge>()) {
    previous_ = Engine::PlatformBridge::Install(bridge_);
    Reset();
  }
  ~VelkWebviewTest() override {
    // The registered callbacks capture this fixture, so they have to go before its members do.
    Reset();
    Engine::PlatformBridge::Install(previous_);
  }
  static void Reset() {
    VelkWebview& view = VelkWebview::Inst();
    view.GameJsCallback = nullptr;
    // Lists the handler names the tests register. A test that adds a handler under another name
    // has to have it removed here too, or the handler would stay behind with a dead fixture.
    for (const std::string name : {"Plain", "Login", "Once"}) view.RemoveUrlCallback(name);
  }

  DesktopWebview& Fake() { return bridge_->Webview(); }
  VelkWebview& Web() { return VelkWebview::Inst(); }
  // A callback that keeps what it receives.
  VelkWebview::WebviewJsCallback Keep() {
    // The result captures the fixture and may be called as long as it is registered, which Reset
    // ends.
    return [this](const std::optional<Json>& data, const std::string& text) { messages_.push_back(Received(data, text)); };
  }
  // Registers a handler that records "name:query" in calls_. origins are those it trusts besides
  // that of the page the game loaded.
  void Handler(const std::string& name, const std::vector<std::string>& origins = {}) {
    Web().AddUrlCallback(
        name, [this, name](const std::string& query) { calls_.push_back(name + ":" + query); }, origins);
  }
  bool Warned() const {
    for (const auto& entry : log_.Entries()) {
      if (entry.level == Engine::LogLevel::Warning) return true;
    }
    return false;
  }
  // Gives the first warning only, or an empty text when there is none.
  std::string Warning() const {
    for (const auto& entry : log_.Entries()) {
      if (entry.level == Engine::LogLevel::Warning) return entry.message;
    }
    return {};
  }

  std::shared_ptr<Engine::DesktopPlatformBridge> bridge_;
  std::shared_ptr<Engine::PlatformBridge> previous_;
  // As a member it is made before the constructor's body runs, so it also captures what installing
  // the bridge and Reset log.
  EngineTest::LogCapture log_;
  std::vector<std::string> messages_;
  std::vector<std::string> calls_;
};

// ---- The loaders' addresses ----

struct LoaderCase {
  const char* name;
  std::function<void(VelkWebview&)> load;
  const char* page;
  const char* closeUrl;
};

// The addresses are compared as whole texts. A slash at the end of the frontend is not doubled,
// and one missing before an encoded path is added. No parameters leave the address bare, while an
// empty map still adds the question mark. The player data in Gift and SignIn is the Base64 of a
// JSON object of id and token, with its plus, slash and equals signs kept as they are. Without a
// back button, Gift adds disableGoPayment=true.
const LoaderCase kLoaderCases[] = {
    {"BoardWithoutParameters", [](VelkWebview& w) { w.LoadBoard(kFrontend, nullptr); },
     "https://pages.example/fe/Board/act/web", "velk://"},
    {"BoardFrontendEndingInSlash", [](VelkWebview& w) { w.LoadBoard("https://pages.example/fe/", nullptr); },
     "https://pages.example/fe/Board/act/web", "velk://"},
    {"BoardWithAnEmptyMapHasALoneQuestionMark",
     [](VelkWebview& w) { w.LoadBoard(kFrontend, nullptr, Json::object()); },
     "https://pages.example/fe/Board/act/web?", "velk://"},
    {"BoardParametersInOrderUnescaped",
     [](VelkWebview& w) {
       // Parameters keep the order given and are not escaped: the blank in "zh tw" stays, and
       // "x&y=z" runs on as if it were two parameters. Numbers and booleans become text, and null
       // leaves an empty value, "none=".
       w.LoadBoard(kFrontend, nullptr, Json{{"lang", "zh tw"}, {"b", "x&y=z"}, {"n", 7}, {"flag", true}, {"none", nullptr}});
     },
     "https://pages.example/fe/Board/act/web?lang=zh tw&b=x&y=z&n=7&flag=true&none=", "velk://"},
    {"GiftWithoutBackButton", [](VelkWebview& w) { w.LoadGift(kFrontend, "1001", kToken, nullptr, false); },
     "https://pages.example/fe/Gift/Reward/eyJ2ZWxrX2lkIjoiMTAwMSIsInZlbGtfdG9rZW4iOiJ0b2stN2YzYSJ9"
     "?disableGoPayment=true",
     "velk://"},
    {"GiftWithBackButtonEndsWithTheData", [](VelkWebview& w) { w.LoadGift(kFrontend, "1001", kToken, nullptr, true); },
     "https://pages.example/fe/Gift/Reward/eyJ2ZWxrX2lkIjoiMTAwMSIsInZlbGtfdG9rZW4iOiJ0b2stN2YzYSJ9", "velk://"},
    {"GiftBase64PlusAndSlashUnescaped",
     [](VelkWebview& w) { w.LoadGift("https://pages.example/", "9", "~~~?>", nullptr, true); },
     "https://pages.example/Gift/Reward/eyJ2ZWxrX2lkIjoiOSIsInZlbGtfdG9rZW4iOiJ+fn4/PiJ9", "velk://"},
    {"GiftOfAnEmptyIdentity", [](VelkWebview& w) { w.LoadGift(kFrontend, "", "", nullptr, true); },
     "https://pages.example/fe/Gift/Reward/eyJ2ZWxrX2lkIjoiIiwidmVsa190b2tlbiI6IiJ9", "velk://"},
    {"TimeLimitedEvent", [](VelkWebview& w) { w.LoadTimeLimitedEvent(kFrontend, "1001", kToken, nullptr); },
     "https://pages.example/fe/SignIn/limit/eyJ2ZWxrX2lkIjoiMTAwMSIsInZlbGtfdG9rZW4iOiJ0b2stN2YzYSJ9", "velk://"},
    {"SevenDaySignIn", [](VelkWebview& w) { w.Load7DaySignIn(kFrontend, "1001", kToken, nullptr); },
     "https://pages.example/fe/SignIn/7/eyJ2ZWxrX2lkIjoiMTAwMSIsInZlbGtfdG9rZW4iOiJ0b2stN2YzYSJ9", "velk://"},
    {"EncodedPathGetsItsSlash",
     [](VelkWebview& w) { w.LoadEncodedUrl(kFrontend, "Shop/list", Json{{"a", 1}}, nullptr, Json{{"k", "v"}}); },
     "https://pages.example/fe/Shop/list/eyJhIjoxfQ==?k=v", "velk://"},
    {"UrlWithItsCloseAddress",
     [](VelkWebview& w) { w.LoadUrl("https://pages.example/any?q=1", nullptr, "velk://Plain/?closed"); },
     "https://pages.example/any?q=1", "velk://Plain/?closed"},
    {"PortalLoginPage",
     [](VelkWebview& w) { w.LoadPemmoraLoginWeb("https://portal.example/login?x=1", nullptr, Json{{"a", 1}}); },
     "https://portal.example/login?x=1", "velk://"},
};

class VelkWebviewLoaderTest : public VelkWebviewTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(VelkWebviewLoaderTest, LoadsTheAddressWithItsCloseAddress) {
  const LoaderCase& c = GetParam();
  c.load(Web());
  EXPECT_EQ(Fake().Embedded().page, c.page);
  EXPECT_EQ(Fake().Embedded().closeUrl, c.closeUrl);
  // One call to a loader makes one load, with no blank page or second attempt in between.
  EXPECT_EQ(Fake().Embedded().loads, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, VelkWebviewLoaderTest, ::testing::ValuesIn(kLoaderCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(VelkWebviewTest, TheActivityGetsTheAddressItsDataAndItsBackAddressInThePlatformsOrder) {
  auto scripted = std::make_shared<TestSupport::ScriptedPlatformBridge>();
  Engine::PlatformBridge::Install(scripted);
  Web().LoadWithActivity("https://provider.example/authenticate?oauth_token=T", "velk://Login/?back", "extra");
  // The game passes address, back address, data; the platform call takes address, data, back
  // address. "extra" in the middle shows that the two were swapped on the way.
  EXPECT_EQ(scripted->Record().back(),
            "openWebviewActivity(https://provider.example/authenticate?oauth_token=T, extra, velk://Login/?back)");
  // Puts the fixture's own bridge back, so that Reset in the destructor works on it and not on the
  // scripted one.
  Engine::PlatformBridge::Install(bridge_);
}

TEST_F(VelkWebviewTest, ALoaderWithoutACallbackKeepsTheEarlierOne) {
  Web().LoadGift(kFrontend, "1001", kToken, Keep(), true);
  // A null callback means no change, not removal: the message that follows still reaches the one
  // LoadGift set.
  Web().LoadBoard(kFrontend, nullptr);
  // The Base64 of {"a":1}, which the game receives both as data and as text.
  Fake().PostScriptMessage("eyJhIjoxfQ==");
  Frame();
  EXPECT_EQ(messages_, (std::vector<std::string>{R"({"a":1}|{"a":1})"}));
}

TEST_F(VelkWebviewTest, ALoaderWithACallbackReplacesTheEarlierOne) {
  std::vector<std::string> first;
  // Captures a local variable, so it must not stay registered past this test; the next load
  // replaces it.
  Web().LoadBoard(kFrontend, [&first](const std::optional<Json>&, const std::string& t) { first.push_back(t); });
  Web().LoadBoard(kFrontend, Keep());
  Fake().PostScriptMessage("eyJhIjoxfQ==");
  Frame();
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(messages_.size(), 1u);
}

// ---- The velk:// dispatch by origin ----
//
// The game loaded a page of https://pages.example into the embedded view and
// https://provider.example/authenticate into the activity; "Login" trusts
// https://auth.example as well, "Plain" nothing more. The view is shown.

struct DispatchCase {
  const char* name;
  std::function<void(DesktopWebview&)> act;
  std::vector<std::string> calls;
  bool hidden;
  const char* refusedOrigin;  // the warning's origin; null: no warning
};

const DispatchCase kDispatchCases[] = {
    {"PageOfTheLoadedOrigin", [](DesktopWebview& f) { f.NavigateFromPage("velk://Plain/?a=1"); }, {"Plain:?a=1"}, true,
     nullptr},
    {"OtherPageOfTheSameOrigin",
     [](DesktopWebview& f) {
       // Trust goes by origin, not by address, so another path on the same host, scheme and port
       // still counts.
       f.NavigateFromPage("https://pages.example/next/page");
       f.NavigateFromPage("velk://Plain/?a=2");
     },
     {"Plain:?a=2"}, true, nullptr},
    {"ForeignPageRefused",
     [](DesktopWebview& f) {
       f.NavigateFromPage("https://evil.example/trap");
       f.NavigateFromPage("velk://Plain/?a=3");
     },
     {}, true, "https://evil.example:443"},
    {"OtherPortRefused",
     [](DesktopWebview& f) {
       // The loaded page has the implied port 443, so 8443 makes another origin despite the same
       // host.
       f.NavigateFromPage("https://pages.example:8443/");
       f.NavigateFromPage("velk://Plain/?a=4");
     },
     {}, true, "https://pages.example:8443"},
    {"OtherSchemeRefused",
     [](DesktopWebview& f) {
       // The same host over http differs in both scheme and port.
       f.NavigateFromPage("http://pages.example/");
       f.NavigateFromPage("velk://Plain/?a=5");
     },
     {}, true, "http://pages.example:80"},
    {"OriginTheHandlerRegistered",
     [](DesktopWebview& f) {
       f.NavigateFromPage("https://auth.example/step");
       f.NavigateFromPage("velk://Login/?code=1");
     },
     {"Login:?code=1"}, true, nullptr},
    {"RegisteredOriginOnlyForItsOwnHandler",
     [](DesktopWebview& f) {
       // The extra origin belongs to "Login" alone. The page that may call Login in the case
       // before may not call Plain.
       f.NavigateFromPage("https://auth.example/step");
       f.NavigateFromPage("velk://Plain/?code=1");
     },
     {}, true, "https://auth.example:443"},
    {"BlankPageRefused",
     [](DesktopWebview& f) {
       // A blank page has no origin, which the warning writes as "null".
       f.NavigateFromPage("about:blank");
       f.NavigateFromPage("velk://Plain/?a=6");
     },
     {}, true, "null"},
    {"ReportWithoutOriginRefused",
     [](DesktopWebview&) { Engine::PlatformBridge::SendMessage("VelkObject", "onLoadStart", "velk://Plain/?a=7"); },
     {}, true, "null"},
    {"CloseButton", [](DesktopWebview& f) { f.PressClose(); }, {"Plain:?closed"}, true, nullptr},
    {"ActivityPageOfItsLoadedOrigin",
     [](DesktopWebview& f) { f.NavigateFromPage("velk://Login/?oauth_token=T&oauth_verifier=V", View::Activity); },
     {"Login:?oauth_token=T&oauth_verifier=V"}, true, nullptr},
    {"ActivityBackKey", [](DesktopWebview& f) { f.PressBack(); }, {"Plain:?back"}, true, nullptr},
    {"ActivityPageOfTheEmbeddedViewsOriginRefused",
     [](DesktopWebview& f) {
       // Each view trusts only the origin the game loaded into it. pages.example is trusted in the
       // embedded view but not in the activity, and the next case shows the reverse for
       // provider.example.
       f.NavigateFromPage("https://pages.example/", View::Activity);
       f.NavigateFromPage("velk://Plain/?a=8", View::Activity);
     },
     {}, true, "https://pages.example:443"},
    {"EmbeddedPageOfTheActivitysOriginRefused",
     [](DesktopWebview& f) {
       f.NavigateFromPage("https://provider.example/x");
       f.NavigateFromPage("velk://Plain/?a=9");
     },
     {}, true, "https://provider.example:443"},
    {"UnregisteredHandlerOnlyHides", [](DesktopWebview& f) { f.NavigateFromPage("velk://Nobody/?a=1"); }, {}, true,
     nullptr},
    {"NoSlashAfterTheNameOnlyHides", [](DesktopWebview& f) { f.NavigateFromPage("velk://Plain"); }, {}, true, nullptr},
    {"BarePrefixOnlyHides", [](DesktopWebview& f) { f.NavigateFromPage("velk://"); }, {}, true, nullptr},
    {"EmptyHandlerName", [](DesktopWebview& f) { f.NavigateFromPage("velk:///?a=1"); }, {}, true, nullptr},
    {"AddressOfTheWebDoesNothing", [](DesktopWebview& f) { f.NavigateFromPage("https://pages.example/velk://Plain/"); },
     {}, false, nullptr},
    {"PrefixIsCaseSensitive", [](DesktopWebview& f) { f.NavigateFromPage("VELK://Plain/?a=1"); }, {}, false, nullptr},
};

class VelkWebviewDispatchTest : public VelkWebviewTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(VelkWebviewDispatchTest, DispatchesOnlyForTrustedOrigins) {
  const DispatchCase& c = GetParam();
  Handler("Plain");
  Handler("Login", {"https://auth.example/"});
  Web().LoadUrl("https://pages.example/start?velk_token=tok-7f3a", nullptr, "velk://Plain/?closed");
  Web().LoadWithActivity("https://provider.example/authenticate?oauth_token=T", "velk://Plain/?back", "");
  Web().Show();
  Frame();  // the loads' own reports
  // The loads themselves must call no handler, so whatever calls_ holds later comes from the
  // case's own action.
  ASSERT_TRUE(calls_.empty());
  c.act(Fake());
  Frame();
  EXPECT_EQ(calls_, c.calls);
  // Checks both the web view's own idea of its state and what the platform's view was told.
  EXPECT_EQ(Web().showing(), !c.hidden);
  EXPECT_EQ(Fake().Embedded().visible, !c.hidden);
  if (c.refusedOrigin == nullptr) {
    EXPECT_FALSE(Warned()) << Warning();
  } else {
    const std::string warning = Warning();
    // The blank after the origin marks its end, so a longer port or host that merely begins the
    // same would not match.
    EXPECT_NE(warning.find(std::string("origin ") + c.refusedOrigin + " "), std::string::npos) << warning;
    EXPECT_EQ(warning.find("?a="), std::string::npos) << "no address in " << warning;
    EXPECT_EQ(warning.find("velk://Plain"), std::string::npos) << "no address in " << warning;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VelkWebviewDispatchTest, ::testing::ValuesIn(kDispatchCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(VelkWebviewTest, AHandlerStaysRegisteredUnlessItRemovesItself) {
  Handler("Plain");
  // Removes itself while it is running, so the dispatch must cope with losing the handler in the
  // middle of the call.
  Web().AddUrlCallback("Once", [this](const std::string& q) {
    calls_.push_back("Once:" + q);
    Web().RemoveUrlCallback("Once");
  });
  for (int i = 0; i < 2; ++i) {
    Web().LoadUrl("https://pages.example/", nullptr, "velk://");  // each dispatch hides it
    // Both addresses are sent before the frame that dispatches them, so both come from the page
    // just loaded. The first round calls Plain and Once; the second finds only Plain.
    Fake().NavigateFromPage("velk://Plain/?n");
    Fake().NavigateFromPage("velk://Once/?n");
    Frame();
  }
  EXPECT_EQ(calls_, (std::vector<std::string>{"Plain:?n", "Once:?n", "Plain:?n"}));
}

TEST_F(VelkWebviewTest, ALoadTheGameAsksForIsDispatchedAsTheViewsOwn) {
  Handler("Plain");
  // No page was loaded before, yet the handler runs without any origin to show: an address the
  // game itself loads is trusted as its own.
  Web().LoadUrl("velk://Plain/?direct", nullptr, "velk://");
  Frame();
  EXPECT_EQ(calls_, (std::vector<std::string>{"Plain:?direct"}));
}

TEST_F(VelkWebviewTest, ANewBridgeGetsItsOwnViewWithNoTrustedPage) {
  Handler("Plain");
  Web().LoadUrl("https://pages.example/", nullptr, "velk://");
  auto next = std::make_shared<Engine::DesktopPlatformBridge>();
  Engine::PlatformBridge::Install(next);
  // First use on the new bridge, which makes a view there. The settings checked next have to be
  // applied to it afresh.
  Web().Show();
  EXPECT_EQ(next->Webview().Embedded().makes, 1);
  EXPECT_EQ(next->Webview().Embedded().objectName, "VelkObject");
  // "open" holds because no test in this file hides the button. That choice is fixed for the whole
  // process, which is why the close-button cases run in child processes.
  EXPECT_EQ(next->Webview().Embedded().closeButtonMode, "open");
  next->Webview().NavigateFromPage("https://pages.example/");
  next->Webview().NavigateFromPage("velk://Plain/?stale");
  Frame();
  EXPECT_TRUE(calls_.empty()) << "the old view's page is no page of the new one";
  EXPECT_TRUE(Warned());
  Engine::PlatformBridge::Install(bridge_);
}

// ---- Page-script messages ----
//
// The game loaded https://pages.example with a callback (or none); the view
// is shown.

struct MessageCase {
  const char* name;
  std::string message;
  bool withCallback;
  // The page moves to a foreign origin before it sends the message.
  bool fromForeignPage;
  std::vector<std::string> received;
  bool hidden;
  bool warned;
};

// Text that is not strict Base64 arrives raw with no data ("none"). Base64 that holds no JSON
// object gives the text and an empty object, and the empty message counts as that. VmVsa0Nsb3Nl is
// VelkClose, which hides the view even without a callback or from a foreign page, though then the
// game hears nothing. /3s= holds the bytes FF 7B, so FF is replaced and the brace stays.
const MessageCase kMessageCases[] = {
    {"JsonObject", "eyJhIjoxfQ==", true, false, {R"({"a":1}|{"a":1})"}, false, false},
    {"CloseMessage", "VmVsa0Nsb3Nl", true, false, {R"({"VelkClose":"VelkClose"}|VelkClose)"}, true, false},
    {"CloseMessageWithoutACallbackStillHides", "VmVsa0Nsb3Nl", false, false, {}, true, false},
    {"CloseNotInBase64IsRawText", "VelkClose", true, false, {"none|VelkClose"}, false, false},
    {"NotBase64", "hello, game", true, false, {"none|hello, game"}, false, false},
    {"Base64WithWhitespaceIsNotBase64", "eyJh Ijox fQ==", true, false, {"none|eyJh Ijox fQ=="}, false, false},
    {"Base64NotJson", "cGxhaW4gd29yZHM=", true, false, {"{}|plain words"}, false, false},
    {"Base64JsonArrayGivesAnEmptyObject", "WzEsMl0=", true, false, {"{}|[1,2]"}, false, false},
    {"Base64OfInvalidUtf8", "/3s=", true, false, {"{}|\xEF\xBF\xBD{"}, false, false},
    {"EmptyMessage", "", true, false, {"{}|"}, false, false},
    {"ForeignPageCloseHidesOnly", "VmVsa0Nsb3Nl", true, true, {}, true, true},
    {"ForeignPageJsonReachesNothing", "eyJhIjoxfQ==", true, true, {}, false, true},
    {"ForeignPageRawTextReachesNothing", "hello, game", true, true, {}, false, true},
};

class VelkWebviewMessageTest : public VelkWebviewTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(VelkWebviewMessageTest, HandsTrustedMessagesToTheGame) {
  const MessageCase& c = GetParam();
  // The fixture cleared the callback beforehand, so null leaves none at all here, not an earlier
  // one.
  Web().LoadUrl("https://pages.example/page", c.withCallback ? Keep() : nullptr, "velk://");
  Web().Show();
  if (c.fromForeignPage) Fake().NavigateFromPage("https://evil.example/");
  Fake().PostScriptMessage(c.message);
  Frame();
  EXPECT_EQ(messages_, c.received);
  EXPECT_EQ(Web().showing(), !c.hidden);
  EXPECT_EQ(Warned(), c.warned) << Warning();
  if (c.warned) {
    EXPECT_NE(Warning().find("origin https://evil.example:443 "), std::string::npos) << Warning();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VelkWebviewMessageTest, ::testing::ValuesIn(kMessageCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(VelkWebviewTest, TheActivitysPageReachesTheGameFromTheOriginItWasOpenedAt) {
  Web().LoadUrl("https://pages.example/page", Keep(), "velk://");
  Web().LoadWithActivity("https://provider.example/authenticate", "velk://", "");
  // Accepted, since the activity still shows the origin the game opened it at. After the move to
  // pages.example, trusted only in the embedded view, the same message is refused, so one of the
  // two arrives.
  Fake().PostScriptMessage("eyJhIjoxfQ==", View::Activity);
  Fake().NavigateFromPage("https://pages.example/", View::Activity);
  Fake().PostScriptMessage("eyJhIjoxfQ==", View::Activity);
  Frame();
  EXPECT_EQ(messages_, (std::vector<std::string>{R"({"a":1}|{"a":1})"}));
  EXPECT_TRUE(Warned()) << "the activity's page of the embedded view's origin";
}

TEST_F(VelkWebviewTest, AMessageFromAPageBeforeAnyLoadReachesNothing) {
  // Set directly, because setting it through a loader would also load a page and make its origin
  // trusted.
  Web().GameJsCallback = Keep();
  Fake().PostScriptMessage("eyJhIjoxfQ==");
  Frame();
  EXPECT_TRUE(messages_.empty());
  EXPECT_NE(Warning().find("origin null "), std::string::npos) << Warning();
}

TEST_F(VelkWebviewTest, ACallbackThatLoadsAnotherPageRunsToItsEnd) {
  int calls = 0;
  Web().LoadUrl("https://pages.example/page",
                [&](const std::optional<Json>&, const std::string&) {
                  ++calls;
                  // Replaces the callback that is running. The check below still uses its
                  // captures, so the dispatch has to keep the running callback alive until it
                  // returns.
                  Web().LoadUrl("https://pages.example/next", Keep(), "velk://");
                  EXPECT_EQ(calls, 1);
                },
                "velk://");
  Fake().PostScriptMessage("eyJhIjoxfQ==");
  Frame();
  // This one goes to the callback set by the first, so calls stays at 1 and messages_ gets its
  // single entry.
  Fake().PostScriptMessage("eyJhIjoxfQ==");
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(messages_.size(), 1u);
}

// ---- Visibility and layout ----

TEST_F(VelkWebviewTest, HidingLoadsTheBlankPageWithTheBareCloseAddress) {
  Web().LoadGift(kFrontend, "1001", kToken, nullptr, true);
  Web().Show();
  EXPECT_TRUE(Web().showing());
  EXPECT_TRUE(Fake().Embedded().visible);
  // Both values end the same way: the view is hidden, on the blank page, with the bare close
  // address, so the gift page with its player data is gone and the close button no longer names a
  // handler.
  for (const bool loadBlankOnHide : {true, false}) {
    Web().Show();
    Web().Hide(loadBlankOnHide);
    EXPECT_FALSE(Web().showing());
    EXPECT_FALSE(Fake().Embedded().visible);
    EXPECT_EQ(Fake().Embedded().page, "about:blank");
    EXPECT_EQ(Fake().Embedded().closeUrl, "velk://");
  }
  // Showing the view again does not bring the earlier page back; the game has to load one.
  Web().SetVisibility(true, true);
  EXPECT_TRUE(Web().showing());
  EXPECT_EQ(Fake().Embedded().page, "about:blank");
}

TEST_F(VelkWebviewTest, LayoutCallsReachTheView) {
  Web().SetMargins(10, 20, 30, 40);
  Web().SetBackgroundColor("#00000000");
  Web().SetBackgroundImage();
  EXPECT_EQ(Fake().Embedded().margins, (std::array<int32_t, 4>{10, 20, 30, 40}));
  EXPECT_EQ(Fake().Embedded().backgroundColor, "#00000000");
  EXPECT_EQ(Fake().Embedded().backgroundImages, 1);
  EXPECT_EQ(Fake().Embedded().objectName, "VelkObject");
  // The three layout calls work on one and the same view, without a page loaded or shown.
  EXPECT_EQ(Fake().Embedded().makes, 1);
}

TEST_F(VelkWebviewTest, APlatformWithoutAViewLeavesTheGameRunning) {
  auto scripted = std::make_shared<TestSupport::ScriptedPlatformBridge>();
  scripted->Lack("webview.loadURL");
  // The platform's own failure text carries an address with the token. The log must leave that
  // text out, which the check for kToken below proves.
  scripted->Fail("webview.setVisibility", "view gone: https://pages.example/x?velk_token=tok-7f3a");
  Engine::PlatformBridge::Install(scripted);
  Web().LoadGift(kFrontend, "1001", kToken, nullptr, true);
  Web().Show();
  // showing() follows what the game asked for, even though the platform failed to show anything.
  EXPECT_TRUE(Web().showing());
  EXPECT_EQ(log_.Count("[VelkDebug.Error] VelkWebview: the platform web view failed to load a page."), 1);
  EXPECT_EQ(log_.Count("[VelkDebug.Error] VelkWebview: the platform web view failed to show."), 1);
  EXPECT_FALSE(log_.Contains(kToken));
  Engine::PlatformBridge::Install(bridge_);
}

// ---- The log holds no address and no token ----

TEST_F(VelkWebviewTest, TheLogHoldsNoAddressAndNoToken) {
  Handler("Plain");
  Web().LoadGift(kFrontend, "1001", kToken, Keep(), false);
  Web().Show();
  Fake().NavigateFromPage("velk://Plain/?velk_token=tok-7f3a");
  // Leaves the trusted page, so that the address and the message after it are refused and the
  // refusals are logged. Without a warning the search below would have little to look through.
  Fake().NavigateFromPage("https://evil.example/?velk_token=tok-7f3a");
  Fake().NavigateFromPage("velk://Plain/?velk_token=tok-7f3a");
  // Here the token starts after 15 bytes, a multiple of three, so its Base64 form appears
  // unchanged inside the encoded message and can be searched for.
  Fake().PostScriptMessage(Velk::Wire::Base64Encode(R"({"velk_token":"tok-7f3a"})"));
  Web().LoadTimeLimitedEvent(kFrontend, "1001", kToken, nullptr);
  // The token goes in by all three ways: the address, the back address and the data.
  Web().LoadWithActivity("https://provider.example/a?oauth_token=tok-7f3a", "velk://Plain/?tok-7f3a", kToken);
  Fake().NavigateFromPage("velk://Plain/?tok-7f3a", View::Activity);
  Fake().PressBack();
  Frames(2);
  ASSERT_TRUE(Warned()) << "the refused address was logged";
  const std::string tokenBase64 = Velk::Wire::Base64Encode(kToken);
  for (const auto& entry : log_.Entries()) {
    EXPECT_EQ(entry.message.find(kToken), std::string::npos) << entry.message;
    EXPECT_EQ(entry.message.find(kPlayerData), std::string::npos) << entry.message;
    // The token's 8 bytes encode to 12 characters. The last is padding and the one before depends
    // on what follows the token in a longer text, so only the first 10 are compared.
    EXPECT_EQ(entry.message.find(tokenBase64.substr(0, tokenBase64.size() - 2)), std::string::npos) << entry.message;
    // Only the path is forbidden here; the origin on its own may be logged.
    EXPECT_EQ(entry.message.find("pages.example/fe"), std::string::npos) << entry.message;
    EXPECT_EQ(entry.message.find("?velk_token"), std::string::npos) << entry.message;
  }
}

}  // namespace
