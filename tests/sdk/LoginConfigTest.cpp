// The partners' settings file: its line rules as a table of texts, and the
// read of the packaged file (kept once read, tried again after a failure).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/RuntimeFixture.h"
#include "sdk/LoginConfig.h"

namespace {

using Velk::LoginConfig;
using Sections = LoginConfig::Sections;

struct ParseCase {
  const char* name;
  const char* text;
  Sections expected;
};

// "Velk" is in every expected result, even with no settings, because parsing begins in that
// section. A line that fails as a header and has no equals sign is skipped without changing
// section: after "[A] " with its trailing blank, x=1 is filed under Velk. In "\r\n" each character
// ends a line, and the empty line between them is ignored.
const ParseCase kParseCases[] = {
    {"EmptyTextHasTheDefaultSectionOnly", "", {{"Velk", {}}}},
    {"SettingBeforeAnyHeaderIsFiledUnderVelk",
     "a=1\n[QQ]\nApp_ID=7",
     {{"Velk", {{"a", "1"}}}, {"QQ", {{"App_ID", "7"}}}}},
    {"CommentsLinesWithoutEqualsAndLeadingEqualsAreIgnored",
     "// App_ID=commented\n[QQ]\nno equals here\n=leading\nApp_ID=7",
     {{"Velk", {}}, {"QQ", {{"App_ID", "7"}}}}},
    {"BlanksStayInKeyAndValue", "[S]\nkey = value \n", {{"Velk", {}}, {"S", {{"key ", " value "}}}}},
    {"ValueKeepsLaterEqualsSigns", "[S]\nk=a=b=", {{"Velk", {}}, {"S", {{"k", "a=b="}}}}},
    {"EmptyValueIsKept", "[S]\nk=", {{"Velk", {}}, {"S", {{"k", ""}}}}},
    {"LaterSettingReplacesEarlier", "[S]\nk=1\nk=2", {{"Velk", {}}, {"S", {{"k", "2"}}}}},
    {"CarriageReturnsSeparateLines",
     "[A]\r\nx=1\r[B]\ry=2\r\n",
     {{"Velk", {}}, {"A", {{"x", "1"}}}, {"B", {{"y", "2"}}}}},
    {"ReopenedSectionKeepsItsSettings",
     "[A]\nx=1\n[B]\n[A]\ny=2",
     {{"Velk", {}}, {"A", {{"x", "1"}, {"y", "2"}}}, {"B", {}}}},
    {"EmptyHeaderNamesTheEmptySection", "[]\nx=1", {{"Velk", {}}, {"", {{"x", "1"}}}}},
    {"HeaderMustEndWithItsBracket", "[A] \nx=1", {{"Velk", {{"x", "1"}}}}},
    {"LoneBracketIsNoHeader", "[\nx=1", {{"Velk", {{"x", "1"}}}}},
};

class LoginConfigParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LoginConfigParseTest, GivesTheSections) { EXPECT_EQ(LoginConfig::Parse(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Texts, LoginConfigParseTest, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

class LoginConfigFileTest : public ::testing::Test {
 protected:
  // The assets path and the settings once read are shared by the whole process. The old path is
  // saved for TearDown, and Reset drops whatever an earlier test may have read.
  void SetUp() override {
    previous_ = Engine::Application::AssetsPath();
    Engine::Application::SetAssetsPath(home_.Path() / "assets");
    std::filesystem::create_directories(home_.Path() / "assets");
    LoginConfig::Reset();
  }
  void TearDown() override {
    LoginConfig::Reset();
    Engine::Application::SetAssetsPath(previous_);
  }
  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the text is on disk before the next Get, and binary mode keeps line ends as given.
  void Write(const std::string& text) {
    std::ofstream(home_.Path() / "assets" / "login.cfg", std::ios::binary) << text;
  }

  EngineTest::TemporaryDataHome home_;
  EngineTest::LogCapture log_;
  std::filesystem::path previous_;
};

// The fallback after a failed read is returned but not kept, so the second Get finds the file
// written in between, without a Reset.
TEST_F(LoginConfigFileTest, AMissingFileCountsAsNoSectionsAndIsReadAgainLater) {
  EXPECT_EQ(LoginConfig::Get(), (Sections{{"Velk", {}}}));
  EXPECT_TRUE(log_.Contains("Load login config error: "));
  Write("[QQ]\nApp_ID=7\n");
  EXPECT_EQ(LoginConfig::Get(), (Sections{{"Velk", {}}, {"QQ", {{"App_ID", "7"}}}}));
}

TEST_F(LoginConfigFileTest, AFileReadOnceIsKeptForTheProcess) {
  Write("[QQ]\nApp_ID=7\n");
  EXPECT_EQ(LoginConfig::Get().at("QQ").at("App_ID"), "7");
  Write("[QQ]\nApp_ID=8\n");
  // The file now says 8, so the answer 7 shows that it was not read a second time.
  EXPECT_EQ(LoginConfig::Get().at("QQ").at("App_ID"), "7");
  EXPECT_FALSE(log_.Contains("Load login config error: "));
}

}  // namespace
