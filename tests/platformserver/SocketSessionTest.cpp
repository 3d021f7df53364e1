// What the local socket server answers, message by message, before and
// after a connection is authorised.

#include "platformserver/SocketSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/wire/Base64.h"

namespace {

using PlatformServer::SocketSession;

// The serial does not fit in 32 bits (at most 4294967295), so a reply that repeats it exactly
// shows that it was not narrowed on the way.
const char* kAuthOk = R"({"cmd":"auth","sn":12345678901234,"data":{"velk_id":"1000","velk_token":"t"}})";
const char* kAuthBad = R"({"cmd":"auth","sn":2,"data":{"velk_id":"1000","velk_token":"u"}})";

// The reply is compared as exact JSON text, so the order of its keys counts as well as their
// values.
struct Step {
  std::string message;
  std::string reply;  // empty: no answer
  bool authorisedAfter;
};

// The steps of a case run in order on one session, so an authorisation gained in one step holds
// for those after it.
struct SessionCase {
  const char* name;
  std::vector<Step> steps;
};

class SocketSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SocketSessionTest, AnswersEachMessage) {
  // Only the id "1000" with the token "t" is accepted, so kAuthOk passes and kAuthBad, with the
  // token "u", does not.
  SocketSession session(Lib::SocketProtocalVersion::ver2,
                        [](const std::string& id, const std::string& token) { return id == "1000" && token == "t"; });
  for (const Step& step : GetParam().steps) {
    const SocketSession::Outcome outcome = session.Handle(step.message);
    // A missing reply is turned into an empty string to match the empty reply of a Step.
    EXPECT_EQ(outcome.reply ? Velk::Wire::JsonText(*outcome.reply) : std::string(), step.reply) << step.message;
    EXPECT_EQ(session.Authorised(), step.authorisedAfter) << step.message;
  }
}

// Silence and refusal are different results. A message without a text cmd or a numeric sn gets no
// reply, even when its id and token are right, while an auth with a usable sn but missing or
// malformed data is answered with status 1. Likewise "any" gets nothing before authorisation and
// status 404 after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketSessionTest,
    ::testing::Values(
        SessionCase{"AuthorisesAStoredPairWithTheSameSerial",
                    {{kAuthOk, R"({"ret":"auth","sn":12345678901234,"data":{"status":0}})", true}}},
        SessionCase{"RefusesAnotherTokenAndStaysUnauthorised",
                    {{kAuthBad, R"({"ret":"auth","sn":2,"data":{"status":1}})", false},
                     {R"({"cmd":"alive","sn":3})", "", false}}},
        SessionCase{"AnswersNothingButAuthBeforeAuthorisation",
                    {{R"({"cmd":"alive","sn":3})", "", false},
                     {R"({"cmd":"any","sn":4,"sys":"game"})", "", false},
                     {kAuthOk, R"({"ret":"auth","sn":12345678901234,"data":{"status":0}})", true},
                     {R"({"cmd":"alive","sn":5})", R"({"ret":"alive","sn":5,"data":{"status":0}})", true}}},
        SessionCase{"AnswersUnknownCommandsOnceAuthorised",
                    {{kAuthOk, R"({"ret":"auth","sn":12345678901234,"data":{"status":0}})", true},
                     {R"({"cmd":"any","sn":-9})", R"({"ret":"any","sn":-9,"data":{"status":404}})", true}}},
        SessionCase{"IgnoresWhatIsNotARequest",
                    {{"not json", "", false},
                     {"[1,2]", "", false},
                     {R"({"cmd":7,"sn":1})", "", false},
                     {R"({"sn":1})", "", false},
                     {R"({"cmd":"auth","data":{"velk_id":"1000","velk_token":"t"}})", "", false},
                     {R"({"cmd":"auth","sn":{"velk_token":"t"},"data":{"velk_id":"1000","velk_token":"t"}})", "", false}}},
        SessionCase{"AnAuthWithoutItsFieldsIsRefused",
                    {{R"({"cmd":"auth","sn":6})", R"({"ret":"auth","sn":6,"data":{"status":1}})", false},
                     {R"({"cmd":"auth","sn":7,"data":"x"})", R"({"ret":"auth","sn":7,"data":{"status":1}})", false}}}),
    [](const ::testing::TestParamInfo<SessionCase>& p) { return std::string(p.param.name); });

TEST(SocketSessionVersion1Test, ReadsAndWritesBase64Bodies) {
  // The check accepts every pair, so the result here depends only on how bodies are encoded.
  SocketSession session(Lib::SocketProtocalVersion::ver1, [](const std::string&, const std::string&) { return true; });
  const SocketSession::Outcome outcome = session.Handle(Velk::Wire::Base64Encode(kAuthOk));
  ASSERT_TRUE(outcome.reply.has_value());
  // Handle takes the Base64 body, but its reply is still plain JSON; Encode puts it into the
  // version's form, and decoding that must give the same text as in version 2.
  EXPECT_EQ(Velk::Wire::Base64Decode(session.Encode(*outcome.reply)),
            R"({"ret":"auth","sn":12345678901234,"data":{"status":0}})");
  // Characters such as the opening brace are outside the Base64 alphabet. The count of 1 below
  // also shows that the valid first message was not counted as bad.
  EXPECT_TRUE(session.Handle(kAuthOk).bad);  // plain JSON is not a version-1 body
  EXPECT_EQ(session.BadMessages(), 1u);
}

}  // namespace
