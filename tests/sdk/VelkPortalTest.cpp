// The client's "dovra" accounts and portal identity against the local
// platform HTTP server: the password hash, registration with its fixed
// serial numbers, login, bind and change of password, the portal login,
// bind and auto-bind through a fake portal page, the one callback of every
// outcome, what is stored, and a log that carries no password, hash or
// portal token.

#include <gtest/gtest.h>

#include "FakePartnerProvider.h"
#include "HttpClientFixture.h"
#include "engine/DesktopPlatformBridge.h"
#include "engine/PlatformBridge.h"
#include "engine/Preferences.h"
#include "sdk/PartnerLoginParams.h"
#include "sdk/PemmoraLoginPage.h"
#include "sdk/PemmoraWebviewPage.h"
#include "sdk/VelkWebview.h"
#include "sdk/VelkException.h"

namespace {

using PlatformServer::HttpServer;
using Script = HttpServer::Script;
using Velk::VelkClient;
using Json = Velk::Wire::Json;
using ResultStatus = VelkClient::ResultStatus;
using Engine::Preferences;
using Velk::Wire::MemberText;

// Drives VelkClient against the test server. A test starts a call on client_ with a callback from
// Record(), runs frames with Finish or Settle, and then reads results_, the requests the server
// received and the stored preferences. Helpers such as RegisterAda and Complete clear results_
// when they are done, so a later count covers just the step under test. The portal page is a fake
// that posts results by hand, and the last test swaps it for the web view host. TearDown scans the
// whole log after the test body.
constexpr const char* kPassword = "pw-of-ada-1";
// The log scan searches for these values as substrings, so a password or token chosen here must be
// text that no harmless log line would contain.
constexpr const char* kNewPassword = "pw-of-ada-2";
constexpr const char* kPortalId = "portal-7";
constexpr const char* kPortalToken = "ptoken-of-portal-7";
constexpr const char* kPageUrl = "https://portal.example/login";
constexpr const char* kFacebookToken = "fb-token-of-user-3";

// The portal page as the test plays it: the page it shows, and what it posts.
class FakePortalPage : public Velk::PemmoraLoginPage::Host {
 public:
  // Loads nothing: it keeps the address and the callback, and the test then plays the page by
  // calling PostPlain or PostBase64. A second Show replaces the earlier callback.
  void Show(const std::string& url, Velk::PemmoraLoginPage::ResultCallback onResult) override {
    shownUrl = url;
    shown = true;
    onResult_ = std::move(onResult);
  }
  // Leaves onResult_ in place, so a test can post once more after the page was hidden and check
  // that the late result is ignored.
  void Hide() override { shown = false; }
  // A page posting plain JSON (or any text that is not Base64 JSON).
  void PostPlain(const std::string& text) const {
    // The call goes through a copy: if the receiver shows a page again, Show assigns onResult_,
    // and that would destroy the function while it is still running.
    const auto onResult = onResult_;
    onResult(std::nullopt, text);
  }
  // Hands over the decoded object together with the Base64 text, while PostPlain gives nullopt.
  // That first argument lets the receiver tell the two kinds of message apart.
  void PostBase64(const Json& object) const {
    const auto onResult = onResult_;
    onResult(object, Velk::Wire::Base64Encode(Velk::Wire::JsonText(object)));
  }

  std::string shownUrl;
  bool shown = false;

 private:
  // Empty until the first Show. Posting before that would call an empty std::function, which
  // throws std::bad_function_call.
  Velk::PemmoraLoginPage::ResultCallback onResult_;
};

// Adds a known portal user and the fake page to the HTTP fixture, from which it inherits the
// client, the server, the log and the recorded results.
class VelkPortalTest : public SdkTest::HttpClientFixture {
 protected:
  // The base goes first because accounts_ is used right after it. Install returns the host it
  // replaced, which TearDown needs to put back.
  void SetUp() override {
    HttpClientFixture::SetUp();
    accounts_->AddPortalUser(kPortalId, kPortalToken);
    previousPage_ = Velk::PemmoraLoginPage::Install(&page_);
  }
  // Runs after the body even when an assertion ended it early. The log is scanned before the base
  // is torn down, while log_ still holds the lines of the test.
  void TearDown() override {
    Velk::PemmoraLoginPage::Install(previousPage_);
    ScanLogForPasswords();
    HttpClientFixture::TearDown();
  }

  // No log line carries a password, its hash or a portal token, as text or
  // in Base64.
  void ScanLogForPasswords() {
    // Wrong passwords and refused tokens are listed too, since a failing login could log them as
    // easily as a good one. A secret used by a new test is searched for once it is added here.
    std::vector<std::string> secrets = {kPassword,
                                        kNewPassword,
                                        kPortalToken,
                                        "ptoken-of-portal-8",
                                        kFacebookToken,
                                        VelkClient::PasswordHash(std::string(kPassword)),
                                        VelkClient::PasswordHash(std::string(kNewPassword)),
                                        VelkClient::PasswordHash(std::string("wrong-pw"))};
    // The size is taken before the loop because push_back grows the vector being read: the 8 plain
    // entries become 16, and the encoded ones are not encoded again.
    const std::size_t plain = secrets.size();
    for (std::size_t i = 0; i < plain; ++i) secrets.push_back(Velk::Wire::Base64Encode(secrets[i]));
    for (const auto& entry : log_.Entries()) {
      for (const std::string& secret : secrets) {
        EXPECT_EQ(entry.message.find(secret), std::string::npos) << "a log line carries a secret: " << entry.message;
      }
    }
  }

  // Gives the bodies of the requests to one path in the order received. A request without a parsed
  // body is left out, so tests that want no traffic at all look at ReceivedRequests() instead.
  std::vector<Json> Requests(const std::string& path) const {
    std::vector<Json> found;
    for (const auto& r : server_->ReceivedRequests()) {
      if (r.path == path && r.request) found.push_back(*r.request);
    }
    return found;
  }
  // Commands share one path and are told apart by cmd_id: "dovra" is the change of password and
  // "pemlomember" the portal bind.
  std::vector<Json> Commands(const std::string& cmdId) const {
    std::vector<Json> found;
    for (const Json& r : Requests("/command")) {
      if (MemberText(r, "cmd_id") == cmdId) found.push_back(r);
    }
    return found;
  }

  // Runs frames until a callback came, then half a second more for any
  // second one to show.
  void Finish() {
    // If results_ still holds an earlier outcome this wait ends at once, and the half second below
    // must be enough for the new one. A failed ASSERT leaves just this helper, not the test, which
    // is why callers check the number of results themselves.
    ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    ASSERT_TRUE(PumpUntil([&] { return std::chrono::steady_clock::now() > end; }));
  }
  // Half a second of frames, for callbacks that should not come.
  void Settle() {
    // Asks for no callback, unlike Finish, so it fits calls that must stay silent as well as calls
    // answered without any network traffic, where the count is checked afterwards.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    ASSERT_TRUE(PumpUntil([&] { return std::chrono::steady_clock::now() > end; }));
  }

  // Creates the account through the client itself, so later logins meet the same hash that a real
  // registration sends. It leaves results_ empty for the caller.
  void RegisterAda() {
    client_.DovraRegister(Record(), url_, "ada", std::string(kPassword), 10.0f);
    Finish();
    ASSERT_EQ(results_.size(), 1u);
    ASSERT_EQ(results_[0].status, ResultStatus::Ok);
    results_.clear();
  }
  // For logins that must succeed. The callback is of type "auth" because the auth step follows the
  // login step and ends the sequence. results_ has to be empty on entry, or the count of one
  // fails.
  void Complete(const std::function<void()>& login) {
    login();
    Finish();
    ASSERT_EQ(results_.size(), 1u);
    ASSERT_EQ(results_[0].velkType, "auth");
    ASSERT_EQ(results_[0].status, ResultStatus::Ok);
    results_.clear();
  }
  // Opens the session that the bind tests attach an identity to.
  void GuestSession() {
    Complete([&] { client_.GuestLogin(Record(), url_, 10.0f); });
  }

  // Installed by raw pointer, so the host must be replaced before the fixture and this member are
  // destroyed.
  FakePortalPage page_;
  Velk::PemmoraLoginPage::Host* previousPage_ = nullptr;
};

// ---- the password hash ----

struct HashCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores. The same holds for the other case tables.
  const char* name;
  std::optional<std::string> password;
  std::string passwordString, hashKey;
  // The expected digest in hex, or the marker "$plain" when the test computes the expected value
  // itself.
  std::string hash;
};

// The digests are written out, so a change of the algorithm, the key or the appended text fails
// here. The second and third rows expect the same digest, which pins that an absent password
// hashes like an empty one.
const HashCase kHashes[] = {
    {"ThePasswordUnderTheDefaultSettings", "secret", "b53252cb0018b4a5be42424897a597f35029bb95", "Wb4.quillon7Rz",
     "2c9fc621aa5aa2e401a7a4dd6fc38c5d922f94de"},
    {"AnAbsentPasswordAsTheEmptyOne", std::nullopt, "b53252cb0018b4a5be42424897a597f35029bb95", "Wb4.quillon7Rz",
     "043d681bf14df244a7d76c7bcc6021ec5cf362f8"},
    {"TheEmptyPassword", "", "b53252cb0018b4a5be42424897a597f35029bb95", "Wb4.quillon7Rz",
     "043d681bf14df244a7d76c7bcc6021ec5cf362f8"},
    // With the appended text empty the hash is the plain HMAC of "secret".
    {"SettingsChangedBeforeUse", "secret", "", "Wb4.quillon7Rz", "$plain"},
};

// Needs no server or client object, since the hash and its settings are static members.
class PasswordHashTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(PasswordHashTest, IsTheKeyedHashOfThePasswordAndTheAppendedText) {
  const HashCase& c = GetParam();
  // The settings are shared by the whole process and the accessors return references to them, so
  // the old values are copied before they are overwritten.
  const std::string savedString = VelkClient::passwordString();
  const std::string savedKey = VelkClient::passwordHashKey();
  VelkClient::passwordString() = c.passwordString;
  VelkClient::passwordHashKey() = c.hashKey;
  const std::string hash = VelkClient::PasswordHash(c.password);
  // Put back right after the one call that needs them, before the checks, because other tests
  // compute their expected hashes from the same settings.
  VelkClient::passwordString() = savedString;
  VelkClient::passwordHashKey() = savedKey;
  // With nothing appended the hashed message is just "secret", so buildSHA1 with the same key must
  // give the same result as PasswordHash.
  EXPECT_EQ(hash, c.hash == "$plain" ? VelkClient::buildSHA1("secret", "Wb4.quillon7Rz") : c.hash);
  // SHA-1 gives 20 bytes, which are 40 hex digits.
  EXPECT_EQ(hash.size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(Hashes, PasswordHashTest, ::testing::ValuesIn(kHashes),
                         [](const ::testing::TestParamInfo<HashCase>& p) { return std::string(p.param.name); });

// Reads the same shared settings that PasswordHashTest changes, so it also relies on that test
// restoring them.
TEST(PasswordHashSettings, AreTheDefaultsUntilChanged) {
  EXPECT_EQ(VelkClient::passwordString(), "b53252cb0018b4a5be42424897a597f35029bb95");
  EXPECT_EQ(VelkClient::passwordHashKey(), "Wb4.quillon7Rz");
}

// ---- "dovra" accounts ----

TEST_F(VelkPortalTest, ARegistrationSendsTheHashWithTheFixedSerialNumbersAndGivesTheReply) {
  // Two registrations in turn show that the serial number is fixed and does not count up: both
  // replies and both requests must carry "-104". The results are left to pile up so that both can
  // be checked together.
  for (const char* account : {"ada", "bea"}) {
    client_.DovraRegister(Record(), url_, account, std::string(kPassword), 10.0f, Json{{"note", 1}});
    Finish();
  }
  ASSERT_EQ(results_.size(), 2u);
  for (const auto& r : results_) {
    EXPECT_EQ(r.velkType, "register");
    EXPECT_EQ(r.status, ResultStatus::Ok);
    EXPECT_EQ(r.sn, "-104");
    EXPECT_EQ(MemberText(*r.data, "status"), "0");
  }
  const std::vector<Json> sent = Requests("/register");
  ASSERT_EQ(sent.size(), 2u);
  for (const Json& r : sent) {
    EXPECT_EQ(r["from_type"], "dovra");
    // Computed with the client's own function, whose digests are pinned by the table of hashes
    // above.
    EXPECT_EQ(r["password"], VelkClient::PasswordHash(std::string(kPassword)));
    EXPECT_EQ(r["sn"], "-104");
    EXPECT_EQ(r["extra_data"], (Json{{"note", 1}}));
  }
  // Registration fetches the key before its own request, so afterwards the client must hold the
  // key of the server.
  EXPECT_EQ(client_.velkKey(), server_->Key());
}

TEST_F(VelkPortalTest, ATakenNameIsAnsweredWithItsStatus) {
  RegisterAda();
  client_.DovraRegister(Record(), url_, "ada", std::string("another-pw"), 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  // Ok says that the exchange worked, not that the name was accepted. The refusal is in the
  // reply's own status, "1" here against "0" for a new name.
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_EQ(MemberText(*results_[0].data, "status"), "1");
}

TEST_F(VelkPortalTest, AFailedKeyStepOfARegistrationIsGetKeyWithItsSerialNumber) {
  // Stopped before the call, so the first step, fetching the key, is the one that fails. The
  // callback then names that step and its number "-100", not "register" and "-104".
  server_->Stop();
  client_.DovraRegister(Record(), url_, "ada", std::string(kPassword), 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "getKey");
  EXPECT_EQ(results_[0].status, ResultStatus::NetworkError);
  EXPECT_EQ(results_[0].sn, "-100");
}

TEST_F(VelkPortalTest, AFailedRegisterStepIsRegisterWithNetworkError) {
  // The scripted error meets the register request and not the key step before it, as the expected
  // type "register" shows.
  server_->PushScript({Script::Kind::HttpStatus, 0, 500});
  client_.DovraRegister(Record(), url_, "ada", std::string(kPassword), 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "register");
  EXPECT_EQ(results_[0].status, ResultStatus::NetworkError);
}

TEST_F(VelkPortalTest, TwoRegistrationsAtOnceEachGetOneCallback) {
  // Both carry the same serial numbers and both are watched by the monitor;
  // the first register step is answered late.
  server_->PushScript({Script::Kind::Late, 300, 0});
  int first = 0;
  int second = 0;
  // The callback holds a reference to its counter, so both counters must live until the last frame
  // has run.
  const auto count = [](int& calls) {
    return [&calls](const std::string& type, ResultStatus status, const std::optional<Json>&, const std::string&,
                    const std::shared_ptr<Velk::VelkConnModule>&, const std::optional<Json>&) {
      EXPECT_EQ(type, "register");
      EXPECT_EQ(status, ResultStatus::Ok);
      ++calls;
    };
  };
  // Both calls start before any frame runs, so the two registrations are under way together.
  client_.DovraRegister(count(first), url_, "ada", std::string(kPassword), 10.0f);
  client_.DovraRegister(count(second), url_, "bea", std::string(kPassword), 10.0f);
  // A sum of 2 would also come from two callbacks for one call and none for the other, so the
  // counters are checked one by one after a further half second.
  ASSERT_TRUE(PumpUntil([&] { return first + second == 2; }));
  Settle();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(VelkPortalTest, ADovraLoginSendsTheHashAndKeepsTheAccountAsTheSession) {
  RegisterAda();
  // Uses the general Login with the plain password. The client turns it into the hash, which the
  // request below must carry as from_token.
  Complete([&] { client_.Login(Record(), url_, VelkClient::LoginType::Dovra, 10.0f, std::nullopt, "ada", kPassword); });
  const std::string hash = VelkClient::PasswordHash(std::string(kPassword));
  // Copied by value, because the vector that Requests returns is gone at the end of this
  // statement.
  const Json login = Requests("/login").back();
  EXPECT_EQ(login["from_type"], "dovra");
  EXPECT_EQ(login["from_id"], "ada");
  EXPECT_EQ(login["from_token"], hash);
  EXPECT_EQ(client_.fromType(), "dovra");
  EXPECT_EQ(client_.fromToken(), hash);
  EXPECT_EQ(client_.NetworkStatus(), 0);
  EXPECT_EQ(Preferences::GetString("VelkFromId"), "ada");
}

TEST_F(VelkPortalTest, ADovraLoginWithAWrongPasswordIsRefusedAtTheLoginStep) {
  RegisterAda();
  client_.DovraLogin(Record(), url_, "ada", std::string("wrong-pw"), 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  // The refusal comes from the login step, so the type is "login". "auth" would mean that the
  // sequence had gone one step further.
  EXPECT_EQ(results_[0].velkType, "login");
  EXPECT_EQ(results_[0].status, ResultStatus::NetworkError);
  // A refused login must not leave the account behind as the session.
  EXPECT_TRUE(client_.fromType().empty());
}

struct WrongDovraCall {
  const char* name;
  std::string account;
  // nullopt is a missing password and raises; it is not treated as an empty one, as PasswordHash
  // would.
  std::optional<std::string> password;
  std::string message;
};

const WrongDovraCall kWrongDovraCalls[] = {
    {"AnEmptyAccount", "", "pw", "[VelkDebug.Error] DovraLogin fail: account is null or empty"},
    {"AnAbsentPassword", "ada", std::nullopt, "[VelkDebug.Error] DovraLogin fail: password is null"},
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class WrongDovraCallTest : public VelkPortalTest, public ::testing::WithParamInterface<WrongDovraCall> {};

TEST_P(WrongDovraCallTest, RaisesBeforeAnyRequest) {
  const WrongDovraCall& c = GetParam();
  try {
    client_.DovraLogin(Record(), url_, c.account, c.password);
    // FAIL records the failure and returns, so the handler below does not run for it.
    FAIL() << "no exception";
  } catch (const Velk::VelkException& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
  // Gives a request started before the exception time to reach the server, where the next check
  // would find it.
  Settle();
  EXPECT_TRUE(server_->ReceivedRequests().empty());
  EXPECT_TRUE(results_.empty());
}

INSTANTIATE_TEST_SUITE_P(WrongCalls, WrongDovraCallTest, ::testing::ValuesIn(kWrongDovraCalls),
                         [](const ::testing::TestParamInfo<WrongDovraCall>& p) { return std::string(p.param.name); });

TEST_F(VelkPortalTest, ADovraBindAttachesTheAccountToTheSessionWhichItsLoginThenNames) {
  RegisterAda();
  GuestSession();
  // Kept before the bind, to compare with the account that the "dovra" login names afterwards.
  const std::string guestAccount = client_.autoId();
  // Takes no server address, unlike a login: it works on the session that GuestSession opened.
  client_.Bind(Record(), VelkClient::BindType::Dovra, 10.0f, std::nullopt, "ada", kPassword);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "bind");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_EQ(client_.fromType(), "dovra");
  EXPECT_EQ(Requests("/bind").back()["from_token"], VelkClient::PasswordHash(std::string(kPassword)));
  results_.clear();
  // A second client logs in on its own. That it gets the guest's autoId shows that the server now
  // ties "ada" to the guest's account.
  VelkClient other;
  other.DovraLogin(Record(), url_, "ada", std::string(kPassword), 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(other.autoId(), guestAccount);
}

TEST_F(VelkPortalTest, AChangeOfPasswordNeedsTheOldOneAndThenTheNewOneLogsIn) {
  RegisterAda();
  Complete([&] { client_.DovraLogin(Record(), url_, "ada", std::string(kPassword), 10.0f); });
  // A wrong old password is still a completed command: the callback comes as "command", with
  // status "1" in the reply.
  client_.DovraChangePassword(Record(), std::string("wrong-pw"), std::string(kNewPassword), {}, 10.0f);
  Finish();
  // The caller's serial number "77" must come back in the callback. The results of both calls are
  // kept and read by index below.
  client_.DovraChangePassword(Record(), std::string(kPassword), std::string(kNewPassword), "77", 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[0].velkType, "command");
  EXPECT_EQ(MemberText(*results_[0].data, "status"), "1");
  EXPECT_EQ(MemberText(*results_[1].data, "status"), "0");
  EXPECT_EQ(results_[1].sn, "77");
  const Json sent = Commands("dovra").back()["cmd_data"];
  // Compares the whole object, so any further member, such as a plain password, would fail the
  // test.
  EXPECT_EQ(sent, (Json{{"opass", VelkClient::PasswordHash(std::string(kPassword))},
                        {"npass", VelkClient::PasswordHash(std::string(kNewPassword))}}));
  results_.clear();
  Complete([&] { client_.DovraLogin(Record(), url_, "ada", std::string(kNewPassword), 10.0f); });
  // The old password must stop working too, or the change would merely have added a second one.
  client_.DovraLogin(Record(), url_, "ada", std::string(kPassword), 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::NetworkError);
}

// ---- the portal login ----

TEST_F(VelkPortalTest, APortalLoginSendsTheCompoundSourceAndThePortalIdentityTwice) {
  // Sets the identity in the client and also stores it, which the static LoadPemmoraPlayerData
  // reads back.
  client_.settingPemmoraLoginInfo(kPortalId, kPortalToken, "pemmora");
  EXPECT_EQ(VelkClient::LoadPemmoraPlayerData(),
            (Velk::PemmoraPlayerLoginData{kPortalId, kPortalToken, "pemmora"}));
  Complete([&] { client_.PemmoraLogin(Record(), url_, 10.0f); });
  const Json login = Requests("/login").back();
  // The source is "pemmora_" followed by the login type: "pemmora" gives "pemmora_pemmora", and
  // "facebook" gives "pemmora_facebook" in the tests further down.
  EXPECT_EQ(login["from_type"], "pemmora_pemmora");
  EXPECT_EQ(login["from_id"], kPortalId);
  EXPECT_EQ(login["from_token"], kPortalToken);
  // No other party takes part in this login, so the third-party fields repeat the portal identity.
  // A Facebook portal login puts the Facebook identity here.
  EXPECT_EQ(login["thirdId"], kPortalId);
  EXPECT_EQ(login["thirdToken"], kPortalToken);
  EXPECT_EQ(client_.fromType(), "pemmora_pemmora");
  EXPECT_FALSE(client_.velkId().empty());
  EXPECT_EQ(client_.pemmoraId(), kPortalId);
  EXPECT_EQ(Preferences::GetString("VelkFromType"), "pemmora_pemmora");
}

TEST_F(VelkPortalTest, ARefusedPortalLoginIsThirdPartyCancelOfItsSourceWithNoAuthStep) {
  // A token that does not belong to this portal user, so the server refuses the login step.
  client_.settingPemmoraLoginInfo(kPortalId, "ptoken-of-portal-8", "pemmora");
  client_.PemmoraLogin(Record(), url_, 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  // Named after the compound source, where a refused "dovra" login is reported as "login" with
  // NetworkError.
  EXPECT_EQ(results_[0].velkType, "pemmora_pemmora");
  EXPECT_EQ(results_[0].status, ResultStatus::ThirdPartyCancel);
  EXPECT_FALSE(results_[0].data.has_value());
  EXPECT_TRUE(Requests("/auth").empty());
  EXPECT_TRUE(client_.velkId().empty());
}

TEST_F(VelkPortalTest, AnAuthReplyWithoutPlatformIdAndTokenIsNetworkErrorAndStoresNothing) {
  client_.settingPemmoraLoginInfo(kPortalId, kPortalToken, "pemmora");
  // Scripts are used up in order. This one lets the login reply through without delay, so that the
  // next one meets the auth reply.
  server_->PushScript({Script::Kind::Late, 0, 0});
  server_->PushScript({Script::Kind::NoCmdData, 0, 0});
  client_.PemmoraLogin(Record(), url_, 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "auth");
  EXPECT_EQ(results_[0].status, ResultStatus::NetworkError);
  EXPECT_TRUE(client_.velkId().empty());
  EXPECT_TRUE(client_.velkToken().empty());
  // Passes when the key is missing as well as when it is present but empty; both mean that no
  // source is stored.
  EXPECT_FALSE(Preferences::HasKey("VelkFromType") && !Preferences::GetString("VelkFromType").empty());
}

struct NoPortalLoginCase {
  const char* name;
  std::string id, token, type;
  std::string errorLine;  // a part of the one error line, or empty for none
};

// The first two rows end silently, since having no portal identity is an ordinary state. An
// unknown login type also writes an error line.
const NoPortalLoginCase kNoPortalLogins[] = {
    {"NoPortalIdentity", "", "", "", ""},
    {"NoPortalToken", kPortalId, "", "pemmora", ""},
    {"ALoginTypeThatCannotLogIn", kPortalId, kPortalToken, "google", "unknown portal login type \"google\""},
};

class NoPortalLoginTest : public VelkPortalTest, public ::testing::WithParamInterface<NoPortalLoginCase> {};

TEST_P(NoPortalLoginTest, AnswersThirdPartyCancelAsPemmoraWithNoRequest) {
  const NoPortalLoginCase& c = GetParam();
  client_.settingPemmoraLoginInfo(c.id, c.token, c.type);
  client_.PemmoraLogin(Record(), url_, 10.0f);
  Settle();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "pemmora");
  EXPECT_EQ(results_[0].status, ResultStatus::ThirdPartyCancel);
  // An empty object and not an absent one, which separates this local answer from a login refused
  // by the server, where data has no value.
  EXPECT_EQ(results_[0].data, Json::object());
  EXPECT_EQ(results_[0].sn, "");
  EXPECT_TRUE(server_->ReceivedRequests().empty());
  // Searching for an empty text matches any line, so for rows without an error text it is this
  // count that catches an unwanted line.
  std::size_t errors = 0;
  for (const auto& entry : log_.Entries()) {
    if (entry.message.find("PemmoraLogin fail") != std::string::npos) {
      ++errors;
      EXPECT_NE(entry.message.find(c.errorLine), std::string::npos);
    }
  }
  EXPECT_EQ(errors, c.errorLine.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(NoLogins, NoPortalLoginTest, ::testing::ValuesIn(kNoPortalLogins),
                         [](const ::testing::TestParamInfo<NoPortalLoginCase>& p) { return std::string(p.param.name); });

TEST_F(VelkPortalTest, AFacebookPortalLoginWithoutAProviderEndsOnceWithThirdPartyError) {
  // "facebook" is a known login type, so the call goes on to the Facebook step and fails there for
  // want of a provider, with ThirdPartyError instead of a cancel.
  client_.settingPemmoraLoginInfo(kPortalId, kPortalToken, "facebook");
  client_.PemmoraLogin(Record(), url_, 10.0f);
  Settle();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "facebook_login");
  EXPECT_EQ(results_[0].status, ResultStatus::ThirdPartyError);
  EXPECT_TRUE(server_->ReceivedRequests().empty());
}

struct FacebookPortalCase {
  const char* name;
  std::string providerSource;  // the source the provider would choose
};

// Both rows expect the same requests, so whatever source the provider chooses must not reach
// from_type.
const FacebookPortalCase kFacebookPortalLogins[] = {
    {"TheProviderLeavesTheSource", ""},
    {"TheProvidersOwnSourceStillLogsInAsTheFacebookKind", "facebook_gaming"},
};

class FacebookPortalLoginTest : public VelkPortalTest, public ::testing::WithParamInterface<FacebookPortalCase> {};

TEST_P(FacebookPortalLoginTest, TheFacebookIdentityContinuesWithThePortalLogin) {
  auto provider = std::make_shared<SdkTest::FakePartnerProvider>();
  provider->identity.loginSource = GetParam().providerSource;
  provider->identity.userId = "fb-user-3";
  provider->identity.token = kFacebookToken;
  provider->identity.userName = "Ada F";
  client_.facebookProvider = provider;
  client_.settingPemmoraLoginInfo(kPortalId, kPortalToken, "facebook");
  Complete([&] { client_.PemmoraLogin(Record(), url_, 10.0f); });
  // The provider is asked once, for "facebook", before the platform gets any login request.
  EXPECT_EQ(provider->partners, std::vector<std::string>{"facebook"});
  ASSERT_EQ(Requests("/login").size(), 1u);
  const Json login = Requests("/login")[0];
  EXPECT_EQ(login["from_type"], "pemmora_facebook");
  // The two identities travel side by side: the portal user is who logs in, and the Facebook user
  // goes into the third-party fields.
  EXPECT_EQ(login["from_id"], kPortalId);
  EXPECT_EQ(login["from_token"], kPortalToken);
  EXPECT_EQ(login["thirdId"], "fb-user-3");
  EXPECT_EQ(login["thirdToken"], kFacebookToken);
  EXPECT_EQ(client_.fromType(), "pemmora_facebook");
  EXPECT_FALSE(client_.velkId().empty());
  ASSERT_TRUE(client_.facebookParam);
  EXPECT_EQ(client_.LoginResultParam, client_.facebookParam);
  EXPECT_EQ(client_.facebookParam->AccessToken, kFacebookToken);
  EXPECT_EQ(Preferences::GetString("VelkThirdPartyUserId"), "fb-user-3");
  EXPECT_EQ(Preferences::GetString("VelkThirdPartyUserName"), "Ada F");
}

INSTANTIATE_TEST_SUITE_P(Sources, FacebookPortalLoginTest, ::testing::ValuesIn(kFacebookPortalLogins),
                         [](const ::testing::TestParamInfo<FacebookPortalCase>& p) { return std::string(p.param.name); });

struct FacebookStepFailure {
  const char* name;
  VelkClient::PartnerLoginProvider::Outcome outcome;
  // Empty in the row where the provider reports success, which shows that a successful outcome
  // alone is not enough to go on.
  std::string userId;
  ResultStatus status;
};

const FacebookStepFailure kFacebookStepFailures[] = {
    {"TheProviderCancels", VelkClient::PartnerLoginProvider::Outcome::Cancel, "fb-user-3",
     ResultStatus::ThirdPartyCancel},
    {"TheProviderFails", VelkClient::PartnerLoginProvider::Outcome::Failure, "fb-user-3", ResultStatus::ThirdPartyError},
    // The portal login refuses an identity without an id.
    {"AnIdentityWithoutAnId", VelkClient::PartnerLoginProvider::Outcome::Success, "", ResultStatus::ThirdPartyError},
};

class FacebookStepFailureTest : public VelkPortalTest, public ::testing::WithParamInterface<FacebookStepFailure> {};

TEST_P(FacebookStepFailureTest, EndsOnceAsTheFacebookLoginWithoutThePlatform) {
  auto provider = std::make_shared<SdkTest::FakePartnerProvider>();
  provider->outcome = GetParam().outcome;
  provider->identity.userId = GetParam().userId;
  provider->identity.token = kFacebookToken;
  client_.facebookProvider = provider;
  client_.settingPemmoraLoginInfo(kPortalId, kPortalToken, "facebook");
  client_.PemmoraLogin(Record(), url_, 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "facebook_login");
  EXPECT_EQ(results_[0].status, GetParam().status);
  // The fixed number "-104" is expected although no request was sent.
  EXPECT_EQ(results_[0].sn, "-104");
  EXPECT_FALSE(results_[0].data.has_value());
  EXPECT_TRUE(server_->ReceivedRequests().empty());
  EXPECT_TRUE(client_.velkId().empty());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FacebookStepFailureTest, ::testing::ValuesIn(kFacebookStepFailures),
                         [](const ::testing::TestParamInfo<FacebookStepFailure>& p) { return std::string(p.param.name); });

// ---- the portal bind and auto-bind ----

TEST_F(VelkPortalTest, APortalBindAddsThePortalIdentityToTheCallersObject) {
  GuestSession();
  client_.settingPemmoraLoginInfo(kPortalId, kPortalToken, "pemmora");
  // The number "99" and the last object are accepted but have no effect: the callback must carry
  // another number, and the object sent has no "unused" member.
  client_.BindPemmoraInfo(Record(), Json{{"note", "x"}}, "99", 3.0f, Json{{"unused", true}});
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "command");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_EQ(MemberText(*results_[0].data, "status"), "0");
  EXPECT_NE(results_[0].sn, "99");
  const Json sent = Commands("pemlomember").back();
  EXPECT_EQ(sent["cmd_name"], "bindpemmorainfo");
  // The portal identity is merged into the caller's object under names of its own; note
  // "logintype" here against "login_type" in the page's result.
  EXPECT_EQ(sent["cmd_data"], (Json{{"note", "x"},
                                    {"pemmora_user_id", kPortalId},
                                    {"pemmora_user_token", kPortalToken},
                                    {"logintype", "pemmora"}}));
  // The portal login now names the session's account.
  const std::string account = client_.autoId();
  results_.clear();
  // A fresh client logs in with the portal identity alone and must reach the account of the guest
  // session bound above.
  VelkClient other;
  other.settingPemmoraLoginInfo(kPortalId, kPortalToken, "pemmora");
  Complete([&] { other.PemmoraLogin(Record(), url_, 10.0f); });
  EXPECT_EQ(other.autoId(), account);
}

TEST_F(VelkPortalTest, APortalBindWithoutPortalIdentityIsPemmoraDataError) {
  GuestSession();
  // No portal identity was set in this test, so the bind is answered locally with an empty object
  // and an empty serial number.
  client_.BindPemmoraInfo(Record(), Json::object());
  Settle();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "pemmora");
  EXPECT_EQ(results_[0].status, ResultStatus::PemmoraDataError);
  EXPECT_EQ(results_[0].data, Json::object());
  EXPECT_EQ(results_[0].sn, "");
  // Looks at commands alone, because opening the guest session has already sent other requests.
  EXPECT_TRUE(Commands("pemlomember").empty());
}

// Must stay above the table of wrong auto-bind calls, which copies it: objects in one source file
// are initialized in the order of their definitions.
const Json kThirdInfo = Json{{"third_uid", "fb-1"}, {"third_token", "fb-token-1"}, {"third_type", "facebook"}};

TEST_F(VelkPortalTest, AnAutoBindTakesThePagesPlainResultOnceStoresItAndBinds) {
  GuestSession();
  client_.AutoBindPemmoraInfo(Record(), kPageUrl, kThirdInfo);
  // Checked before any frame has run, so the page has to be shown within the call itself.
  EXPECT_TRUE(page_.shown);
  EXPECT_EQ(page_.shownUrl, kPageUrl);
  // A Base64 message is not the page's result.
  page_.PostBase64(Json{{"user_id", "portal-9"}, {"user_token", "t"}, {"login_type", "pemmora"}});
  EXPECT_TRUE(page_.shown);
  const std::string result = Velk::Wire::JsonText(
      Json{{"user_id", kPortalId}, {"user_token", kPortalToken}, {"login_type", "pemmora"}});
  page_.PostPlain(result);
  EXPECT_FALSE(page_.shown);
  // The fake still holds the callback after Hide, so this repeats the result. It must be ignored,
  // which the single callback and the single command below confirm.
  page_.PostPlain(result);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "command");
  EXPECT_EQ(MemberText(*results_[0].data, "status"), "0");
  ASSERT_EQ(Commands("pemlomember").size(), 1u);
  const Json sent = Commands("pemlomember")[0]["cmd_data"];
  // The caller's "third_uid" is sent under the name "third_id"; the token and the type keep their
  // names.
  EXPECT_EQ(sent["third_id"], "fb-1");
  EXPECT_EQ(sent["third_token"], "fb-token-1");
  EXPECT_EQ(sent["third_type"], "facebook");
  EXPECT_EQ(sent["pemmora_user_id"], kPortalId);
  EXPECT_EQ(VelkClient::LoadPemmoraPlayerData(), (Velk::PemmoraPlayerLoginData{kPortalId, kPortalToken, "pemmora"}));
}

struct BadPageResult {
  const char* name;
  std::string raw;
};

// Covers text that is not JSON, JSON that is not an object, and members that are missing, empty or
// null. The rows with an id use "portal-9", not the stored "portal-7", so a wrong overwrite would
// show.
const BadPageResult kBadPageResults[] = {
    {"NotJson", "user_id=portal-9"},
    {"AJsonArray", R"(["portal-9","t","pemmora"])"},
    {"AJsonString", R"("portal-9")"},
    {"NoUserId", R"({"user_token":"t","login_type":"pemmora"})"},
    {"NoUserToken", R"({"user_id":"portal-9","login_type":"pemmora"})"},
    {"NoLoginType", R"({"user_id":"portal-9","user_token":"t"})"},
    {"AnEmptyUserToken", R"({"user_id":"portal-9","user_token":"","login_type":"pemmora"})"},
    {"ANullUserId", R"({"user_id":null,"user_token":"t","login_type":"pemmora"})"},
};

class BadPageResultTest : public VelkPortalTest, public ::testing::WithParamInterface<BadPageResult> {};

TEST_P(BadPageResultTest, ReplacesNothingStoredAndIsPemmoraDataError) {
  GuestSession();
  // Stores a good identity first, so that there is something a bad result could damage.
  client_.settingPemmoraLoginInfo(kPortalId, kPortalToken, "pemmora");
  client_.AutoBindPemmoraInfo(Record(), kPageUrl, kThirdInfo);
  page_.PostPlain(GetParam().raw);
  // A bad plain result still ends the page, whereas a Base64 message leaves it open and waiting.
  EXPECT_FALSE(page_.shown);
  Settle();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "pemmora");
  EXPECT_EQ(results_[0].status, ResultStatus::PemmoraDataError);
  EXPECT_EQ(results_[0].data, Json::object());
  EXPECT_TRUE(Commands("pemlomember").empty());
  // Both copies are checked, the one in the client and the stored one, since either could be
  // overwritten without the other.
  EXPECT_EQ(client_.pemmoraId(), kPortalId);
  EXPECT_EQ(client_.pemmoraToken(), kPortalToken);
  EXPECT_EQ(VelkClient::LoadPemmoraPlayerData(), (Velk::PemmoraPlayerLoginData{kPortalId, kPortalToken, "pemmora"}));
}

INSTANTIATE_TEST_SUITE_P(BadResults, BadPageResultTest, ::testing::ValuesIn(kBadPageResults),
                         [](const ::testing::TestParamInfo<BadPageResult>& p) { return std::string(p.param.name); });

struct WrongAutoBindCall {
  const char* name;
  // False passes an empty callback, so the exception is the sole way left to report the mistake.
  bool callback;
  std::string url;
  Json thirdInfo;
  std::string message;
};

// A row breaks one argument and keeps the others valid, so its message can come from that check
// alone. The test puts the common "[VelkDebug.Error] " prefix in front.
const WrongAutoBindCall kWrongAutoBindCalls[] = {
    {"NoCallback", false, kPageUrl, kThirdInfo, "AutoBindPemmoraInfo fail: callback is null"},
    {"NoPageUrl", true, "", kThirdInfo, "AutoBindPemmoraInfo fail: webviewUrl is null or empty"},
    {"NoThirdUid", true, kPageUrl, Json{{"third_token", "t"}, {"third_type", "facebook"}},
     "AutoBindPemmoraInfo fail: third_uid is null or empty"},
    {"NoThirdToken", true, kPageUrl, Json{{"third_uid", "u"}, {"third_type", "facebook"}},
     "AutoBindPemmoraInfo fail: third_token is null or empty"},
    {"NoThirdType", true, kPageUrl, Json{{"third_uid", "u"}, {"third_token", "t"}},
     "AutoBindPemmoraInfo fail: third_type is null or empty"},
};

class WrongAutoBindCallTest : public VelkPortalTest, public ::testing::WithParamInterface<WrongAutoBindCall> {};

TEST_P(WrongAutoBindCallTest, RaisesAndShowsNoPage) {
  const WrongAutoBindCall& c = GetParam();
  try {
    client_.AutoBindPemmoraInfo(c.callback ? Record() : VelkClient::VelkCallback(), c.url, c.thirdInfo);
    FAIL() << "no exception";
  } catch (const Velk::VelkException& e) {
    EXPECT_EQ(std::string(e.what()), "[VelkDebug.Error] " + c.message);
  }
  EXPECT_FALSE(page_.shown);
}

INSTANTIATE_TEST_SUITE_P(WrongCalls, WrongAutoBindCallTest, ::testing::ValuesIn(kWrongAutoBindCalls),
                         [](const ::testing::TestParamInfo<WrongAutoBindCall>& p) { return std::string(p.param.name); });

TEST_F(VelkPortalTest, AnAutoBindWithNoPageToShowEndsOnceWithPemmoraDataError) {
  // The arguments are right and just the host is missing, so the call ends through the callback
  // and does not raise. TearDown installs the earlier host again.
  Velk::PemmoraLoginPage::Install(nullptr);
  client_.AutoBindPemmoraInfo(Record(), kPageUrl, kThirdInfo);
  Settle();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::PemmoraDataError);
}

TEST_F(VelkPortalTest, ALogoutClearsThePortalIdentityInMemoryOnly) {
  client_.settingPemmoraLoginInfo(kPortalId, kPortalToken, "pemmora");
  client_.Logout();
  EXPECT_TRUE(client_.pemmoraId().empty());
  EXPECT_TRUE(client_.pemmoraToken().empty());
  EXPECT_TRUE(client_.pemmoraLoginType().empty());
  // Reads the stored copy, which must outlive the logout, while the client's own members are empty
  // by now.
  EXPECT_EQ(VelkClient::LoadPemmoraPlayerData().PemmoraId, kPortalId);
}

// ---- the portal page in the web view ----

// The auto-bind with the app's own host of the portal page, the embedded web
// view, played by the desktop's stand-in: the test acts as the portal page.
class VelkPortalWebviewTest : public VelkPortalTest {
 protected:
  // The base has just installed the fake page, so the first host is put back for this test. The
  // bridge is replaced before any call can open the web view.
  void SetUp() override {
    VelkPortalTest::SetUp();
    // The host the process started with.
    Velk::PemmoraLoginPage::Install(previousPage_);
    bridge_ = std::make_shared<Engine::DesktopPlatformBridge>();
    previousBridge_ = Engine::PlatformBridge::Install(bridge_);
  }
  void TearDown() override {
    // VelkWebview is a single shared object that outlives the test, so its callback is cleared
    // before the bridge and the client it may lead to go away.
    Velk::VelkWebview::Inst().GameJsCallback = nullptr;
    Engine::PlatformBridge::Install(previousBridge_);
    VelkPortalTest::TearDown();
  }
  Engine::DesktopWebview& Fake() { return bridge_->Webview(); }

  std::shared_ptr<Engine::DesktopPlatformBridge> bridge_;
  std::shared_ptr<Engine::PlatformBridge> previousBridge_;
};

TEST_F(VelkPortalWebviewTest, ThePagesPlainResultInTheWebViewIsStoredAndBound) {
  // Stops the test if another host is installed, because the checks below read the web view and
  // would say nothing about that host.
  ASSERT_NE(dynamic_cast<Velk::PemmoraWebviewPage*>(Velk::PemmoraLoginPage::Current()), nullptr)
      << "the web view hosts the portal page unless another host is installed";
  GuestSession();
  client_.AutoBindPemmoraInfo(Record(), kPageUrl, kThirdInfo);
  EXPECT_TRUE(Fake().Embedded().visible);
  EXPECT_EQ(Fake().Embedded().page, kPageUrl);
  EXPECT_EQ(Fake().Embedded().closeUrl, "velk://");
  EXPECT_TRUE(Velk::VelkWebview::Inst().showing());

  // Not the page's result: a Base64 message, and a plain one from a page of
  // another origin that the view was sent to.
  Fake().PostScriptMessage(Velk::Wire::Base64Encode(Velk::Wire::JsonText(
      Json{{"user_id", "portal-9"}, {"user_token", "ptoken-of-portal-8"}, {"login_type", "pemmora"}})));
  Fake().NavigateFromPage("https://elsewhere.example/login");
  Fake().PostScriptMessage(
      Velk::Wire::JsonText(Json{{"user_id", "portal-9"}, {"user_token", "ptoken-of-portal-8"}, {"login_type", "pemmora"}}));
  Settle();
  EXPECT_TRUE(results_.empty());
  EXPECT_TRUE(Fake().Embedded().visible);
  // The log names the origin but must not quote the message, whose token is among the secrets that
  // TearDown searches for.
  EXPECT_TRUE(log_.Contains("a page-script message from the origin https://elsewhere.example"));

  // The portal page again, posting its plain result.
  Fake().NavigateFromPage(kPageUrl);
  // The ignored messages must not have used up the wait for a result: back on the portal's origin,
  // the same form of message is accepted.
  Fake().PostScriptMessage(
      Velk::Wire::JsonText(Json{{"user_id", kPortalId}, {"user_token", kPortalToken}, {"login_type", "pemmora"}}));
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "command");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_EQ(MemberText(*results_[0].data, "status"), "0");
  EXPECT_FALSE(Fake().Embedded().visible);
  // Hiding also leads the view away from the portal page, so the page does not stay loaded behind
  // the app.
  EXPECT_EQ(Fake().Embedded().page, "about:blank");
  EXPECT_FALSE(Velk::VelkWebview::Inst().showing());
  // Three messages were posted and one counted, so exactly one bind command may have reached the
  // server.
  ASSERT_EQ(Commands("pemlomember").size(), 1u);
  const Json sent = Commands("pemlomember")[0]["cmd_data"];
  EXPECT_EQ(sent["third_id"], "fb-1");
  EXPECT_EQ(sent["third_token"], "fb-token-1");
  EXPECT_EQ(sent["pemmora_user_id"], kPortalId);
  EXPECT_EQ(VelkClient::LoadPemmoraPlayerData(), (Velk::PemmoraPlayerLoginData{kPortalId, kPortalToken, "pemmora"}));
}

}  // namespace
