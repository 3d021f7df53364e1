/*
 * Checks without a server how a client keeps its identity and base URL and how NetworkStatus
 * reports what is still missing. The status is a set of bits: a new client has all of them (255),
 * init clears those of the values it fills, and bit 1 stays until a signing key is there. init
 * also replaces an empty source id or token with the account's own values, while SetGameUrl only
 * makes the URL end in a slash.
 */
#include "sdk/VelkClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Velk::VelkClient;

TEST(VelkClientTest, ANewClientHasAnEmptyIdentityAndEveryStatusBit) {
  const VelkClient client;
  EXPECT_EQ(client.NetworkStatus(), 255);
  // Taking addresses works because these accessors return references; one that returned by value
  // would not compile here.
  for (const std::string* field : {&client.fromType(), &client.fromId(), &client.fromToken(), &client.autoId(),
                                   &client.inviteCode(), &client.velkId(), &client.velkToken(), &client.velkKey(),
                                   &client.GameUrl()}) {
    EXPECT_EQ(*field, "");
  }
}

struct InitCase {
  const char* name;
  std::string autoId, inviteCode, velkToken, fromType, fromId, fromToken;
  // Kept apart from the inputs because init may replace an empty source id with autoId and an
  // empty source token with inviteCode.
  std::string expectedFromId, expectedFromToken;
  int32_t status;
};

// The bits add up: without a source type 1 + 2 = 3 remains, without a token 1 + 128 = 129. An
// empty account number leaves 1 + 4 + 16 + 64 = 85, because it also supplies velkId and the
// fallback for the source id.
const InitCase kInits[] = {
    {"EveryField", "1001", "INV", "tok", "guest", "gid", "gtok", "gid", "gtok", 1},
    {"NoSourceIdTakesTheAccountNumber", "1001", "INV", "tok", "guest", "", "gtok", "1001", "gtok", 1},
    {"NoSourceTokenTakesTheAccountCode", "1001", "INV", "tok", "guest", "gid", "", "gid", "INV", 1},
    {"NeitherTakesBoth", "1001", "INV", "tok", "android", "", "", "1001", "INV", 1},
    {"NoSourceLeavesItsBit", "1001", "INV", "tok", "", "", "", "1001", "INV", 1 | 2},
    {"NoTokenLeavesItsBit", "1001", "INV", "", "guest", "", "", "1001", "INV", 1 | 128},
    {"NoAccountNumberLeavesFourBits", "", "INV", "tok", "guest", "", "", "", "INV", 1 | 4 | 16 | 64},
};

class VelkClientInitTest : public ::testing::TestWithParam<InitCase> {};

TEST_P(VelkClientInitTest, FillsTheSessionWithItsFallbacks) {
  const InitCase& c = GetParam();
  VelkClient client;
  client.init(c.autoId, c.inviteCode, c.velkToken, c.fromType, c.fromId, c.fromToken);
  EXPECT_EQ(client.autoId(), c.autoId);
  EXPECT_EQ(client.inviteCode(), c.inviteCode);
  // init takes no separate velkId; the account number serves as both.
  EXPECT_EQ(client.velkId(), c.autoId);
  EXPECT_EQ(client.velkToken(), c.velkToken);
  EXPECT_EQ(client.fromType(), c.fromType);
  EXPECT_EQ(client.fromId(), c.expectedFromId);
  EXPECT_EQ(client.fromToken(), c.expectedFromToken);
  EXPECT_EQ(client.NetworkStatus(), c.status) << "the signing key is still missing";
}

INSTANTIATE_TEST_SUITE_P(Inits, VelkClientInitTest, ::testing::ValuesIn(kInits),
                         [](const ::testing::TestParamInfo<InitCase>& p) { return std::string(p.param.name); });

TEST(VelkClientTest, InitWithItsThreeArgumentsFallsBackForTheSource) {
  VelkClient client;
  client.init("1001", "INV", "tok");
  EXPECT_EQ(client.fromId(), "1001");
  EXPECT_EQ(client.fromToken(), "INV");
  // The omitted source type stays empty and has no fallback, so its bit 2 remains next to the
  // missing key's 1.
  EXPECT_EQ(client.NetworkStatus(), 1 | 2);
}

struct UrlCase {
  const char* name;
  std::string set;
  std::string url;
};

// Only the end of the text matters: a URL that already ends in "//" is left alone, and the empty
// text becomes "/".
const UrlCase kUrls[] = {
    {"SlashAppended", "http://127.0.0.1:8080/api", "http://127.0.0.1:8080/api/"},
    {"SlashKept", "http://127.0.0.1:8080/api/", "http://127.0.0.1:8080/api/"},
    {"OnlyOneSlashAdded", "http://h//", "http://h//"},
    {"EmptyBecomesASlash", "", "/"},
};

class VelkClientUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(VelkClientUrlTest, EndsWithASlash) {
  VelkClient client;
  client.SetGameUrl(GetParam().set);
  EXPECT_EQ(client.GameUrl(), GetParam().url);
  EXPECT_EQ(client.NetworkStatus(), 255) << "the base URL is no part of the status";
}

INSTANTIATE_TEST_SUITE_P(Urls, VelkClientUrlTest, ::testing::ValuesIn(kUrls),
                         [](const ::testing::TestParamInfo<UrlCase>& p) { return std::string(p.param.name); });

}  // namespace
