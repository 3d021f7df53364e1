/*
 * Checks how version texts are ordered, how version data becomes an update decision, how later
 * installation calls differ from the first, and what JSON a user's reaction gives. The first two
 * run from tables with one generated test per row, so a new case needs only a new row.
 */
#include "sdk/VersionControl.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/RuntimeFixture.h"

namespace {

using VersionControl = Velk::VelkClient::VersionControl;
using Result = VersionControl::VersionResult;
using Json = Velk::Wire::Json;

struct CompareCase {
  // Becomes part of the generated test name, so googletest needs it unique in its table and made
  // of letters, digits and underscores.
  const char* name;
  const char* oldVersion;
  const char* newVersion;
  int32_t result;
};

// The result is 1 when the second version is newer and -1 otherwise, with equality counted as not
// newer. 1.10.0 beats 1.2.0 because 10 > 2, though it would sort first as text.
const CompareCase kCompares[] = {
    {"ComponentsCompareAsNumbers", "1.2.0", "1.10.0", 1},
    {"EqualIsMinusOne", "1.2", "1.2", -1},
    {"NewerOldIsMinusOne", "2.0", "1.9.9.9", -1},
    {"FourComponents", "1.2.3.4", "1.2.3.5", 1},
};

class VersionCompareTest : public ::testing::TestWithParam<CompareCase> {};
TEST_P(VersionCompareTest, GivesItsResult) {
  EXPECT_EQ(VersionControl::VersionCompare(GetParam().oldVersion, GetParam().newVersion), GetParam().result);
}
INSTANTIATE_TEST_SUITE_P(Versions, VersionCompareTest, ::testing::ValuesIn(kCompares),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(VersionCompareTest, TextsThatAreNotVersionsRaise) {
  for (const char* bad : {"1", "1.2.3.4.5", "1..2", "a.b", "", "1.2-beta"}) {
    EXPECT_THROW(VersionControl::VersionCompare(bad, "1.0"), std::invalid_argument) << bad;
  }
}

struct LogicCase {
  const char* name;
  const char* current;
  Json data;
  Result result;
};

// Each row sets conditions that compete, to fix their order: an unknown current version beats the
// forbidden flag, that flag beats equal versions (1.0 against 1.0 is still denied), and equal
// versions beat a forced update.
const LogicCase kLogic[] = {
    {"UnknownIgnoresEvenForbidden", "Unknown", Json{{"version", "9.0"}, {"is_forbidden", true}}, Result::Ignore},
    {"Forbidden", "1.0", Json{{"version", "1.0"}, {"is_forbidden", true}}, Result::DenyAccess},
    {"UpToDate", "1.2", Json{{"version", "1.2"}, {"isforcedupdate", true}}, Result::Ignore},
    {"Forced", "1.2", Json{{"version", "1.3"}, {"isforcedupdate", true}}, Result::ForcePatch},
    {"Offered", "1.2", Json{{"version", "1.3"}, {"isforcedupdate", false}}, Result::Patch},
};

class CheckVersionLogicTest : public ::testing::TestWithParam<LogicCase> {};
TEST_P(CheckVersionLogicTest, DecidesInItsOrder) {
  EXPECT_EQ(VersionControl::CheckVersionLogic(GetParam().current, GetParam().data), GetParam().result);
}
INSTANTIATE_TEST_SUITE_P(Data, CheckVersionLogicTest, ::testing::ValuesIn(kLogic),
                         [](const auto& param) { return std::string(param.param.name); });

class InstallTest : public EngineTest::RuntimeFixture {};
// The answer depends on state kept between calls, so this needs a start where no call has been
// made yet.
TEST_F(InstallTest, TheFirstCallOfAnInstallationIsFalseEveryLaterOneTrue) {
  EXPECT_FALSE(VersionControl::isTriggeredInstall());
  EXPECT_TRUE(VersionControl::isTriggeredInstall());
  EXPECT_TRUE(VersionControl::isTriggeredInstall());
}

TEST(VersionCalcTest, TheCommandDataCarriesTheReactionAsAnInteger) {
  // The whole text is compared, so key order and spacing count as well as the 2 for
  // MentionDownload.
  EXPECT_EQ(Velk::Wire::JsonText(VersionControl::getVersionCalcCMDData(
                "ch", "1.2", VersionControl::VersionCalcUserReaction::MentionDownload)),
            R"({"channel_id":"ch","version":"1.2","user_reaction":2})");
}

}  // namespace
