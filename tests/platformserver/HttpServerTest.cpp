// The local platform HTTP server under requests made by hand: the key, the
// refusals, the accounts and the analytics commands.

#include "platformserver/HttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/RuntimeFixture.h"
#include "sdk/VelkConnModule.h"
#include "sdk/VelkUtility.h"
#include "sdk/wire/Base64.h"
#include "sdk/wire/Envelope.h"
#include "sdk/wire/Json.h"

namespace {

using PlatformServer::HttpServer;
using Velk::VelkConnModule;
using Json = Velk::Wire::Json;

// Gives each test an account store with the account 1001 and its token "tok", but no running
// server. Each test starts the server itself, because the options differ.
class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    accounts_ = std::make_unique<PlatformServer::AccountStore>(home_.Path() / "server");
    accounts_->AddAccount("1001", "tok");
  }
  void StartServer(HttpServer::Options options) {
    server_ = std::make_unique<HttpServer>(*accounts_, std::move(options));
    // Port 0 asks the system for a free port. The returned number has to be kept, since Url builds
    // each address from it.
    port_ = server_->Start("127.0.0.1", 0);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Runs the exchange to its end (no runtime needed: it is polled).
  static void Run(VelkConnModule& conn) {
    conn.getModule();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!conn.isDone() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal failure leaves only this helper, not the test that called it, so the caller's own
    // checks still run after a time-out.
    ASSERT_TRUE(conn.isDone());
  }
  // Sends the body text as it is and waits for the answer. Signing is left to Envelope, so a test
  // can also post text that is no envelope.
  std::unique_ptr<VelkConnModule> Post(const std::string& path, const std::string& bodyText) {
    auto conn = std::make_unique<VelkConnModule>(
        Url(path), bodyText, VelkConnModule::HeaderTable{{"Content-type", "multipart/form-data"}, {"Accept", "text/plain"}});
    Run(*conn);
    return conn;
  }
  // Signs with the key the server holds now, so it may be called only after StartServer, and an
  // envelope made before a restart with a random key no longer fits.
  std::string Envelope(const Json& request) const {
    return Velk::Wire::EncodeEnvelope(Velk::Wire::JsonText(request), server_->Key());
  }
  static Json Reply(const VelkConnModule& conn) {
    // A body that is not JSON becomes a null value, which fails the comparison in the test and
    // avoids reading an empty optional.
    return Velk::Wire::ParseJson(Velk::Wire::Base64Decode(conn.text())).value_or(Json());
  }

  // Members are destroyed in reverse order: the server goes first, then the accounts it was given,
  // and last the folder that holds their file. Reordering them would break this.
  EngineTest::TemporaryDataHome home_;
  std::unique_ptr<PlatformServer::AccountStore> accounts_;
  std::unique_ptr<HttpServer> server_;
  uint16_t port_ = 0;
};

TEST_F(HttpServerTest, AGetOfTheBasePathAnswersTheKeyGivenOrARandomOneEachStart) {
  HttpServer::Options given;
  given.key = "given-key";
  StartServer(given);
  VelkConnModule get(Url("/"));
  Run(get);
  EXPECT_EQ(get.text(), "given-key");
  server_->Stop();

  StartServer({});
  const std::string first = server_->Key();
  // The same server object is started again, which must give a new key. The port is stored again
  // too, as the second start may get another one.
  port_ = server_->Start("127.0.0.1", 0);
  const std::string second = server_->Key();
  EXPECT_GE(first.size(), 16u);
  EXPECT_NE(first, second);
  VelkConnModule again(Url("/"));
  Run(again);
  // The key served must be the one from the latest start, not the one the first start made.
  EXPECT_EQ(again.text(), second);
}

TEST_F(HttpServerTest, ABasePathServesTheKeyAndTheCommandsUnderIt) {
  HttpServer::Options options;
  options.basePath = "/velk";
  StartServer(options);
  VelkConnModule get(Url("/velk/"));
  Run(get);
  EXPECT_EQ(get.text(), server_->Key());
  const auto conn = Post("/velk/command", Envelope({{"velk_id", "1001"}, {"velk_token", "tok"}, {"cmd_id", "log"},
                                                    {"cmd_name", "send_stage"}, {"cmd_data", Json::object()}}));
  EXPECT_EQ(conn->statusCode(), 200);
}

struct StatusCase {
  const char* name;
  std::string path;
  // Tells how the request is packed into the body. With NotBase64 and Oversized the body is fixed
  // text and the row's request is not used.
  enum class Body { Signed, WrongKey, NotBase64, Oversized } body;
  Json request;
  int status;
};

// The answers fall into groups: 400 for an envelope or request that cannot be read, 403 for a
// wrong key or a missing or unknown identity, 404 for a path or command nobody handles, and 413
// for too much data. The rows for unknown commands carry a good account or need none, so that
// identity is not what refuses them.
const StatusCase kStatuses[] = {
    {"MalformedEnvelope", "/command", StatusCase::Body::NotBase64, Json::object(), 400},
    {"WrongSignature", "/command", StatusCase::Body::WrongKey,
     Json{{"velk_id", "1001"}, {"velk_token", "tok"}, {"cmd_id", "log"}, {"cmd_name", "send_stage"}}, 403},
    {"UnknownPath", "/nothing", StatusCase::Body::Signed, Json::object(), 404},
    {"UnknownCommand", "/command", StatusCase::Body::Signed,
     Json{{"velk_id", "1001"}, {"velk_token", "tok"}, {"cmd_id", "x"}, {"cmd_name", "y"}}, 404},
    {"UnknownDrtcmd", "/drtcmd", StatusCase::Body::Signed, Json{{"cmd_id", "x"}, {"cmd_name", "y"}}, 404},
    {"BodyOverTheBound", "/command", StatusCase::Body::Oversized, Json::object(), 413},
    {"LoginWithoutSource", "/login", StatusCase::Body::Signed, Json{{"from_id", "d"}, {"from_token", "d"}}, 403},
    {"AuthOfAnUnknownAccount", "/auth", StatusCase::Body::Signed, Json{{"auto_id", "1"}, {"invite_code", "x"}}, 403},
    {"BindOfAnUnknownAccount", "/bind", StatusCase::Body::Signed,
     Json{{"auto_id", "1"}, {"invite_code", "x"}, {"from_type", "android"}, {"from_id", "d"}, {"from_token", "d"}}, 403},
    {"UuidWithoutDeviceId", "/drtcmd", StatusCase::Body::Signed,
     Json{{"cmd_id", "uuid"}, {"cmd_name", "getid"}, {"cmd_data", Json::object()}}, 400},
    {"LoginWrongSignature", "/login", StatusCase::Body::WrongKey, Json{{"from_type", "guest"}}, 403},
};

class HttpServerStatusTest : public HttpServerTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpServerStatusTest, AnswersItsStatus) {
  const StatusCase& c = GetParam();
  HttpServer::Options options;
  options.maxBody = 4096;
  StartServer(options);
  std::string body;
  switch (c.body) {
    case StatusCase::Body::Signed: body = Envelope(c.request); break;
    case StatusCase::Body::WrongKey:
      // One more character makes the key certain to differ from the server's, even though the
      // server's key is random.
      body = Velk::Wire::EncodeEnvelope(Velk::Wire::JsonText(c.request), server_->Key() + "x");
      break;
    case StatusCase::Body::NotBase64: body = "{not an envelope}"; break;
    // 4000 characters look smaller than the bound of 4096, but the text travels as UTF-16 with two
    // bytes for each character. That makes 8000 bytes, which is over the bound.
    case StatusCase::Body::Oversized: body = std::string(4000, 'A'); break;
  }
  const auto conn = Post(c.path, body);
  EXPECT_EQ(conn->statusCode(), c.status);
  // No refused request may leave a record behind, whatever its status.
  EXPECT_TRUE(server_->AnalyticsRecords().empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, HttpServerStatusTest, ::testing::ValuesIn(kStatuses),
                         [](const auto& param) { return std::string(param.param.name); });

// The envelope is signed correctly here, so the refusal is about the account alone: the answer is
// 200 with no text, unlike the 403 for a wrong signature. A wrong token and an unknown id get the
// same answer, so a caller cannot tell them apart.
TEST_F(HttpServerTest, ACommandOfAnUnknownAccountOrTokenGetsAnEmptyReply) {
  StartServer({});
  for (const auto& [id, token] : {std::pair{"1001", "wrong"}, std::pair{"9999", "tok"}, std::pair{"", ""}}) {
    const auto conn = Post("/command", Envelope({{"velk_id", id}, {"velk_token", token}, {"cmd_id", "log"},
                                                 {"cmd_name", "send_stage"}, {"cmd_data", Json::object()}}));
    EXPECT_EQ(conn->statusCode(), 200);
    EXPECT_EQ(conn->text(), "");
  }
  EXPECT_TRUE(server_->AnalyticsRecords().empty());
}

TEST_F(HttpServerTest, AnalyticsCommandsAreStoredAndAnsweredWithTheirLogStatus) {
  StartServer({});
  // Rejects the record whose n is 2. Of the three sent, the second is answered with log_status 1
  // and the others with 0.
  server_->RejectLogsWhere([](const Json& data) { return data.value("n", 0) == 2; });
  for (int n = 1; n <= 3; ++n) {
    const auto conn = Post("/command", Envelope({{"velk_id", "1001"}, {"velk_token", "tok"}, {"cmd_id", "log"},
                                                 {"cmd_name", "send_coin_log"}, {"cmd_data", Json{{"n", n}}}}));
    EXPECT_EQ(Reply(*conn), (Json{{"cmd_data", Json{{"log_status", n == 2 ? 1 : 0}}}}));
  }
  const auto records = server_->AnalyticsRecords();
  // A rejected record is stored as well, with its status, so three sends give three records. They
  // keep the order of arrival, which puts n = 2 at index 1.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].cmdName, "send_coin_log");
  EXPECT_EQ(records[1].cmdData, (Json{{"n", 2}}));
  EXPECT_EQ(records[1].logStatus, 1);
}

TEST_F(HttpServerTest, ADrtcmdNeedsNoAccountAndItsHandlerAnswersWhole) {
  StartServer({});
  // The handler is found by command id and name, and what it returns is the whole reply, without
  // the cmd_data wrapper that analytics answers have. Echoing cmd_sn shows that it sees the full
  // request.
  server_->SetDrtHandler("uuid", "getid", [](const Json& request) {
    return std::optional<Json>(Json{{"uuid", "u-1"}, {"sn", request["cmd_sn"]}});
  });
  const auto conn = Post("/drtcmd", Envelope({{"cmd_id", "uuid"}, {"cmd_name", "getid"}, {"cmd_sn", "5"}}));
  EXPECT_EQ(Reply(*conn), (Json{{"uuid", "u-1"}, {"sn", "5"}}));
  const auto received = server_->ReceivedRequests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].contentType, "multipart/form-data");
  // The server keeps the body as the raw bytes it received, before decoding. Building the envelope
  // again works as a comparison because the same request and key give the same text.
  EXPECT_EQ(received[0].body, Velk::VelkUtility::StringToBytes(Envelope(
                                  {{"cmd_id", "uuid"}, {"cmd_name", "getid"}, {"cmd_sn", "5"}})));
}

}  // namespace
