// The client's logins, resume, binding, logout and device identity against
// the local platform HTTP server: the requests in their order, the one
// callback of every outcome, what is stored, and a log that never carries a
// token, an invite code or a device UUID.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "HttpClientFixture.h"
#include "engine/PlatformBridge.h"
#include "engine/Preferences.h"
#include "sdk/DeviceIdentityFile.h"
#include "sdk/ThirdPartyLoginResultParam.h"
#include "sdk/VelkException.h"
#include "sdk/VelkLogApi.h"
#include "support/ScriptedPlatformBridge.h"

namespace {

using PlatformServer::HttpServer;
using Script = HttpServer::Script;
using Velk::VelkClient;
using Json = Velk::Wire::Json;
using ResultStatus = VelkClient::ResultStatus;
using Engine::Preferences;

class VelkLoginTest : public SdkTest::HttpClientFixture {
 protected:
  // The scan comes first because it reads the server's requests and the captured log, which belong
  // to the base fixture that is taken down last. As it runs here, every test of this fixture and
  // of those derived from it is also a test that the log gives no identity away.
  void TearDown() override {
    ScanLogForIdentities();
    Engine::PlatformBridge::Install(previousBridge_);
    HttpClientFixture::TearDown();
  }

  // The path the client is expected to build under the storage root; the UUID login test compares
  // it with androidFullPath.
  std::filesystem::path IdentityFile() const { return dataHome_.Path() / "Velk" / "VelkData.dat"; }

  // "METHOD /path" of every request the server received, and the
  // ("cmd_id", "cmd_name") of a drtcmd after its path.
  std::vector<std::string> RequestLine() const {
    std::vector<std::string> line;
    for (const auto& r : server_->ReceivedRequests()) {
      std::string entry = r.method + " " + r.path;
      // A UUID request reads "POST /drtcmd uuid/getid". A request without a decoded object keeps
      // just its method and path.
      if (r.path == "/drtcmd" && r.request) {
        entry += " " + Velk::Wire::MemberText(*r.request, "cmd_id") + "/" +
                 Velk::Wire::MemberText(*r.request, "cmd_name");
      }
      line.push_back(entry);
    }
    return line;
  }
  // The decoded request objects sent to the path, in order.
  std::vector<Json> Requests(const std::string& path) const {
    std::vector<Json> found;
    for (const auto& r : server_->ReceivedRequests()) {
      if (r.path == path && r.request) found.push_back(*r.request);
    }
    return found;
  }

  // Runs a login to its end: its callbacks, with half a second more for a
  // second one to show.
  void Finish(double frameSeconds = 1.0 / 60.0) {
    ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }, frameSeconds));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    ASSERT_TRUE(PumpUntil([&] { return std::chrono::steady_clock::now() > end; }, frameSeconds));
  }

  void UuidLogin(VelkClient& client, std::string_view uuid = {}, float timeout = 10.0f) {
    // "device-mac-1" is the name under which the server keeps this device's UUID, so a test can
    // ask accounts_ for the value to expect. With the default uuid no identity is passed and the
    // client has to look for one.
    client.UUIDLogin(Json{{"MacIDFV", "device-mac-1"}}, Record(), url_, timeout, std::nullopt, std::nullopt, uuid);
  }

  // Writes the same three preferences that a finished login leaves behind, so a test can begin as
  // a returning player without logging in first.
  void StoreIdentity(const std::string& type, const std::string& id, const std::string& token) {
    Preferences::SetString("VelkFromType", type);
    Preferences::SetString("VelkFromId", id);
    Preferences::SetString("VelkFromToken", token);
  }

  // Saves the bridge it replaces for TearDown to put back. Call it at most once in a test, since a
  // second call would overwrite the saved bridge with the scripted one.
  void UseBridge(std::shared_ptr<TestSupport::ScriptedPlatformBridge> bridge) {
    previousBridge_ = Engine::PlatformBridge::Install(std::move(bridge));
  }

  // Every invite code, platform token and UUID the server handed out, as
  // text and in Base64, is absent from the log.
  void ScanLogForIdentities() {
    std::vector<std::string> secrets;
    for (const auto& r : server_->ReceivedRequests()) {
      // Replies travel as Base64 of JSON. A reply that does not decode or parse, such as a
      // scripted faulty one, holds nothing to look for and is passed over.
      const auto reply = Velk::Wire::ParseJson(Velk::Wire::TryBase64Decode(r.reply).value_or(""));
      if (!reply) continue;
      // A reply that is a bare JSON text is how a UUID comes back; the other identities are
      // members of an object.
      if (reply->is_string()) secrets.push_back(reply->get<std::string>());
      for (const char* member : {"invite_code", "velk_token"}) {
        if (reply->is_object() && !Velk::Wire::MemberText(*reply, member).empty()) {
          secrets.push_back(Velk::Wire::MemberText(*reply, member));
        }
      }
    }
    // The count is taken before the loop because the loop appends to the same list; testing
    // against secrets.size() would never end.
    const std::size_t plain = secrets.size();
    for (std::size_t i = 0; i < plain; ++i) secrets.push_back(Velk::Wire::Base64Encode(secrets[i]));
    for (const auto& entry : log_.Entries()) {
      for (const std::string& secret : secrets) {
        EXPECT_EQ(entry.message.find(secret), std::string::npos) << "a log line carries an identity: " << entry.message;
      }
    }
  }

  std::shared_ptr<Engine::PlatformBridge> previousBridge_;
};

TEST_F(VelkLoginTest, AFirstGuestLoginSendsGuestThreeTimesAndTheNextOneTheAccount) {
  client_.GuestLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "auth");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_EQ(client_.NetworkStatus(), 0);
  const auto first = Requests("/login");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["from_type"], "guest");
  EXPECT_EQ(first[0]["from_id"], "guest");
  EXPECT_EQ(first[0]["from_token"], "guest");
  EXPECT_FALSE(first[0].contains("extra_data"));
  EXPECT_EQ(Preferences::GetString("VelkFromType"), "guest");
  // After the first login the stored id and token are the platform's account id and invite code,
  // no longer the word "guest" that was sent. These are what the next login has to send.
  EXPECT_EQ(Preferences::GetString("VelkFromId"), client_.autoId());
  EXPECT_EQ(Preferences::GetString("VelkFromToken"), client_.inviteCode());
  EXPECT_EQ(client_.velkId(), client_.autoId());
  EXPECT_FALSE(client_.IsNewPlayer());

  // A second client shares nothing with the first but the stored preferences, so whatever it sends
  // for the account was read from there.
  VelkClient next;
  results_.clear();
  next.GuestLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const auto second = Requests("/login");
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1]["from_id"], client_.autoId());
  EXPECT_EQ(second[1]["from_token"], client_.inviteCode());
  EXPECT_EQ(next.autoId(), client_.autoId());
  // Still a single identity after two logins, so the second one found the first account and did
  // not open another.
  EXPECT_EQ(accounts_->IdentitiesOf(client_.autoId()), std::vector<std::string>{"guest/" + client_.autoId()});
}

TEST_F(VelkLoginTest, ALoginSetsTheAnalyticsUserIdToThePlatformId) {
  client_.GuestLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  // API::Inst() is one object for the whole process, so the login reaches it without being handed
  // any log object.
  EXPECT_EQ(Velk::VelkLog::API::Inst().userId, client_.velkId());
}

TEST_F(VelkLoginTest, StepExtraDataTravelsWithOpenIdAndTheCallersLoginObjectBecomesNull) {
  std::optional<Json> seen;
  client_.VelkLogin(
      [&](const std::string&, ResultStatus, const std::optional<Json>&, const std::string&,
          const std::shared_ptr<Velk::VelkConnModule>&, const std::optional<Json>& extra) {
        seen = extra;
        // An empty result is enough here: it only lets Finish see that the callback has run.
        results_.push_back({});
      },
      url_, "android", "device-7", "device-7", -1.0f, Json{{"login", {{"a", 1}}}, {"other", true}});
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  const auto login = Requests("/login");
  const auto auth = Requests("/auth");
  ASSERT_EQ(login.size(), 1u);
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(Velk::Wire::JsonText(login[0]["extra_data"]), R"({"a":1,"OpenID":"device-7"})");
  EXPECT_FALSE(auth[0].contains("extra_data"));
  // The object handed back has "login" set to null, since that part has been used, and has gained
  // an empty "auth".
  EXPECT_EQ(Velk::Wire::JsonText(*seen), R"({"login":null,"other":true,"auth":{}})");
}

TEST_F(VelkLoginTest, AUuidLoginWithNothingStoredAsksForTheUuidAndKeepsIt) {
  UuidLogin(client_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "auth");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  // "GET /" fetches the key and appears twice, once ahead of the UUID request and once ahead of
  // the login itself.
  EXPECT_EQ(RequestLine(), (std::vector<std::string>{"GET /", "POST /drtcmd uuid/getid", "GET /", "POST /login",
                                                     "POST /auth"}));
  const std::string uuid = accounts_->DeviceUuid("device-mac-1");
  EXPECT_EQ(Requests("/drtcmd")[0]["cmd_data"], (Json{{"MacIDFV", "device-mac-1"}}));
  EXPECT_EQ(Requests("/login")[0]["from_type"], "android");
  EXPECT_EQ(Requests("/login")[0]["from_id"], uuid);
  // The UUID is kept in two places, the preference and the identity file, so the preference can
  // still supply it where no file can be written.
  EXPECT_EQ(Preferences::GetString("UUID"), uuid);
  EXPECT_EQ(Velk::DeviceIdentityFile::Read(IdentityFile(), "m3kq8vzt"), uuid);
  EXPECT_EQ(client_.androidFullPath, IdentityFile().string());
  EXPECT_EQ(client_.fromType(), "android");
  EXPECT_EQ(client_.NetworkStatus(), 0);

  // The next one reads the file and asks for no UUID.
  const auto written = std::filesystem::last_write_time(IdentityFile());
  VelkClient next;
  results_.clear();
  UuidLogin(next);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const auto line = RequestLine();
  // The first five requests belong to the first login. What is left has no drtcmd, so the UUID
  // came from the device.
  EXPECT_EQ(std::vector<std::string>(line.begin() + 5, line.end()),
            (std::vector<std::string>{"GET /", "POST /login", "POST /auth"}));
  EXPECT_EQ(next.fromId(), uuid);
  EXPECT_FALSE(next.SaveToFile);
  EXPECT_EQ(std::filesystem::last_write_time(IdentityFile()), written);
}

// Where the device identity comes from: the argument, the file, the stored
// identity of a device-type source, the "UUID" preference, the server.
struct SourceCase {
  const char* name;
  std::string argument;
  std::string file;  // the UUID in the identity file, none when empty
  std::string storedType;
  std::string storedId;
  std::string uuidPreference;
  std::string expectedId;  // "server": the server's UUID
  bool asksForUuid;
  std::string fileAfter;  // "server": the server's UUID; empty: as before
};

// The first three rows also fill every source below the expected one, each with its own text, so a
// wrong choice shows up in from_id. An identity found below the file is written into it, while one
// passed as the argument is used for the login and leaves the file alone.
const SourceCase kSources[] = {
    {"ArgumentFirst", "from-argument", "from-file", "ios", "from-store", "from-pref", "from-argument", false, ""},
    {"FileSecond", "", "from-file", "ios", "from-store", "from-pref", "from-file", false, ""},
    {"DeviceTypeStoreThird", "", "", "ios", "from-store", "from-pref", "from-store", false, "from-store"},
    {"GuestIsNoDeviceType", "", "", "guest", "from-store", "from-pref", "from-pref", false, "from-pref"},
    {"UuidPreferenceFourth", "", "", "", "", "from-pref", "from-pref", false, "from-pref"},
    {"ServerLast", "", "", "", "", "", "server", true, "server"},
};

class VelkLoginSourceTest : public VelkLoginTest, public ::testing::WithParamInterface<SourceCase> {
};

TEST_P(VelkLoginSourceTest, TheIdentityComesFromTheFirstSourceThatHasOne) {
  const SourceCase& c = GetParam();
  if (!c.file.empty()) {
    std::filesystem::create_directories(IdentityFile().parent_path());
    ASSERT_TRUE(Velk::DeviceIdentityFile::Write(IdentityFile(), c.file, "m3kq8vzt"));
  }
  // Rows without a stored identity write empty texts here, and an empty preference has to count as
  // no source at all.
  StoreIdentity(c.storedType, c.storedId, c.storedId);
  Preferences::SetString("UUID", c.uuidPreference);
  UuidLogin(client_, c.argument);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const std::string server = accounts_->DeviceUuid("device-mac-1");
  EXPECT_EQ(Requests("/login").at(0)["from_id"], c.expectedId == "server" ? server : c.expectedId);
  EXPECT_EQ(Requests("/drtcmd").size(), c.asksForUuid ? 1u : 0u);
  // An empty fileAfter means the file keeps what the row put there. For ArgumentFirst that is
  // "from-file", although the login itself went out with "from-argument".
  const std::string fileAfter = c.fileAfter == "server" ? server : c.fileAfter.empty() ? c.file : c.fileAfter;
  EXPECT_EQ(Velk::DeviceIdentityFile::Read(IdentityFile(), "m3kq8vzt").value_or(""), fileAfter);
}

INSTANTIATE_TEST_SUITE_P(Sources, VelkLoginSourceTest, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<SourceCase>& p) { return std::string(p.param.name); });

TEST_F(VelkLoginTest, ADamagedFileFallsThroughToTheNextSourceAndIsRewritten) {
  std::filesystem::create_directories(IdentityFile().parent_path());
  // Only the first 30 characters of a well-formed file are written. The reader must treat the cut
  // text as no identity, and not hand on a part of one.
  std::ofstream(IdentityFile(), std::ios::binary) << Velk::DeviceIdentityFile::Format("hello", "m3kq8vzt")->substr(0, 30);
  Preferences::SetString("UUID", "from-pref");
  UuidLogin(client_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(Requests("/login").at(0)["from_id"], "from-pref");
  EXPECT_EQ(Velk::DeviceIdentityFile::Read(IdentityFile(), "m3kq8vzt"), "from-pref");
}

TEST_F(VelkLoginTest, TheEncryptKeyPreferenceKeysTheFile) {
  // Has to be set before the login, because the login is what picks the key and writes the file
  // with it.
  Preferences::SetString("encryptKey", "zt8vkq3m");
  UuidLogin(client_, {});
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  const std::string uuid = accounts_->DeviceUuid("device-mac-1");
  EXPECT_EQ(Velk::DeviceIdentityFile::Read(IdentityFile(), "zt8vkq3m"), uuid);
  // Another key never gives the UUID back. It is usually refused, but the
  // file holds no check of its own beyond the cipher's padding, which a wrong
  // key passes about once in 256 reads with other bytes.
  EXPECT_NE(Velk::DeviceIdentityFile::Read(IdentityFile(), "m3kq8vzt"), std::optional<std::string>(uuid));
  // bytes() is static, so the key taken from the preference is seen by the whole process and not
  // by this client alone.
  EXPECT_EQ(VelkClient::bytes(), "zt8vkq3m");
}

// A bridge without a storage root: no file anywhere, the identity from the
// next source.
struct NoRootCase {
  const char* name;
  // True when the bridge does not know the call, false when it answers with an empty path. The
  // client has to treat both as having no storage root.
  bool lacksTheCall;
};
const NoRootCase kNoRoots[] = {{"EmptyRoot", false}, {"CallFails", true}};

class VelkLoginNoRootTest : public VelkLoginTest, public ::testing::WithParamInterface<NoRootCase> {
};

TEST_P(VelkLoginNoRootTest, NoFileIsReadOrWritten) {
  auto bridge = std::make_shared<TestSupport::ScriptedPlatformBridge>();
  if (GetParam().lacksTheCall) {
    bridge->Lack("getAndroidRootPath");
  } else {
    bridge->Answer("getAndroidRootPath", "");
  }
  bridge->Answer("getWLANMACAddress", "");
  UseBridge(bridge);
  // With an empty root a joined path would turn into a relative one and land in the working
  // directory, so that directory is checked for strays as well.
  const auto before = std::filesystem::current_path();
  UuidLogin(client_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_EQ(client_.androidFullPath, "");
  EXPECT_FALSE(std::filesystem::exists(dataHome_.Path() / "Velk"));
  EXPECT_FALSE(std::filesystem::exists(before / "VelkData.dat"));
  EXPECT_FALSE(std::filesystem::exists(before / "Velk"));
  // The next login takes the kept "UUID" preference.
  VelkClient next;
  results_.clear();
  UuidLogin(next);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  // The total is still one after two logins: the first asked the server, and the second found the
  // UUID in the preference.
  EXPECT_EQ(Requests("/drtcmd").size(), 1u);
  EXPECT_EQ(next.fromId(), accounts_->DeviceUuid("device-mac-1"));
}

INSTANTIATE_TEST_SUITE_P(Bridges, VelkLoginNoRootTest, ::testing::ValuesIn(kNoRoots),
                         [](const ::testing::TestParamInfo<NoRootCase>& p) { return std::string(p.param.name); });

// Each outcome of a device login by UUID: exactly one callback.
struct UuidOutcomeCase {
  const char* name;
  // ClosedPort stops the server, so the connection is refused. SilentKey points the client at a
  // port that never replies. KeyFirst fetches the key before the login begins, and Fresh changes
  // nothing.
  enum class Setup { ClosedPort, SilentKey, KeyFirst, Fresh } setup;
  std::optional<Script> uuidScript;
  std::string velkType;
  ResultStatus status;
  std::string errorLine;  // a part of an error line written, when one is
};

// The velkType of the callback names the step that ended the flow: "getKey" for the key, "drtcmd"
// for the UUID request, and "auth" when it ran to its end. An empty reply counts as a network
// error even though the request itself was answered.
const UuidOutcomeCase kUuidOutcomes[] = {
    {"KeyError", UuidOutcomeCase::Setup::ClosedPort, std::nullopt, "getKey", ResultStatus::NetworkError, ""},
    {"KeyTimeout", UuidOutcomeCase::Setup::SilentKey, std::nullopt, "getKey", ResultStatus::Timeout, ""},
    {"UuidNetworkError", UuidOutcomeCase::Setup::KeyFirst, Script{Script::Kind::HttpStatus, 0, 500}, "drtcmd",
     ResultStatus::NetworkError, "guestLoginCallback callback: velkType=drtcmd velkStatus=NetworkError error=HTTP status 500"},
    {"UuidNotBase64", UuidOutcomeCase::Setup::KeyFirst, Script{Script::Kind::NotBase64}, "drtcmd",
     ResultStatus::NetworkError, "guestLoginCallback callback"},
    {"UuidTimeout", UuidOutcomeCase::Setup::KeyFirst, Script{Script::Kind::Late, 4000}, "drtcmd",
     ResultStatus::Timeout, ""},
    {"UuidEmpty", UuidOutcomeCase::Setup::KeyFirst, Script{Script::Kind::EmptyBody}, "drtcmd",
     ResultStatus::NetworkError, "UUIDLogin fail: the platform gave no UUID"},
    {"Success", UuidOutcomeCase::Setup::Fresh, std::nullopt, "auth", ResultStatus::Ok, ""},
};

class VelkLoginUuidOutcomeTest : public VelkLoginTest, public ::testing::WithParamInterface<UuidOutcomeCase> {
};

TEST_P(VelkLoginUuidOutcomeTest, CallsBackExactlyOnce) {
  const UuidOutcomeCase& c = GetParam();
  // Stays -1 unless the silent port is opened, and the close further down goes by that.
  int listener = -1;
  std::string url = url_;
  if (c.setup == UuidOutcomeCase::Setup::ClosedPort) {
    server_->Stop();
  } else if (c.setup == UuidOutcomeCase::Setup::SilentKey) {
    // A port that takes connections and never answers.
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The socket listens but accept is never called. The system still completes the connection
    // from its backlog, so the client connects, sends its request and waits until its own
    // time-out.
    ASSERT_EQ(listen(listener, 4), 0);
    // The address was bound with port 0, which lets the system choose a free port; getsockname
    // then writes the chosen port into address for the URL.
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  } else if (c.setup == UuidOutcomeCase::Setup::KeyFirst) {
    FetchKey();
  }
  if (c.uuidScript) server_->PushScript(*c.uuidScript);
  // A time-out of 10 s of game time: 600 frames of at least a millisecond
  // each, far longer than any answered step takes, far shorter than the late
  // reply's 4 s of real time.
  client_.UUIDLogin(Json{{"MacIDFV", "device-mac-1"}}, Record(), url, 10.0f);
  Finish();
  // The client gave up long before the 4 s were over, so the late reply is waited for here before
  // the test ends.
  if (c.uuidScript && c.uuidScript->kind == Script::Kind::Late) PumpUntilAnswered(2);
  if (listener >= 0) close(listener);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, c.velkType);
  EXPECT_EQ(results_[0].status, c.status);
  // A failure before the login step hands over no data and stores no identity, so the client still
  // counts as a new player.
  if (c.status != ResultStatus::Ok) {
    EXPECT_FALSE(results_[0].data.has_value());
    EXPECT_TRUE(client_.IsNewPlayer());
  }
  if (!c.errorLine.empty()) {
    EXPECT_TRUE(log_.Contains(c.errorLine));
  }
  // No login was tried with an empty identity.
  EXPECT_FALSE(log_.Contains("VelkLogin fail"));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, VelkLoginUuidOutcomeTest, ::testing::ValuesIn(kUuidOutcomes),
                         [](const ::testing::TestParamInfo<UuidOutcomeCase>& p) { return std::string(p.param.name); });

TEST_F(VelkLoginTest, AResumeIsAKeyGetAndAuthOnly) {
  client_.GuestLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  // Marks where the guest login's requests end, so that only those of the resume are compared
  // below.
  const std::size_t before = server_->ReceivedRequests().size();
  Preferences::SetString("VelkThirdPartyUserName", "Player One");
  VelkClient next;
  results_.clear();
  next.OldPlayerLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "auth");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const auto line = RequestLine();
  EXPECT_EQ(std::vector<std::string>(line.begin() + static_cast<long>(before), line.end()),
            (std::vector<std::string>{"GET /", "POST /auth"}));
  EXPECT_EQ(next.NetworkStatus(), 0);
  EXPECT_EQ(next.velkId(), client_.velkId());
  // The token equals the first client's, so a resume continues with the same platform identity and
  // does not receive a new one.
  EXPECT_EQ(next.velkToken(), client_.velkToken());
  ASSERT_NE(next.LoginResultParam, nullptr);
  // The user name comes from the preference set above, as a resume makes no third-party login that
  // could supply it.
  EXPECT_EQ(next.LoginResultParam->UserName, "Player One");
}

TEST_F(VelkLoginTest, AResumeWithoutAStoredIdentityIsRefusedAtOnce) {
  try {
    // The refusal is thrown by the call itself and does not arrive through the callback, so a
    // caller has to be ready for both ways. FAIL is reached only when nothing was thrown.
    client_.OldPlayerLogin(Record(), url_);
    FAIL();
  } catch (const Velk::VelkException& e) {
    EXPECT_STREQ(e.what(), "[VelkDebug.Error] OldPlayerLogin fail: not old player");
  }
  EXPECT_TRUE(server_->ReceivedRequests().empty());
}

// An "auth" reply without a platform token is a failure and stores nothing,
// for the login and for the resume.
struct AuthWithoutTokenCase {
  const char* name;
  bool resume;
};
const AuthWithoutTokenCase kAuthWithoutToken[] = {{"Login", false}, {"Resume", true}};

class VelkLoginAuthTest : public VelkLoginTest, public ::testing::WithParamInterface<AuthWithoutTokenCase> {
};

TEST_P(VelkLoginAuthTest, AnAuthReplyWithoutATokenIsANetworkErrorAndStoresNothing) {
  // A client of its own, so that the resume has just the stored data to go by and nothing left in
  // memory from client_.
  VelkClient client;
  if (GetParam().resume) {
    client_.GuestLogin(Record(), url_);
    Finish();
    ASSERT_EQ(results_.size(), 1u);
    results_.clear();
    server_->PushScript(Script{Script::Kind::NoCmdData});  // the auth reply: {}
    client.OldPlayerLogin(Record(), url_);
  } else {
    server_->PushScript(Script{Script::Kind::Late, 0});    // the login reply as it is
    server_->PushScript(Script{Script::Kind::NoCmdData});  // the auth reply: {}
    client.GuestLogin(Record(), url_);
  }
  // Read before Finish pumps any frame, so it holds what was stored before the replies are handled
  // and can be compared with the state afterwards.
  const auto stored = client.LoadPlayerData();
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "auth");
  EXPECT_EQ(results_[0].status, ResultStatus::NetworkError);
  // The empty object is passed on to the callback, unlike the failures of the UUID step, which
  // carry no data at all.
  EXPECT_EQ(results_[0].data, Json::object());
  EXPECT_EQ(client.velkId(), "");
  EXPECT_EQ(client.velkToken(), "");
  EXPECT_NE(client.NetworkStatus(), 0);
  const auto after = client.LoadPlayerData();
  EXPECT_EQ(after.FromType, stored.FromType);
  EXPECT_EQ(after.AutoId, stored.AutoId);
  EXPECT_EQ(after.InviteCode, stored.InviteCode);
}

INSTANTIATE_TEST_SUITE_P(Flows, VelkLoginAuthTest, ::testing::ValuesIn(kAuthWithoutToken),
                         [](const ::testing::TestParamInfo<AuthWithoutTokenCase>& p) { return std::string(p.param.name); });

TEST_F(VelkLoginTest, ARefusedLoginIsANetworkErrorOfTheLoginStep) {
  client_.VelkLogin(Record(), url_, "android", "device-9", "token-a");
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  VelkClient other;
  results_.clear();
  // The same device with another token: the first login tied "token-a" to "device-9", so the
  // server answers 403 and the client ends without an account.
  other.VelkLogin(Record(), url_, "android", "device-9", "token-b");
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "login");
  EXPECT_EQ(results_[0].status, ResultStatus::NetworkError);
  EXPECT_EQ(results_[0].error, "HTTP status 403");
  EXPECT_EQ(other.autoId(), "");
}

TEST_F(VelkLoginTest, AfterLogoutTheKeyAndPlatformTokenStayAndNetworkStatusIs62) {
  client_.GuestLogin(Record(), url_);
  Finish();
  ASSERT_EQ(client_.NetworkStatus(), 0);
  // Logout clears the stored invite code, and with that the client counts as a new player again,
  // while the key and the token in its memory remain.
  client_.Logout();
  EXPECT_EQ(client_.NetworkStatus(), 62);
  EXPECT_FALSE(client_.velkKey().empty());
  EXPECT_FALSE(client_.velkToken().empty());
  EXPECT_TRUE(client_.IsNewPlayer());
  EXPECT_EQ(Preferences::GetString("VelkInviteCode"), "");
}

TEST_F(VelkLoginTest, ADeviceBindAttachesTheDeviceAndStoresTheBoundIdentity) {
  client_.GuestLogin(Record(), url_);
  Finish();
  results_.clear();
  client_.Bind(Record(), VelkClient::BindType::Device);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "bind");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const auto bind = Requests("/bind");
  ASSERT_EQ(bind.size(), 1u);
  EXPECT_EQ(bind[0]["from_type"], "android");
  // For a device the id also serves as its token, in a bind just as in a login.
  EXPECT_EQ(bind[0]["from_id"], bind[0]["from_token"]);
  EXPECT_EQ(client_.fromType(), "android");
  EXPECT_EQ(Preferences::GetString("VelkFromType"), "android");
  // The guest identity stays attached next to the device, so the account can be reached by either
  // one.
  EXPECT_EQ(accounts_->IdentitiesOf(client_.autoId()).size(), 2u);
}

TEST_F(VelkLoginTest, ABindOfAnotherAccountsIdentityIsOkAndStoresNothing) {
  VelkClient owner;
  owner.VelkLogin(Record(), url_, "android", "device-owned", "device-owned");
  Finish();
  client_.GuestLogin(Record(), url_);
  Finish();
  results_.clear();
  // "device-owned" already belongs to the owner's account. The platform still answers Ok, and only
  // the missing "auto_id" in the data tells the client that nothing was bound, so it keeps "guest"
  // in memory and in the preference.
  client_.VelkBind(Record(), url_, "android", "device-owned", "device-owned");
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  ASSERT_TRUE(results_[0].data.has_value());
  EXPECT_FALSE(results_[0].data->contains("auto_id"));
  EXPECT_EQ(client_.fromType(), "guest");
  EXPECT_EQ(Preferences::GetString("VelkFromType"), "guest");
}

struct WrongCallCase {
  const char* name;
  // Receives the client, a valid callback and a valid URL; each row leaves out or replaces the one
  // thing it wants to be wrong.
  std::function<void(VelkClient&, const VelkClient::VelkCallback&, const std::string&)> call;
  std::string message;
};

// The order of the checks matters in the guest row: it has no callback either, yet the message is
// about the guest type, so that check comes first. The last row fails because a client that never
// logged in has no account id to bind to.
const WrongCallCase kWrongCalls[] = {
    {"LoginWithoutCallback", [](VelkClient& c, auto&, const std::string& u) { c.VelkLogin({}, u, "a", "b", "c"); },
     "VelkLogin fail: callback is null"},
    {"LoginWithoutUrl", [](VelkClient& c, auto& cb, auto&) { c.VelkLogin(cb, "", "a", "b", "c"); },
     "VelkLogin fail: gameUrl is null or empty"},
    {"LoginWithoutToken", [](VelkClient& c, auto& cb, const std::string& u) { c.VelkLogin(cb, u, "android", "b", ""); },
     "VelkLogin fail: fromToken is null or empty"},
    {"UuidLoginWithoutCallback",
     [](VelkClient& c, auto&, const std::string& u) { c.UUIDLogin(Json::object(), {}, u); },
     "VelkLogin fail: callback is null"},
    {"BindAsGuestEvenWithoutCallback",
     [](VelkClient& c, auto&, const std::string& u) { c.VelkBind({}, u, "guest", "x", "y"); },
     "Bind fail: fromType cannot be guest"},
    {"BindWithoutAccount", [](VelkClient& c, auto& cb, const std::string& u) { c.VelkBind(cb, u, "android", "x", "y"); },
     "Bind fail: autoId is null or empty"},
};

class VelkLoginWrongCallTest : public VelkLoginTest, public ::testing::WithParamInterface<WrongCallCase> {
};

TEST_P(VelkLoginWrongCallTest, RaisesBeforeAnyRequest) {
  try {
    GetParam().call(client_, Record(), url_);
    FAIL();
  } catch (const Velk::VelkException& e) {
    EXPECT_EQ(std::string(e.what()), "[VelkDebug.Error] " + GetParam().message);
  }
  // Five frames give a request that was started in spite of the exception the chance to reach the
  // server and be seen.
  PumpFrames(5);
  EXPECT_TRUE(server_->ReceivedRequests().empty());
  EXPECT_TRUE(results_.empty());
}

INSTANTIATE_TEST_SUITE_P(Calls, VelkLoginWrongCallTest, ::testing::ValuesIn(kWrongCalls),
                         [](const ::testing::TestParamInfo<WrongCallCase>& p) { return std::string(p.param.name); });

TEST_F(VelkLoginTest, KindsWithoutALoginHereWriteTheirLineAndSendNothing) {
  client_.Login(Record(), url_, VelkClient::LoginType::GooglePlus);
  // Gives the client an account id. Without one, Bind could stop at its account check and never
  // come to the unknown kind.
  client_.init("1", "2", "3", "guest");
  client_.Bind(Record(), VelkClient::BindType::Tencent);
  PumpFrames(5);
  EXPECT_TRUE(log_.Contains("Unknown loginType: GooglePlus"));
  EXPECT_TRUE(log_.Contains("Unknown bindType: Tencent"));
  EXPECT_TRUE(server_->ReceivedRequests().empty());
  EXPECT_TRUE(results_.empty());
}

TEST_F(VelkLoginTest, TheDeviceKindOfLoginUsesTheTablesDeviceId) {
  // The last argument is the device id, and the login sends it as both from_id and from_token.
  client_.Login(Record(), url_, VelkClient::LoginType::Device, -1.0f, std::nullopt, {}, {}, "table-device");
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(Requests("/login").at(0)["from_id"], "table-device");
  EXPECT_EQ(Requests("/login").at(0)["from_token"], "table-device");
}

}  // namespace
