// The local platform server's portal accounts, given decoded request
// objects: "dovra" registration, its login, bind and change of password
// checked against the stored hash, and the portal users' login and bind.

#include "platformserver/PortalHandlers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/RuntimeFixture.h"

namespace {

using namespace PlatformServer;
using Json = Velk::Wire::Json;
using Velk::Wire::MemberText;

// The tests treat the password hash as opaque text: what registration stores is what a login must
// send as its token.
constexpr const char* kHash = "hash-of-the-first-password";

// Builds a registration. Its members are called "account" and "password", where a login has
// "from_id" and "from_token" for the same two values.
Json Register(const std::string& type, const std::string& account, const std::string& hash) {
  return Json{{"from_type", type}, {"account", account}, {"password", hash}, {"extra_data", nullptr}, {"sn", "-104"}};
}
// Builds a plain login, which also serves as the base of portal logins and of binds.
Json Login(const std::string& type, const std::string& id, const std::string& token) {
  return Json{{"from_type", type}, {"from_id", id}, {"from_token", token}, {"velk_sn", "1"}};
}
// Extends a plain login by repeating the id and the token as "thirdId" and "thirdToken".
// IsPortalLogin must accept the result.
Json PortalLogin(const std::string& type, const std::string& id, const std::string& token) {
  Json request = Login(type, id, token);
  request["thirdId"] = id;
  request["thirdToken"] = token;
  return request;
}
// Wraps the data in the envelope of a portal command: the account it acts for, the two names that
// select the command, and its data.
Json Command(const std::string& velkId, const std::string& cmdId, const std::string& cmdName, Json data) {
  return Json{{"velk_id", velkId}, {"cmd_id", cmdId}, {"cmd_name", cmdName}, {"cmd_data", std::move(data)}};
}

// Holds a new store per test and reduces the handlers' replies to a status or an account. The
// folder is declared before the store, so the store is closed before the folder goes away.
class PortalHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override { store_ = std::make_unique<AccountStore>(home_.Path() / "server"); }

  // Registration answers HTTP 200 whatever the outcome, and the outcome is the number in the body.
  // A reply without a body becomes -1, which no case expects, so it fails as a mismatch.
  int RegisterStatus(const Json& request) {
    const LoginReply reply = HandleRegister(*store_, request);
    EXPECT_EQ(reply.status, 200);
    return reply.body ? (*reply.body)["status"].get<int>() : -1;
  }
  // The account of a login: (auto id, invite code), empty when refused.
  std::pair<std::string, std::string> LogIn(const Json& request) {
    const LoginReply reply = HandleLogin(*store_, request);
    // Gives a pair of empty strings, so callers recognise a refusal by an empty auto id.
    if (reply.status != 200) return {};
    return {MemberText(*reply.body, "auto_id"), MemberText(*reply.body, "invite_code")};
  }
  // A portal command gives its JSON answer directly, without an HTTP status to check first.
  int CommandStatus(const Json& request) { return HandlePortalCommand(*store_, request)["status"].get<int>(); }

  EngineTest::TemporaryDataHome home_;
  std::unique_ptr<AccountStore> store_;
};

// One registration made after "ada" exists. Status 0 means registered, 1 that the name is taken,
// and 2 that the source, name or hash is not acceptable.
struct RegisterCase {
  const char* name;
  Json request;
  int status;
};

const RegisterCase kRegistrations[] = {
    {"AFreeName", Register("dovra", "bea", kHash), 0},
    {"ATakenName", Register("dovra", "ada", "another-hash"), 1},
    {"AnotherSource", Register("facebook", "bea", kHash), 2},
    {"AnEmptyName", Register("dovra", "", kHash), 2},
    {"AnEmptyHash", Register("dovra", "bea", ""), 2},
};

class RegisterCaseTest : public PortalHandlersTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterCaseTest, AnswersAStatus) {
  // Registers "ada" before each case, so the row with her name collides while "bea" is still free.
  ASSERT_EQ(RegisterStatus(Register("dovra", "ada", kHash)), 0);
  EXPECT_EQ(RegisterStatus(GetParam().request), GetParam().status);
  // The first registration's hash still logs in.
  EXPECT_FALSE(LogIn(Login("dovra", "ada", kHash)).first.empty());
}

INSTANTIATE_TEST_SUITE_P(Registrations, RegisterCaseTest, ::testing::ValuesIn(kRegistrations),
                         [](const ::testing::TestParamInfo<RegisterCase>& p) { return std::string(p.param.name); });

// Covers the login side of a registration: the right hash works repeatedly, while a wrong hash, an
// empty one and an unknown name get 403.
TEST_F(PortalHandlersTest, ARegisteredNameLogsInWithItsHashOnlyAndKeepsItsAccount) {
  ASSERT_EQ(RegisterStatus(Register("dovra", "ada", kHash)), 0);
  const auto first = LogIn(Login("dovra", "ada", kHash));
  ASSERT_FALSE(first.first.empty());
  // Compares the pair, so the auto id and the invite code must both be the same on the second
  // login.
  EXPECT_EQ(LogIn(Login("dovra", "ada", kHash)), first);
  EXPECT_EQ(HandleLogin(*store_, Login("dovra", "ada", "wrong-hash")).status, 403);
  EXPECT_EQ(HandleLogin(*store_, Login("dovra", "ada", "")).status, 403);
  // An unregistered name makes no account, unlike other sources.
  EXPECT_EQ(HandleLogin(*store_, Login("dovra", "nobody", kHash)).status, 403);
}

TEST_F(PortalHandlersTest, ABindOfADovraNameNeedsItsHashAndThenItsLoginNamesTheBoundAccount) {
  ASSERT_EQ(RegisterStatus(Register("dovra", "ada", kHash)), 0);
  // This guest account is the target of the bind; its id and code prove to the handler which
  // account is meant.
  const auto guest = LogIn(Login("guest", "guest", "guest"));
  // A bind request is a login of the identity with the target account's id and invite code added.
  // Only the hash varies between the two calls.
  const auto bind = [&](const std::string& hash) {
    Json request = Login("dovra", "ada", hash);
    request["auto_id"] = guest.first;
    request["invite_code"] = guest.second;
    return HandleBind(*store_, request);
  };
  // The wrong hash is reported by a status in the body. This attempt comes first, so the later
  // success also shows that a failed bind does not block a right one.
  EXPECT_EQ(MemberText(*bind("wrong-hash").body, "status"), "1");
  const LoginReply bound = bind(kHash);
  ASSERT_EQ(bound.status, 200);
  EXPECT_EQ(MemberText(*bound.body, "auto_id"), guest.first);
  // The login with the name now gives the guest's id and code, so the name leads to the bound
  // account and not to one of its own.
  EXPECT_EQ(LogIn(Login("dovra", "ada", kHash)), guest);
}

// One change of password, with the status of the command and the hash that must work after it.
struct ChangeCase {
  const char* name;
  std::string opass, npass;
  bool bound;  // a "dovra" account is bound to the account
  int status;
  std::string loginHash;  // the hash that logs in afterwards
};

// The statuses are 0 for changed, 1 for a wrong old password, 2 for an account without a "dovra"
// identity and 3 for an empty new password. In the three refused rows kHash must go on working.
const ChangeCase kChanges[] = {
    {"TheRightOldPassword", kHash, "hash-of-the-new-one", true, 0, "hash-of-the-new-one"},
    {"AWrongOldPassword", "wrong-hash", "hash-of-the-new-one", true, 1, kHash},
    {"NoDovraAccountBound", kHash, "hash-of-the-new-one", false, 2, kHash},
    {"AnEmptyNewPassword", kHash, "", true, 3, kHash},
};

class ChangeCaseTest : public PortalHandlersTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeCaseTest, ChangesTheHashOnlyWithTheOldOne) {
  const ChangeCase& c = GetParam();
  ASSERT_EQ(RegisterStatus(Register("dovra", "ada", kHash)), 0);
  // Logging in as "ada" gives an account that holds the name. The guest account does not hold it,
  // so there the command finds no password to change, even though the old one sent is right.
  const std::string autoId = c.bound ? LogIn(Login("dovra", "ada", kHash)).first
                                     : LogIn(Login("guest", "guest", "guest")).first;
  EXPECT_EQ(CommandStatus(Command(autoId, "dovra", "change", Json{{"opass", c.opass}, {"npass", c.npass}})),
            c.status);
  EXPECT_FALSE(LogIn(Login("dovra", "ada", c.loginHash)).first.empty());
  // Applies to the successful change alone: the old hash must stop working once the new one is
  // stored.
  if (c.loginHash != kHash) {
    EXPECT_EQ(HandleLogin(*store_, Login("dovra", "ada", kHash)).status, 403);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeCaseTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

// One login as a portal user, with a flag for whether it must be refused.
struct PortalLoginCase {
  const char* name;
  std::string id, token;
  bool refused;
};

const PortalLoginCase kPortalLogins[] = {
    {"AKnownUserWithItsToken", "portal-7", "ptoken-7", false},
    {"AnotherToken", "portal-7", "ptoken-8", true},
    {"AnEmptyToken", "portal-7", "", true},
    {"AnUnknownUser", "portal-9", "ptoken-7", true},
};

class PortalLoginCaseTest : public PortalHandlersTest, public ::testing::WithParamInterface<PortalLoginCase> {};

TEST_P(PortalLoginCaseTest, AnswersTheAccountOrStatusOne) {
  const PortalLoginCase& c = GetParam();
  // The store knows this single portal user, so "portal-9" is unknown although it brings a token
  // that would be right for "portal-7".
  store_->AddPortalUser("portal-7", "ptoken-7");
  const Json request = PortalLogin("pemmora_pemmora", c.id, c.token);
  ASSERT_TRUE(IsPortalLogin(request));
  const LoginReply reply = HandlePortalLogin(*store_, request);
  // Refused portal logins also answer 200, unlike plain logins with 403; the body's status tells
  // them apart.
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(MemberText(*reply.body, "status"), c.refused ? "1" : "0");
  EXPECT_EQ(MemberText(*reply.body, "from_type"), "pemmora_pemmora");
  if (c.refused) {
    // A refusal must not reveal an account, and the case ends here because the checks below read
    // its members.
    EXPECT_FALSE(reply.body->contains("auto_id"));
    return;
  }
  EXPECT_EQ(MemberText(*reply.body, "pemmora_id"), "portal-7");
  EXPECT_EQ(MemberText(*reply.body, "pemmora_user_token"), "ptoken-7");
  // The same identity names the same account, which "auth" authorises.
  const LoginReply again = HandlePortalLogin(*store_, request);
  EXPECT_EQ((*again.body)["auto_id"], (*reply.body)["auto_id"]);
  // Passes on the id and invite code from the portal login, which shows that they work for
  // authorisation just like those of a guest.
  const LoginReply auth = HandleAuth(
      *store_, Json{{"auto_id", MemberText(*reply.body, "auto_id")}, {"invite_code", (*reply.body)["invite_code"]}});
  EXPECT_EQ(auth.status, 200);
}

INSTANTIATE_TEST_SUITE_P(PortalLogins, PortalLoginCaseTest, ::testing::ValuesIn(kPortalLogins),
                         [](const ::testing::TestParamInfo<PortalLoginCase>& p) { return std::string(p.param.name); });

TEST_F(PortalHandlersTest, APlainLoginIsNotAPortalLogin) { EXPECT_FALSE(IsPortalLogin(Login("guest", "g", "g"))); }

// One bind of the portal identity "portal-7" to an account.
struct PortalBindCase {
  const char* name;
  std::string token;
  std::string account;  // "$g": the guest's account; "$o": another account holding the identity
  int status;
};

// Status 0 is a successful bind. A wrong token and an identity held by another account both give
// 1, and an account that exists but came from no login gives 2.
const PortalBindCase kPortalBinds[] = {
    {"AKnownUser", "ptoken-7", "$g", 0},
    {"AnotherToken", "ptoken-8", "$g", 1},
    {"AnIdentityOfAnotherAccount", "ptoken-7", "$o", 1},
    {"AnAccountTheStoreMadeNoLoginFor", "ptoken-7", "1001", 2},
};

class PortalBindCaseTest : public PortalHandlersTest, public ::testing::WithParamInterface<PortalBindCase> {};

TEST_P(PortalBindCaseTest, BindsThePortalIdentityUnderItsCompoundSource) {
  const PortalBindCase& c = GetParam();
  store_->AddAccount("1001", "tok");
  store_->AddPortalUser("portal-7", "ptoken-7");
  const auto guest = LogIn(Login("guest", "guest", "guest"));
  std::string owner;
  // Logs the portal user in beforehand, which gives the identity an account of its own. In the
  // other rows the owner stays empty and the last check is skipped.
  if (c.account == "$o") {
    const LoginReply first = HandlePortalLogin(*store_, PortalLogin("pemmora_pemmora", "portal-7", "ptoken-7"));
    owner = MemberText(*first.body, "auto_id");
  }
  // Both placeholders send the guest's id. What sets "$o" apart is the login above, so there the
  // guest asks for an identity that already belongs to someone else.
  const std::string account = c.account == "$g" || c.account == "$o" ? guest.first : c.account;
  // The command names the source as "pemmora", while the login that must find the identity
  // afterwards uses "pemmora_pemmora".
  const Json data{{"pemmora_user_id", "portal-7"}, {"pemmora_user_token", c.token}, {"logintype", "pemmora"}};
  EXPECT_EQ(CommandStatus(Command(account, "pemlomember", "bindpemmorainfo", data)), c.status);
  // Uses the right token whatever the case sent, so it shows who holds the identity now. Where
  // neither check below applies, its result is not examined.
  const LoginReply login = HandlePortalLogin(*store_, PortalLogin("pemmora_pemmora", "portal-7", "ptoken-7"));
  if (c.status == 0) {
    EXPECT_EQ(MemberText(*login.body, "auto_id"), guest.first);
  }
  // The failed bind must leave the identity with its first owner.
  if (!owner.empty()) {
    EXPECT_EQ(MemberText(*login.body, "auto_id"), owner);
  }
}

INSTANTIATE_TEST_SUITE_P(PortalBinds, PortalBindCaseTest, ::testing::ValuesIn(kPortalBinds),
                         [](const ::testing::TestParamInfo<PortalBindCase>& p) { return std::string(p.param.name); });

}  // namespace
