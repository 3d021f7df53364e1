// The client's key fetch and commands against the local platform HTTP
// server: the bytes on the wire, the outcome of every server script, and
// exactly one callback per request.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HttpClientFixture.h"
#include "engine/Time.h"
#include "platformserver/EnvelopeDecoder.h"
#include "sdk/RequestMonitor.h"
#include "sdk/VelkException.h"
#include "sdk/VelkUtility.h"

namespace {

using PlatformServer::HttpServer;
using Script = HttpServer::Script;
using Velk::VelkClient;
using Json = Velk::Wire::Json;
using ResultStatus = VelkClient::ResultStatus;

class VelkClientHttpTest : public SdkTest::HttpClientFixture {
 protected:
  void SetUp() override {
    // server_ belongs to the base fixture, so its SetUp has to run before handlers are registered
    // on it.
    HttpClientFixture::SetUp();
    // ("test", "echo") answers its data; a "sleep_ms" member delays it.
    const auto echo = [](const Json& request) {
      const Json& data = request["cmd_data"];
      // The delay is real time spent in the server's handler, while the tests advance game time by
      // frames. The two clocks can therefore be set against each other.
      if (data.contains("sleep_ms")) std::this_thread::sleep_for(std::chrono::milliseconds(data["sleep_ms"].get<int>()));
      return data;
    };
    server_->SetCommandHandler("test", "echo", echo);
    // A drt handler returns an optional. The echo is wrapped so that it always holds a value.
    server_->SetDrtHandler("test", "echo", [echo](const Json& request) { return std::optional<Json>(echo(request)); });
  }
  int ErrorLines() const {
    int n = 0;
    // Only entries that begin with the prefix count; the same text further inside a message does
    // not.
    for (const auto& e : log_.Entries()) n += e.message.rfind("[VelkDebug.Error]", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(VelkClientHttpTest, TheKeyIsTheWholeReplyOfAGetOfTheBaseUrlWithItsSlash) {
  client_.getKey(Record(), url_);  // no trailing "/"
  ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
  EXPECT_EQ(client_.GameUrl(), url_ + "/");
  EXPECT_EQ(client_.velkKey(), server_->Key());
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "getKey");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  // The callback reports only the outcome. The key itself is read from the client.
  EXPECT_FALSE(results_[0].data.has_value());
  const auto received = server_->ReceivedRequests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, "/");
}

TEST_F(VelkClientHttpTest, AKeyFetchFromAClosedPortIsANetworkError) {
  // Stopping the server leaves this port without a listener, so the connection is refused and the
  // fetch fails at once instead of waiting for a reply.
  const uint16_t closed = port_;
  server_->Stop();
  client_.getKey(Record(), "http://127.0.0.1:" + std::to_string(closed) + "/");
  ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
  // The first callback ended the wait above. These extra frames give a wrongly repeated one the
  // chance to appear before the count is checked.
  PumpFrames(10);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::NetworkError);
  EXPECT_FALSE(results_[0].error.empty());
  EXPECT_EQ(client_.velkKey(), "");
}

TEST_F(VelkClientHttpTest, AClientDestroyedWhileItsKeyIsFetchedStillGetsItsOneCallback) {
  auto client = std::make_unique<VelkClient>();
  client->getKey(Record(), url_);
  // The client goes away with the fetch still open, so whatever completes the fetch must not
  // depend on the client object. The callback writes to the fixture's results_, which outlives it.
  client.reset();
  ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
  PumpFrames(10);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
}

TEST_F(VelkClientHttpTest, ACommandTravelsAsTheSignedEnvelopeInUtf16WithItsMembersInOrder) {
  LogIn();
  client_.SendCmd("test", "echo", Json{{"n", 1}}, Record(), "77", -1.0f, std::nullopt, Json{{"e", true}});
  // Two requests are counted: the key fetch made by LogIn and the command. The command is
  // therefore received[1] below.
  PumpUntilAnswered(2);
  const auto received = server_->ReceivedRequests();
  ASSERT_EQ(received.size(), 2u);
  const auto& post = received[1];
  EXPECT_EQ(post.path, "/command");
  EXPECT_EQ(post.contentType, "multipart/form-data");
  ASSERT_EQ(post.body.size() % 2, 0u);
  // In little-endian UTF-16 an ASCII character is its own byte followed by zero, so "D" travels as
  // 44 00. A byte other than zero at an odd offset would mean another encoding or byte order.
  for (std::size_t i = 1; i < post.body.size(); i += 2) ASSERT_EQ(post.body[i], '\0') << "byte " << i;
  ASSERT_TRUE(post.request.has_value());
  // The comparison is on text and not on JSON values, so a change in the order of the members
  // fails it.
  EXPECT_EQ(Velk::Wire::JsonText(*post.request),
            R"({"velk_id":"1001","velk_token":"token-of-account-1001","cmd_id":"test","cmd_name":"echo",)"
            R"("cmd_data":{"n":1},"cmd_sn":"77","extra":{"e":true}})");
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_EQ(results_[0].sn, "77");
  EXPECT_EQ(results_[0].data, (Json{{"n", 1}}));
}

// A one-request listener that keeps the raw bytes it read: the header order
// and the body bytes as they were on the wire.
TEST_F(VelkClientHttpTest, TheHeadersGoInTheTableOrderAndTheBodyIsTheEnvelopeInUtf16) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The zeroed port makes bind choose a free one. getsockname then writes the chosen port back
  // into this structure, and the client's address is built from it later.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::string raw;
  std::atomic<bool> read{false};
  // The listener needs its own thread because accept and recv block, while the client advances
  // only when this test pumps frames.
  std::thread peer([&] {
    const int connection = accept(listener, nullptr, nullptr);
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
      // Zero means that the client closed the connection, and a negative value is an error; either
      // ends the reading with what has arrived.
      if (n <= 0) break;
      raw.append(buffer, static_cast<std::size_t>(n));
      const std::size_t end = raw.find("\r\n\r\n");
      const std::size_t lengthAt = raw.find("Content-Length: ");
      // A request can arrive in several pieces, so it is complete only when the header end, its 4
      // bytes and the announced body are all there. With the header end at 200 and a length of 80,
      // that is 284 bytes. "Content-Length: " has 16 characters, and stoul stops at the first
      // character that is no digit.
      if (end != std::string::npos && lengthAt != std::string::npos &&
          raw.size() >= end + 4 + std::stoul(raw.substr(lengthAt + 16))) {
        break;
      }
    }
    // A length of 0 together with the close lets the client see a finished reply without waiting
    // for more.
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    send(connection, reply.data(), reply.size(), 0);
    close(connection);
    // Set last, so the main thread sees the flag only after the reading and the reply are over.
    read = true;
  });
  client_.init(kAccount, "INV-1001", kToken, "guest", "guest-id", "guest-token");
  // The key is given directly: the listener answers one request only.
  client_.getKey([](auto&&...) {}, url_);
  // The status reaches 0 only when the key has joined the identity that init set; before that
  // SendCmd would raise.
  ASSERT_TRUE(PumpUntil([&] { return client_.NetworkStatus() == 0; }));
  // The base URL changes only after the key has arrived, so the fetch goes to the fixture's server
  // and the command to the listener. The client keeps its key across the change.
  client_.SetGameUrl("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
  client_.SendCmd("test", "echo", Json::object(), Record());
  ASSERT_TRUE(PumpUntil([&] { return read.load() && !results_.empty(); }));
  // raw is written by the other thread without a lock, so it may be read only after this join.
  peer.join();
  close(listener);
  const std::size_t contentType = raw.find("\r\nContent-type: multipart/form-data\r\n");
  const std::size_t accept = raw.find("\r\nAccept: text/plain\r\n");
  ASSERT_NE(contentType, std::string::npos) << raw.substr(0, raw.find("\r\n\r\n"));
  ASSERT_NE(accept, std::string::npos);
  // Only the relative order of the two headers is fixed; others may stand between them.
  EXPECT_LT(contentType, accept);
  EXPECT_EQ(raw.find("x-www-form-urlencoded"), std::string::npos);
  const std::string body = raw.substr(raw.find("\r\n\r\n") + 4);
  EXPECT_EQ(body.size() % 2, 0u);
  const std::string text = Velk::Wire::Utf16ToUtf8(Velk::Wire::Utf16FromLittleEndianBytes(body));
  // The envelope is decoded with the client's own key, so an Ok outcome ties the bytes on the wire
  // to that key.
  const auto decoded = PlatformServer::DecodeEnvelopeText(text, client_.velkKey());
  EXPECT_EQ(decoded.outcome, PlatformServer::DecodedEnvelope::Outcome::Ok);
  // Encoding the decoded text again must give the same bytes, so nothing was lost or replaced in
  // the conversion.
  EXPECT_EQ(Velk::VelkUtility::StringToBytes(text), body);
  // The listener's empty reply to a command is InvalidToken.
  EXPECT_EQ(results_[0].status, ResultStatus::InvalidToken);
}

// One request of each kind under one server script: its one callback.
struct OutcomeCase {
  const char* name;
  bool drt;
  // Without a script the server answers through its registered handlers. A script's second member
  // is a delay in milliseconds and its third an HTTP status.
  std::optional<Script> script;
  // Commands need an account that the server knows. The drtcmd rows all use an unknown one and are
  // still answered, so that path does not depend on the login.
  bool knownAccount;
  std::string cmdName;
  ResultStatus status;
  // The data passed: the request object sent, the given JSON text, or none.
  enum class Data { Request, Given, None } data;
  std::string given;
  int errorLines;
};

// The two kinds differ on an empty body: for a command it means InvalidToken with the request
// handed back, for a drtcmd it is Ok without data. A reply without cmd_data is Ok with an empty
// object for both. Of all the failures here, only a reply that is not Base64 writes an error line.
const OutcomeCase kOutcomes[] = {
    {"CommandAnswered", false, std::nullopt, true, "echo", ResultStatus::Ok, OutcomeCase::Data::Given, R"({"n":5})", 0},
    {"CommandOfAnUnknownAccount", false, std::nullopt, false, "echo", ResultStatus::InvalidToken,
     OutcomeCase::Data::Request, "", 0},
    {"CommandEmptyBody", false, Script{Script::Kind::EmptyBody}, true, "echo", ResultStatus::InvalidToken,
     OutcomeCase::Data::Request, "", 0},
    {"CommandWithoutCmdData", false, Script{Script::Kind::NoCmdData}, true, "echo", ResultStatus::Ok,
     OutcomeCase::Data::Given, "{}", 0},
    {"CommandNotBase64", false, Script{Script::Kind::NotBase64}, true, "echo", ResultStatus::NetworkError,
     OutcomeCase::Data::Request, "", 1},
    {"CommandHttpError", false, Script{Script::Kind::HttpStatus, 0, 500}, true, "echo", ResultStatus::NetworkError,
     OutcomeCase::Data::Request, "", 0},
    {"CommandUnknown", false, std::nullopt, true, "nothing", ResultStatus::NetworkError, OutcomeCase::Data::Request,
     "", 0},
    {"CommandLate", false, Script{Script::Kind::Late, 1500}, true, "echo", ResultStatus::Timeout,
     OutcomeCase::Data::Request, "", 0},
    {"DrtcmdAnswered", true, std::nullopt, false, "echo", ResultStatus::Ok, OutcomeCase::Data::Given, R"({"n":5})",
     0},
    {"DrtcmdEmptyBody", true, Script{Script::Kind::EmptyBody}, false, "echo", ResultStatus::Ok,
     OutcomeCase::Data::None, "", 0},
    {"DrtcmdWithoutCmdData", true, Script{Script::Kind::NoCmdData}, false, "echo", ResultStatus::Ok,
     OutcomeCase::Data::Given, "{}", 0},
    {"DrtcmdNotBase64", true, Script{Script::Kind::NotBase64}, false, "echo", ResultStatus::NetworkError,
     OutcomeCase::Data::Request, "", 1},
    {"DrtcmdHttpError", true, Script{Script::Kind::HttpStatus, 0, 503}, false, "echo", ResultStatus::NetworkError,
     OutcomeCase::Data::Request, "", 0},
    {"DrtcmdUnknown", true, std::nullopt, false, "nothing", ResultStatus::NetworkError, OutcomeCase::Data::Request,
     "", 0},
    {"DrtcmdLate", true, Script{Script::Kind::Late, 1500}, false, "echo", ResultStatus::Timeout,
     OutcomeCase::Data::Request, "", 0},
};

// The server and client come from the HTTP fixture and the row from the parameter interface, so
// each row runs against a fixture of its own.
class VelkClientOutcomeTest : public VelkClientHttpTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(VelkClientOutcomeTest, EndsInExactlyOneCallback) {
  const OutcomeCase& c = GetParam();
  FetchKey();
  if (c.knownAccount) {
    client_.init(kAccount, "INV-1001", kToken, "guest", "guest-id", "guest-token");
  } else {
    client_.init("2002", "INV-2002", "not-a-known-token", "guest", "guest-id", "guest-token");
  }
  // Pushed after the key fetch, so that the script meets the request under test and not the fetch.
  if (c.script) server_->PushScript(*c.script);
  // Every request is watched. A late reply (1.5 s of real time) comes after
  // a time-out of 1 s of game time in frames of 0.1 s; the others have time.
  const bool late = c.script && c.script->kind == Script::Kind::Late;
  const float timeout = late ? 1.0f : 1000.0f;
  const Json data{{"n", 5}};
  if (c.drt) {
    client_.SendDrtCmd("test", c.cmdName, data, Record(), "", timeout);
  } else {
    client_.SendCmd("test", c.cmdName, data, Record(), "", timeout);
  }
  // The count of 2 is the key fetch plus the request under test. At 0.1 s a frame, the time-out of
  // 1 s is reached after about ten frames, well within the 1.5 s of real delay.
  PumpUntilAnswered(2, 0.1);
  ASSERT_EQ(results_.size(), 1u);
  const auto& r = results_[0];
  EXPECT_EQ(r.velkType, c.drt ? "drtcmd" : "command");
  EXPECT_EQ(r.status, c.status);
  const auto received = server_->ReceivedRequests();
  switch (c.data) {
    case OutcomeCase::Data::Request:
      ASSERT_TRUE(r.data.has_value());
      // On failure the callback gets back the request object that was sent, so a caller can tell
      // what failed or send it again. It is compared with what the server decoded; if the server
      // decoded nothing, the null value makes the check fail.
      EXPECT_EQ(*r.data, received.back().request.value_or(Json()));
      break;
    case OutcomeCase::Data::Given:
      EXPECT_EQ(r.data, Velk::Wire::ParseJson(c.given));
      break;
    case OutcomeCase::Data::None:
      EXPECT_FALSE(r.data.has_value());
      break;
  }
  EXPECT_EQ(ErrorLines(), c.errorLines);
  if (c.errorLines > 0) {
    EXPECT_TRUE(log_.Contains("[VelkDebug.Error] decodeRequest fail: "));
  }
  // Every outcome must take its record off the monitor. One left behind could time out later and
  // call back a second time.
  EXPECT_EQ(Velk::VelkClient::RequestMonitor::Inst()->Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, VelkClientOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const auto& param) { return std::string(param.param.name); });

// The first request (long time-out) answers late, the second (short
// time-out) at once; both carry the serial number "7". Each takes its own
// record off: the second's record cannot stay behind to time out, and the
// first's late answer still reaches its callback.
TEST_F(VelkClientHttpTest, TwoWatchedRequestsWithOneSerialNumberGetOneCallbackEach) {
  LogIn();
  std::vector<std::string> order;
  // Builds a callback that notes "tag:status" and then passes everything on to Record(). The tag
  // is captured by value because the callback outlives this call; order is captured by reference
  // and lives until the test ends.
  const auto tagged = [this, &order](std::string tag) {
    return [this, &order, tag](const std::string& type, ResultStatus status, const std::optional<Json>& data,
                               const std::string& sn, const std::shared_ptr<Velk::VelkConnModule>& conn,
                               const std::optional<Json>& extra) {
      order.push_back(tag + ":" + std::to_string(static_cast<int>(status)));
      Record()(type, status, data, sn, conn, extra);
    };
  };
  // The handler holds this reply for 600 ms of real time, so the second request, sent right after
  // it, is answered first.
  client_.SendCmd("test", "echo", Json{{"sleep_ms", 600}}, tagged("slow"), "7", 1000.0f);
  client_.SendCmd("test", "echo", Json::object(), tagged("quick"), "7", 3.0f);
  ASSERT_TRUE(PumpUntil([&] { return !order.empty(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"quick:0"}));
  // Ten seconds of game time pass while the slow one is answered.
  ASSERT_TRUE(PumpUntil([&] { return order.size() >= 2; }, 0.05));
  // Twenty frames of 0.5 s are 10 s of game time, well past the quick request's 3 s. A record of
  // it left behind would add a third entry.
  PumpFrames(20, 0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"quick:0", "slow:0"}));
}

TEST_F(VelkClientHttpTest, ATimeOutOfZeroOrTheDefaultIsNeverWatched) {
  LogIn();
  // One script is pushed for two commands, so only one of the replies is held back by it.
  server_->PushScript(Script{Script::Kind::Late, 300});
  client_.SendCmd("test", "echo", Json::object(), Record(), "", 0.0f);
  client_.SendCmd("test", "echo", Json::object(), Record(), "", -5.0f);
  // Checked right after sending, before any frame: the requests were never entered, as opposed to
  // entered and already removed.
  EXPECT_EQ(Velk::VelkClient::RequestMonitor::Inst()->Count(), 0u);
  // Minutes of game time pass: both wait for their replies.
  PumpUntilAnswered(3, 10.0);
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_EQ(results_[1].status, ResultStatus::Ok);
}

TEST_F(VelkClientHttpTest, APausedGameClockStopsTheTimeOut) {
  LogIn();
  server_->PushScript(Script{Script::Kind::Late, 400});
  client_.SendCmd("test", "echo", Json::object(), Record(), "", 0.5f);
  // With a scale of 0, frames add no game time. Otherwise five frames of 0.1 s would use up the
  // 0.5 s while the reply is held for 400 ms of real time.
  Engine::Time::SetTimeScale(0.0f);
  PumpUntilAnswered(2, 0.1);
  // The scale belongs to the engine and not to this fixture, so it is put back to keep later
  // tests' clocks running.
  Engine::Time::SetTimeScale(1.0f);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
}

TEST_F(VelkClientHttpTest, ADefaultCallbackServesACommandSentWithout) {
  LogIn();
  // One registration under the command's id and name serves both SendCmd and SendDrtCmd.
  client_.SetDefaultCmdCallback("test", "echo", Record());
  client_.SendCmd("test", "echo", Json{{"d", 1}});
  client_.SendDrtCmd("test", "echo", Json{{"d", 2}});
  ASSERT_TRUE(PumpUntil([&] { return results_.size() == 2; }));
  EXPECT_EQ(results_.size(), 2u);
}

// The flags say which preconditions are met before the call: the key fetched, the session set by
// init, and a callback passed.
struct RefusedCallCase {
  const char* name;
  bool drt;
  bool key;
  bool session;
  bool callback;
  std::string message;
};

// The number in brackets is the client's status: 255 with nothing set, and 254 once the key has
// cleared bit 1. The last row has a key but no session and still gets as far as the callback
// check, so a drtcmd needs only the key, while a command needs the session too.
const RefusedCallCase kRefusedCalls[] = {
    {"CommandWithNothing", false, false, false, true, "[VelkDebug.Error] SendCmd fail: network not ready (255)"},
    {"CommandWithTheKeyOnly", false, true, false, true, "[VelkDebug.Error] SendCmd fail: network not ready (254)"},
    {"CommandWithoutCallbackOrDefault", false, true, true, false,
     "[VelkDebug.Error] SendCmd fail: default callback to cmdId(test)+cmdName(echo) not exist, callback must be "
     "given"},
    {"DrtcmdWithoutKey", true, false, true, true, "[VelkDebug.Error] SendDrtCmd fail: network not ready (1)"},
    {"DrtcmdWithoutCallbackOrDefault", true, true, false, false,
     "[VelkDebug.Error] SendDrtCmd fail: default callback to cmdId(test)+cmdName(echo) not exist, callback must be "
     "given"},
};

class VelkClientRefusedCallTest : public VelkClientHttpTest, public ::testing::WithParamInterface<RefusedCallCase> {};

TEST_P(VelkClientRefusedCallTest, RaisesBeforeAnyRequest) {
  const RefusedCallCase& c = GetParam();
  if (c.key) FetchKey();
  if (c.session) client_.init(kAccount, "INV-1001", kToken, "guest");
  // Taken after the optional key fetch, so that only a request made by the refused call itself
  // could change the count.
  const std::size_t before = server_->ReceivedRequests().size();
  try {
    if (c.drt) {
      // An empty VelkCallback counts as none given. The call then depends on a registered default,
      // and these tests register none.
      client_.SendDrtCmd("test", "echo", Json::object(), c.callback ? Record() : VelkClient::VelkCallback());
    } else {
      client_.SendCmd("test", "echo", Json::object(), c.callback ? Record() : VelkClient::VelkCallback());
    }
    // FAIL records the failure and returns without throwing a VelkException, so the handler below
    // cannot swallow it.
    FAIL() << "no exception";
  } catch (const Velk::VelkException& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
  // A request that was started in spite of the exception would need some frames to reach the
  // server, so they run before the count is compared.
  PumpFrames(20);
  EXPECT_EQ(server_->ReceivedRequests().size(), before);
  EXPECT_TRUE(results_.empty());
}

INSTANTIATE_TEST_SUITE_P(Calls, VelkClientRefusedCallTest, ::testing::ValuesIn(kRefusedCalls),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(VelkClientEncodingTest, EncodingWithoutAKeyRaises) {
  // A new client has an empty key, and signing needs one, so both calls must raise instead of
  // signing with nothing.
  const VelkClient client;
  EXPECT_THROW(client.encodeRequest(Json::object()), Velk::VelkException);
  try {
    (void)client.buildVelkSign("D");
  } catch (const Velk::VelkException& e) {
    EXPECT_STREQ(e.what(), "[VelkDebug.Error] buildVelkSign fail: no velkKey");
  }
}

struct DecodeCase {
  const char* name;
  std::string reply;
  std::optional<std::string> object;  // nothing: refused
};

// Only text that is not Base64 is refused. Valid Base64 around an array or around text that is not
// JSON gives the empty object, as does an empty reply, so callers get an object whenever nothing
// is raised.
const DecodeCase kDecodes[] = {
    {"Object", Velk::Wire::Base64Encode(R"({"a":1})"), R"({"a":1})"},
    {"ArrayGivesEmpty", Velk::Wire::Base64Encode("[1]"), "{}"},
    {"NotJsonGivesEmpty", Velk::Wire::Base64Encode("velk"), "{}"},
    {"EmptyGivesEmpty", "", "{}"},
    {"NotBase64", "secret-token-in-a-broken-reply", std::nullopt},
};

// decodeRequest is static, so these cases need neither a server nor a client.
class VelkClientDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(VelkClientDecodeTest, GivesTheObjectOrRaisesWithTheLengthOnly) {
  const DecodeCase& c = GetParam();
  if (c.object) {
    EXPECT_EQ(Velk::Wire::JsonText(VelkClient::decodeRequest(c.reply)), *c.object);
    return;
  }
  try {
    (void)VelkClient::decodeRequest(c.reply);
    FAIL() << "no exception";
  } catch (const Velk::VelkException& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("[VelkDebug.Error] decodeRequest fail: ", 0), 0u) << message;
    // The length stands in for the content: the broken reply of the table has 30 characters, so
    // the message must say "30 characters".
    EXPECT_NE(message.find(std::to_string(c.reply.size()) + " characters"), std::string::npos) << message;
    // A reply can carry tokens, and the message of an exception may end up in a log, so the text
    // itself must not appear.
    EXPECT_EQ(message.find(c.reply), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, VelkClientDecodeTest, ::testing::ValuesIn(kDecodes),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
