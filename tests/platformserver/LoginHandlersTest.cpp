// The local platform server's logins, authorisation, binding and device
// UUIDs, given decoded request objects; and an account made over HTTP that
// the socket server then authorises.

#include "platformserver/LoginHandlers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/RuntimeFixture.h"
#include "platformserver/SocketServer.h"
#include "sdk/wire/Guid.h"

namespace {

using namespace PlatformServer;
using Json = Velk::Wire::Json;
using Velk::Wire::MemberText;

// Builds the body of a login request with its members as JSON strings. The serial "velk_sn" is
// fixed at "1", so two calls with the same arguments give equal requests, which the repeat-login
// test relies on.
Json LoginRequest(const std::string& type, const std::string& id, const std::string& token) {
  return Json{{"from_type", type}, {"from_id", id}, {"from_token", token}, {"velk_sn", "1"}};
}

// Gives each test an account store in a temporary folder of its own. Googletest makes a new
// fixture object per test, so accounts of one test are not seen by the next, and exact auto ids
// can be expected.
class LoginHandlersTest : public ::testing::Test {
 protected:
  // The store lives in the subfolder "server"; the restart test opens this same path a second
  // time, so the two places must agree.
  void SetUp() override { store_ = std::make_unique<AccountStore>(home_.Path() / "server"); }

  // A guest account: (auto id, invite code).
  std::pair<std::string, std::string> Guest() {
    // "guest" as source, id and token asks for a new account. The check below is an EXPECT because
    // ASSERT macros need a function that returns void, and this one returns a pair.
    const LoginReply reply = HandleLogin(*store_, LoginRequest("guest", "guest", "guest"));
    EXPECT_EQ(reply.status, 200);
    return {MemberText(*reply.body, "auto_id"), MemberText(*reply.body, "invite_code")};
  }

  // Declared before the store so that it is destroyed after it: members go in reverse order, and
  // the store must be closed before its folder goes away.
  EngineTest::TemporaryDataHome home_;
  std::unique_ptr<AccountStore> store_;
};

// Two identical requests must give two accounts, because the id "guest" names no existing account.
TEST_F(LoginHandlersTest, EveryGuestGuestLoginMakesAnAccountWithADecimalAutoId) {
  const LoginReply first = HandleLogin(*store_, LoginRequest("guest", "guest", "guest"));
  const LoginReply second = HandleLogin(*store_, LoginRequest("guest", "guest", "guest"));
  ASSERT_EQ(first.status, 200);
  ASSERT_EQ(second.status, 200);
  // In a new store the numbering starts at 100001 and goes up by one. The member is compared as a
  // JSON number here, while other tests read it as text through MemberText.
  EXPECT_EQ((*first.body)["auto_id"], 100001);
  EXPECT_EQ((*second.body)["auto_id"], 100002);
  EXPECT_EQ(MemberText(*first.body, "invite_code").size(), 8u);
  EXPECT_NE((*first.body)["invite_code"], (*second.body)["invite_code"]);
}

// One login and its expected answer. The placeholders are needed because the table is built before
// a guest account exists.
struct LoginCase {
  const char* name;
  // The login after a guest account (a, c) exists: "$a" and "$c" stand for them.
  std::string type, id, token;
  int status;
  // Whether the answer names the guest account made beforehand. It is read for status 200 alone,
  // since a refusal has no body to compare.
  bool sameAccount;
};

// A returning guest sends its auto id as the id and its invite code as the token. "WRONGONE" has
// eight characters like a real code, so that row fails on the value and not on the length. An
// identity with an empty source or id is refused instead of getting a new account.
const LoginCase kLogins[] = {
    {"GuestWithItsAutoIdAndCode", "guest", "$a", "$c", 200, true},
    {"GuestWithAnotherCode", "guest", "$a", "WRONGONE", 403, false},
    {"GuestWithoutCode", "guest", "$a", "", 403, false},
    {"UnknownIdentityMakesAnAccount", "android", "device-1", "device-1", 200, false},
    {"EmptySource", "", "device-1", "device-1", 403, false},
    {"EmptyId", "android", "", "x", 403, false},
};

class LoginCaseTest : public LoginHandlersTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginCaseTest, AnswersTheAccountOrRefuses) {
  // The pair is kept whole and its halves are named by reference, because a lambda cannot capture
  // structured bindings in C++17 and the lambda below needs both.
  const auto guest = Guest();
  const std::string& autoId = guest.first;
  const std::string& code = guest.second;
  const LoginCase& c = GetParam();
  // Replaces a text that is exactly "$a" or "$c" and passes others through. "device-1" stays as it
  // is, while "$a" becomes for instance "100001".
  const auto fill = [&](const std::string& text) { return text == "$a" ? autoId : text == "$c" ? code : text; };
  const LoginReply reply = HandleLogin(*store_, LoginRequest(c.type, fill(c.id), fill(c.token)));
  EXPECT_EQ(reply.status, c.status);
  // A refusal must carry no body, so the case ends here, before the body is dereferenced below.
  if (c.status != 200) {
    EXPECT_FALSE(reply.body.has_value());
    return;
  }
  // Compares two booleans, so it checks both directions: the guest's own login must name the same
  // auto id, and the login of the new device must name a different one.
  EXPECT_EQ(MemberText(*reply.body, "auto_id") == autoId, c.sameAccount);
}

// The lambda uses the case's name as the suffix of the test's name. Googletest wants these
// suffixes unique and made of letters and digits, which new rows have to respect.
INSTANTIATE_TEST_SUITE_P(Logins, LoginCaseTest, ::testing::ValuesIn(kLogins),
                         [](const ::testing::TestParamInfo<LoginCase>& p) { return std::string(p.param.name); });

// The first login of an unknown identity creates the account and fixes its token. The second, with
// the same token, finds that account; the third differs in the token alone and is refused.
TEST_F(LoginHandlersTest, AKnownIdentityMustBringItsToken) {
  const LoginReply made = HandleLogin(*store_, LoginRequest("android", "device-1", "token-1"));
  const LoginReply again = HandleLogin(*store_, LoginRequest("android", "device-1", "token-1"));
  const LoginReply other = HandleLogin(*store_, LoginRequest("android", "device-1", "token-2"));
  // Compares the whole bodies, so the invite code has to stay the same along with the auto id.
  EXPECT_EQ(again.body, made.body);
  EXPECT_EQ(other.status, 403);
}

TEST_F(LoginHandlersTest, AuthGivesThePlatformIdAndTokenThatTheStoreAuthorises) {
  const auto [autoId, code] = Guest();
  const LoginReply reply = HandleAuth(*store_, Json{{"auto_id", autoId}, {"invite_code", code}, {"velk_sn", "2"}});
  ASSERT_EQ(reply.status, 200);
  // The platform id is the auto id under another name, which is why the store can be asked about
  // autoId two lines below.
  EXPECT_EQ(MemberText(*reply.body, "velk_id"), autoId);
  EXPECT_EQ(MemberText(*reply.body, "velk_token").size(), 32u);
  // Asks the store itself, so a token that is well formed but was not recorded would fail here.
  EXPECT_TRUE(store_->IsAuthorised(autoId, MemberText(*reply.body, "velk_token")));
  // The auto id as a number names the same account.
  EXPECT_EQ(HandleAuth(*store_, Json{{"auto_id", std::stoll(autoId)}, {"invite_code", code}}).body, reply.body);
}

// One authorisation that must be refused, as a request with placeholders that the test fills in.
struct AuthRefusalCase {
  const char* name;
  Json request;  // "$a" and "$c": a guest account's auto id and code
};

// The first two rows name a real account with a wrong or absent code; the third brings a real code
// for an unknown id. The last names an account that exists in the store but was not made by a
// login, and an empty code must not open it.
const AuthRefusalCase kAuthRefusals[] = {
    {"AnotherCode", Json{{"auto_id", "$a"}, {"invite_code", "WRONGONE"}}},
    {"NoCode", Json{{"auto_id", "$a"}}},
    {"UnknownAccount", Json{{"auto_id", "999"}, {"invite_code", "$c"}}},
    {"APlainAccountOfTheStore", Json{{"auto_id", "1001"}, {"invite_code", ""}}},
};

class AuthRefusalTest : public LoginHandlersTest, public ::testing::WithParamInterface<AuthRefusalCase> {};

TEST_P(AuthRefusalTest, Gets403) {
  // Added in each case, though the last row alone names it. Without it that row would merely test
  // an unknown account.
  store_->AddAccount("1001", "tok");
  const auto [autoId, code] = Guest();
  // A copy, because the parameter is const and the placeholders are replaced in place.
  Json request = GetParam().request;
  // The value of an item refers to the member inside the request, so assigning to it changes the
  // request that is sent.
  for (auto& member : request.items()) {
    if (member.value() == "$a") member.value() = autoId;
    if (member.value() == "$c") member.value() = code;
  }
  const LoginReply reply = HandleAuth(*store_, request);
  EXPECT_EQ(reply.status, 403);
  EXPECT_FALSE(reply.body.has_value());
}

INSTANTIATE_TEST_SUITE_P(Refusals, AuthRefusalTest, ::testing::ValuesIn(kAuthRefusals),
                         [](const ::testing::TestParamInfo<AuthRefusalCase>& p) { return std::string(p.param.name); });

// Follows one identity through bind, login and rebind, and checks at the end what the store holds
// for the account.
TEST_F(LoginHandlersTest, ABindAttachesAnIdentityThatThenLogsIntoTheSameAccount) {
  const auto [autoId, code] = Guest();
  const Json bind{{"auto_id", autoId}, {"invite_code", code}, {"from_type", "android"},
                  {"from_id", "device-1"}, {"from_token", "token-1"}, {"velk_sn", "3"}};
  const LoginReply bound = HandleBind(*store_, bind);
  ASSERT_EQ(bound.status, 200);
  EXPECT_EQ(MemberText(*bound.body, "auto_id"), autoId);
  EXPECT_EQ(MemberText(*bound.body, "invite_code"), code);
  // Without the bind this login would create an account of its own, so an equal auto id shows that
  // the identity was attached.
  const LoginReply login = HandleLogin(*store_, LoginRequest("android", "device-1", "token-1"));
  EXPECT_EQ(MemberText(*login.body, "auto_id"), autoId);
  // Bound again with a new token: the token is the new one.
  Json rebind = bind;
  rebind["from_token"] = "token-2";
  EXPECT_EQ(HandleBind(*store_, rebind).status, 200);
  EXPECT_EQ(HandleLogin(*store_, LoginRequest("android", "device-1", "token-2")).status, 200);
  // The guest login is itself kept as an identity, under the account's auto id. The rebind changed
  // the token of "android/device-1" without adding a second entry. Comparing vectors fixes the
  // order as well.
  EXPECT_EQ(store_->IdentitiesOf(autoId), (std::vector<std::string>{"android/device-1", "guest/" + autoId}));
}

// One bind that must leave the guest account as it was. Most rows are told so by a 200 answer
// without the account's members, and a wrong invite code by 403.
struct BindRefusalCase {
  const char* name;
  std::string type, id;
  // When false, the bind sends the real auto id with the code "WRONGONE".
  bool knownAccount;
  int status;
};

const BindRefusalCase kBindRefusals[] = {
    {"IdentityOfAnotherAccount", "android", "owned", true, 200},
    {"GuestIdentity", "guest", "guest", true, 200},
    {"EmptyId", "android", "", true, 200},
    {"UnknownAccount", "android", "device-5", false, 403},
};

class BindRefusalTest : public LoginHandlersTest, public ::testing::WithParamInterface<BindRefusalCase> {};

TEST_P(BindRefusalTest, AnswersWithoutTheAccountOrRefuses) {
  // Gives "android/owned" to another account first, so that the first row tries to take an
  // identity already held elsewhere.
  ASSERT_EQ(HandleLogin(*store_, LoginRequest("android", "owned", "owned")).status, 200);
  const auto [autoId, code] = Guest();
  const BindRefusalCase& c = GetParam();
  const Json bind{{"auto_id", autoId}, {"invite_code", c.knownAccount ? code : std::string("WRONGONE")},
                  {"from_type", c.type}, {"from_id", c.id}, {"from_token", "t"}};
  const LoginReply reply = HandleBind(*store_, bind);
  EXPECT_EQ(reply.status, c.status);
  // The status alone does not tell a failed bind from a successful one here; the absent auto id
  // and invite code do.
  if (c.status == 200) {
    EXPECT_FALSE(reply.body->contains("auto_id"));
    EXPECT_FALSE(reply.body->contains("invite_code"));
  }
  // The one identity left is the account's own guest login, so nothing was attached in either kind
  // of refusal.
  EXPECT_EQ(store_->IdentitiesOf(autoId).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Refusals, BindRefusalTest, ::testing::ValuesIn(kBindRefusals),
                         [](const ::testing::TestParamInfo<BindRefusalCase>& p) { return std::string(p.param.name); });

TEST_F(LoginHandlersTest, OneUuidPerDeviceIdKeptAcrossARestart) {
  const Json request{{"cmd_id", "uuid"}, {"cmd_name", "getid"}, {"cmd_data", {{"MacIDFV", "mac-1"}}}, {"cmd_sn", "4"}};
  const LoginReply first = HandleUuid(*store_, request);
  ASSERT_EQ(first.status, 200);
  ASSERT_TRUE(first.body->is_string());
  EXPECT_TRUE(Velk::Wire::IsGuidText(first.body->get<std::string>()));
  // Stands for a restart by opening a second store on the same folder. The new store is built
  // before the assignment destroys the old one, so both exist for a moment. The same UUID
  // afterwards must therefore come from what was saved.
  store_ = std::make_unique<AccountStore>(home_.Path() / "server");
  EXPECT_EQ(HandleUuid(*store_, request).body, first.body);
  Json other = request;
  other["cmd_data"]["MacIDFV"] = "mac-2";
  EXPECT_NE(HandleUuid(*store_, other).body, first.body);
  // An empty data object has no device id to look up, which is a malformed request (400) and not a
  // refusal (403).
  other["cmd_data"] = Json::object();
  EXPECT_EQ(HandleUuid(*store_, other).status, 400);
}

// Json() is null, so the list covers null, a number, an array and a string. The handlers must
// answer 400 before they look for members.
TEST_F(LoginHandlersTest, RequestsThatAreNotObjectsGet400) {
  for (const Json& request : {Json(), Json(1), Json::array(), Json("login")}) {
    EXPECT_EQ(HandleLogin(*store_, request).status, 400);
    EXPECT_EQ(HandleAuth(*store_, request).status, 400);
    EXPECT_EQ(HandleBind(*store_, request).status, 400);
    EXPECT_EQ(HandleUuid(*store_, request).status, 400);
  }
}

// The socket server authorises the platform id and token of an account that
// logged in (over HTTP, here through its handlers).
TEST_F(LoginHandlersTest, TheSocketServerAuthorisesALoggedInAccount) {
  const auto [autoId, code] = Guest();
  const LoginReply auth = HandleAuth(*store_, Json{{"auto_id", autoId}, {"invite_code", code}});
  // Uses the same store as the handlers, which is how the token just given out becomes known to
  // the socket side.
  SocketServer server(*store_, {});
  // Port 0 lets the system choose a free port; Port() gives the chosen one for the connection
  // below.
  server.Start("127.0.0.1", 0);
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string message = Velk::Wire::JsonText(
      Json{{"cmd", "auth"}, {"sn", 1}, {"data", {{"velk_id", autoId}, {"velk_token", MemberText(*auth.body, "velk_token")}}}});
  // Four digits and the terminating zero. A message of 72 bytes gives "0072", and the terminator
  // is left out when the frame is put together.
  char prefix[5];
  std::snprintf(prefix, sizeof prefix, "%04zu", message.size());
  const std::string framed = std::string(prefix, 4) + message;
  // MSG_NOSIGNAL turns a connection closed by the server into an error of send; otherwise SIGPIPE
  // could end the whole test program.
  ASSERT_EQ(send(fd, framed.data(), framed.size(), MSG_NOSIGNAL), static_cast<ssize_t>(framed.size()));
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // A frame is complete when the prefix and the length it states have arrived: "0042" needs 46
  // bytes. The first size check comes before stoul so that a partly received prefix is not parsed.
  const auto complete = [&] {
    return received.size() >= 4 && received.size() >= 4 + std::stoul(received.substr(0, 4));
  };
  while (!complete() && std::chrono::steady_clock::now() < deadline) {
    // Waits at most 50 ms at a time, so the deadline is looked at again even if the server stays
    // silent.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[512];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // Zero means the server closed the connection and a negative value is an error; neither will
    // bring more bytes.
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  // The connection and the server are shut down before the assertions below, which leave the
  // function on failure.
  close(fd);
  server.Stop();
  ASSERT_GT(received.size(), 4u);
  const auto reply = Velk::Wire::ParseJson(received.substr(4, std::stoul(received.substr(0, 4))));
  ASSERT_TRUE(reply.has_value()) << received;
  EXPECT_EQ((*reply)["data"]["status"], 0) << received;
}

}  // namespace
