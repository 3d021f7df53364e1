// The origin of an address, by which the web view tells a trusted page from
// any other, and the report text that carries a page's origin.

#include "engine/WebOrigin.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/WebviewReport.h"

namespace {

using Engine::WebOrigin;
using Engine::WebviewReport;

struct OriginCase {
  const char* name;
  const char* address;
  const char* text;  // "null" for an opaque origin
};

const OriginCase kOriginCases[] = {
    {"HttpsDefaultPort", "https://pages.example/Board/act/web?a=1", "https://pages.example:443"},
    {"HttpDefaultPort", "http://pages.example/", "http://pages.example:80"},
    {"ExplicitDefaultPortIsTheSame", "https://pages.example:443/x", "https://pages.example:443"},
    {"OtherPort", "http://127.0.0.1:8080/Gift/Reward/eyJ9", "http://127.0.0.1:8080"},
    {"EmptyPortIsTheDefault", "https://pages.example:/x", "https://pages.example:443"},
    {"CaseFolded", "HTTPS://Pages.EXAMPLE/Path", "https://pages.example:443"},
    {"UserInfoDropped", "https://player:secret@pages.example/", "https://pages.example:443"},
    {"UserInfoHidingAnotherHost", "https://pages.example@evil.example/", "https://evil.example:443"},
    {"BackslashEndsAWebHost", "https://evil.example\\@pages.example/", "https://evil.example:443"},
    {"QueryRightAfterHost", "https://pages.example?x=https://other.example", "https://pages.example:443"},
    {"FragmentRightAfterHost", "https://pages.example#@other.example", "https://pages.example:443"},
    {"BracketedAddress", "http://[::1]:9000/", "http://[::1]:9000"},
    {"SchemeWithoutDefaultPort", "velk://TwitterLogin/?denied=true", "velk://twitterlogin"},
    {"BlankPage", "about:blank", "null"},
    {"DataAddress", "data:text/html,<script>1</script>", "null"},
    {"FileAddress", "file:///sdcard/page.html", "null"},
    {"NoScheme", "pages.example/x", "null"},
    {"EmptyText", "", "null"},
    {"EmptyHost", "https:///x", "null"},
    {"PortNotANumber", "https://pages.example:44x3/", "null"},
    {"PortTooLarge", "https://pages.example:65536/", "null"},
    {"SpaceInHost", "https://pages .example/", "null"},
    {"UnclosedBracket", "http://[::1/", "null"},
    {"SchemeWithBadCharacter", "ht_tp://pages.example/", "null"},
};

class WebOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(WebOriginTest, ReadsTheAddresssOrigin) {
  const OriginCase& c = GetParam();
  const WebOrigin origin = WebOrigin::OfAddress(c.address);
  EXPECT_EQ(origin.Text(), c.text);
  EXPECT_EQ(origin.opaque, std::string(c.text) == "null");
  // Its text read back as an address is the same origin; an opaque origin is
  // the same as none, itself included.
  EXPECT_EQ(WebOrigin::OfAddress(origin.Text()).SameAs(origin), !origin.opaque);
  EXPECT_EQ(origin.SameAs(origin), !origin.opaque);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebOriginTest, ::testing::ValuesIn(kOriginCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct SameCase {
  const char* name;
  const char* a;
  const char* b;
  bool same;
};

const SameCase kSameCases[] = {
    {"OtherPathsSameSite", "https://pages.example/a", "https://pages.example/b?c", true},
    {"OtherScheme", "http://pages.example/", "https://pages.example/", false},
    {"OtherPort", "https://pages.example/", "https://pages.example:8443/", false},
    {"Subdomain", "https://pages.example/", "https://evil.pages.example/", false},
    {"SuffixOfHost", "https://pages.example/", "https://pages.example.evil/", false},
    {"TwoBlankPages", "about:blank", "about:blank", false},
};

class WebOriginSameTest : public ::testing::TestWithParam<SameCase> {};

TEST_P(WebOriginSameTest, ComparesAllThreeParts) {
  const SameCase& c = GetParam();
  EXPECT_EQ(WebOrigin::OfAddress(c.a).SameAs(WebOrigin::OfAddress(c.b)), c.same);
  EXPECT_EQ(WebOrigin::OfAddress(c.b).SameAs(WebOrigin::OfAddress(c.a)), c.same);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebOriginSameTest, ::testing::ValuesIn(kSameCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct ReportCase {
  const char* name;
  std::string argument;
  WebviewReport::View view;
  const char* origin;  // OriginText
  std::string text;
};

const ReportCase kReportCases[] = {
    {"PageOfTheWebview", "webview https://pages.example:443\nvelk://A/?x", WebviewReport::View::Webview,
     "https://pages.example:443", "velk://A/?x"},
    {"PageOfTheActivity", "activity http://127.0.0.1:9000\nmsg", WebviewReport::View::Activity,
     "http://127.0.0.1:9000", "msg"},
    {"TheViewItself", "webview self\nvelk://", WebviewReport::View::Webview, "the view itself", "velk://"},
    {"OpaquePage", "webview null\nVkNsb3Nl", WebviewReport::View::Webview, "null", "VkNsb3Nl"},
    {"TextKeepsItsLines", "webview self\na\nb\n", WebviewReport::View::Webview, "the view itself", "a\nb\n"},
    {"EmptyText", "activity self\n", WebviewReport::View::Activity, "the view itself", ""},
    {"UnreadableOriginIsOpaque", "webview nonsense\nx", WebviewReport::View::Webview, "null", "x"},
    {"NoHeaderIsAnUntrustedPage", "velk://A/?x", WebviewReport::View::Webview, "null", "velk://A/?x"},
    {"UnknownViewIsNoHeader", "browser self\nvelk://A/", WebviewReport::View::Webview, "null",
     "browser self\nvelk://A/"},
    {"HeaderWithoutOriginIsNoHeader", "webview\nvelk://A/", WebviewReport::View::Webview, "null",
     "webview\nvelk://A/"},
    {"SelfAfterANewLineIsText", "\nwebview self\nvelk://A/", WebviewReport::View::Webview, "null",
     "\nwebview self\nvelk://A/"},
};

class WebviewReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(WebviewReportTest, ReadsTheViewTheOriginAndTheText) {
  const ReportCase& c = GetParam();
  const WebviewReport report = WebviewReport::Decode(c.argument);
  EXPECT_EQ(report.view, c.view);
  EXPECT_EQ(report.OriginText(), c.origin);
  EXPECT_EQ(report.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebviewReportTest, ::testing::ValuesIn(kReportCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WebviewReportEncodeTest, EncodedReportsReadBackWhole) {
  const WebOrigin page = WebOrigin::OfAddress("https://pages.example/x");
  for (const bool bySelf : {false, true}) {
    for (const auto view : {WebviewReport::View::Webview, WebviewReport::View::Activity}) {
      const WebviewReport report =
          WebviewReport::Decode(WebviewReport::Encode(view, bySelf, page, "line one\nline two"));
      EXPECT_EQ(report.view, view);
      EXPECT_EQ(report.bySelf, bySelf);
      EXPECT_EQ(report.origin.SameAs(page), !bySelf);
      EXPECT_EQ(report.text, "line one\nline two");
    }
  }
}

}  // namespace
