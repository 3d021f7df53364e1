// The protocol client against the local socket server: connecting and
// authorising, request matching, exactly one callback per request, the
// per-frame budget, the heartbeat, the width limit and the log's tokens.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platformserver/FullListener.h"
#include "sdk/wire/Base64.h"
#include "sdk/wire/Json.h"
#include "sdk/wire/TextEncoding.h"
#include "sdk/socket/SocketTestSupport.h"

namespace {

using Velk::VelkSocketClient;
using Json = Velk::Wire::Json;
using PlatformServer::SocketServer;
using SocketTest::kHost;
using SocketTest::Transport;
using SocketTest::TransportName;
using SocketTest::WaitFor;

// Rethrowing is the only standard way to reach the text behind an exception_ptr. The pointer must
// not be null, and an exception not derived from std::exception passes through to the caller.
std::string MessageOf(std::exception_ptr ex) {
  try {
    std::rethrow_exception(ex);
  } catch (const std::exception& e) {
    return e.what();
  }
}

// What one connection's callbacks saw (main thread only).
struct Record {
  int opens = 0;
  int openFailures = 0;  // open callback with nothing
  int closes = 0;
  // Holds every message in order of arrival. After a successful connect the first one is the
  // authorisation reply, so tests that count messages clear the vector or allow for it.
  std::vector<Json> messages;
  std::vector<std::pair<std::string, std::string>> errors;  // source, message
  // Looks for an exact pair anywhere in the list, because one failure can report several errors.
  bool HasError(const std::string& source, const std::string& message) const {
    for (const auto& [s, m] : errors) {
      if (s == source && m == message) return true;
    }
    return false;
  }
};

// One request's callbacks.
struct Outcome {
  // Counts calls instead of noting that one happened, so that a second callback for the same
  // request is caught.
  int calls = 0;
  // Starts at a value that no test expects, so a request without a callback cannot pass for one
  // that was answered with 0.
  int code = 99;
  std::optional<Json> reply;
  // The request as the client hands it back, with the serial it assigned once the request was
  // sent. Tests compare that serial with the reply's.
  Json request;
};

// The callbacks built here hold the record or outcome by reference. Both must stay in place for as
// long as the client can still call back.
class VelkSocketClientTest : public SocketTest::SocketFixture {
 protected:
  // Starts the attempt and returns without running frames, so a test can also look at what happens
  // inside the call itself.
  void Connect(VelkSocketClient& client, uint16_t port, Record& record) {
    client.tryConnect(
        kHost, port, IsSecure(),
        [&record](VelkSocketClient* c) { c != nullptr ? ++record.opens : ++record.openFailures; },
        [&record](VelkSocketClient*, const Json& json) { record.messages.push_back(json); },
        [&record](VelkSocketClient*) { ++record.closes; },
        [&record](VelkSocketClient*, const std::string& source, std::exception_ptr ex) {
          // The exception is turned into its text at once, so the checks can compare plain
          // strings.
          record.errors.emplace_back(source, MessageOf(ex));
        });
  }
  // Connects and waits for the authorised open callback.
  void ConnectReady(VelkSocketClient& client, uint16_t port, Record& record) {
    Connect(client, port, record);
    // Waits for either outcome, so a refused connect fails on the next line instead of running
    // into the limit. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(FramesUntil([&] { return record.opens + record.openFailures > 0; }));
    ASSERT_EQ(record.opens, 1);
  }
  // Each call overwrites code, reply and request, so they describe the last call, and calls tells
  // whether there was more than one.
  VelkSocketClient::CallBackSocketWithError Into(Outcome& outcome) {
    return [&outcome](VelkSocketClient*, const std::optional<Json>& json, int32_t code, const Json& request, double) {
      ++outcome.calls;
      outcome.code = code;
      outcome.reply = json;
      outcome.request = request;
    };
  }
};

// The same test over each transport.
class VelkSocketClientTransportTest : public VelkSocketClientTest, public ::testing::WithParamInterface<Transport> {
 protected:
  // The transport is set after the base SetUp and before the test body makes its server and
  // client, which have to agree on it.
  void SetUp() override {
    VelkSocketClientTest::SetUp();
    UseTransport(GetParam());
  }
};

std::string TransportCaseName(const ::testing::TestParamInfo<Transport>& p) { return TransportName(p.param); }

TEST_F(VelkSocketClientTest, ConnectsAndAuthorisesWithTheGameOptions) {
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  EXPECT_TRUE(client.IsConnected());
  EXPECT_EQ(record.closes, 0);
  EXPECT_TRUE(record.errors.empty());
  ASSERT_EQ(record.messages.size(), 1u);  // the authorisation reply reaches the message callback too
  EXPECT_EQ(record.messages[0]["ret"], "auth");
  EXPECT_EQ(record.messages[0]["data"]["status"], 0);
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"auth"}));
}

TEST_F(VelkSocketClientTest, ConnectsAndAuthorisesWithVersion1) {
  SocketServer::Options options;
  // The framing version has to be set on both sides. The server gets it in its options and the
  // client in MakeClient.
  options.version = Lib::SocketProtocalVersion::ver1;
  SocketServer& server = StartServer(options);
  VelkSocketClient& client = MakeClient(nullptr, Lib::SocketProtocalVersion::ver1);
  Record record;
  ConnectReady(client, server.Port(), record);
  Outcome alive;
  // A request after the authorisation shows that the framing works in both directions beyond the
  // first exchange.
  client.sendCmd("alive", std::nullopt, std::nullopt, Into(alive));
  ASSERT_TRUE(FramesUntil([&] { return alive.calls > 0; }));
  EXPECT_EQ(alive.code, 0);
  EXPECT_EQ((*alive.reply)["sn"], alive.request["sn"]);
}

// One combination of transport and framing version. Server and client are both built from it.
struct WebSocketConnectCase {
  const char* name;
  Transport transport;
  Lib::SocketProtocalVersion version;
};

class VelkSocketClientWebSocketConnectTest : public VelkSocketClientTest,
                                             public ::testing::WithParamInterface<WebSocketConnectCase> {};

// Connects, authorises and has a request answered, over ws and wss, with the
// game's options but the transport (and each framing version).
TEST_P(VelkSocketClientWebSocketConnectTest, ConnectsAuthorisesAndIsAnswered) {
  const WebSocketConnectCase& c = GetParam();
  UseTransport(c.transport);
  SocketServer::Options options;
  options.version = c.version;
  SocketServer& server = StartServer(options);
  VelkSocketClient& client = MakeClient(nullptr, c.version);
  Record record;
  ConnectReady(client, server.Port(), record);
  EXPECT_TRUE(client.IsConnected());
  EXPECT_TRUE(record.errors.empty());
  ASSERT_EQ(record.messages.size(), 1u);
  EXPECT_EQ(record.messages[0]["ret"], "auth");
  EXPECT_EQ(record.messages[0]["data"]["status"], 0);
  Outcome alive;
  client.sendCmd("alive", std::nullopt, std::nullopt, Into(alive));
  ASSERT_TRUE(FramesUntil([&] { return alive.calls > 0; }));
  EXPECT_EQ(alive.code, 0);
  EXPECT_EQ((*alive.reply)["sn"], alive.request["sn"]);
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"auth", "alive"}));
  // The alive request is already answered, so closing must not answer it a second time with a
  // failure. The count is checked again after the close callback.
  client.closeSocket();
  ASSERT_TRUE(FramesUntil([&] { return record.closes == 1; }));
  EXPECT_EQ(alive.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VelkSocketClientWebSocketConnectTest,
    ::testing::Values(WebSocketConnectCase{"WsVersion2", Transport::Ws, Lib::SocketProtocalVersion::ver2},
                      WebSocketConnectCase{"WssVersion2", Transport::Wss, Lib::SocketProtocalVersion::ver2},
                      WebSocketConnectCase{"WsVersion1", Transport::Ws, Lib::SocketProtocalVersion::ver1},
                      WebSocketConnectCase{"WssVersion1", Transport::Wss, Lib::SocketProtocalVersion::ver1}),
    [](const ::testing::TestParamInfo<WebSocketConnectCase>& p) { return std::string(p.param.name); });

// Each case breaks one condition only: the right host signed by an authority the client does not
// know, or the known authority with another host's name.
struct WssRefusalCase {
  const char* name;
  bool certificateFromAnotherCa;
  const char* certificateHost;
};

class VelkSocketClientWssRefusalTest : public VelkSocketClientTest,
                                       public ::testing::WithParamInterface<WssRefusalCase> {};

// The server's certificate does not check out: the connect fails before
// anything is sent, the open callback gets nothing, the close callback
// follows.
TEST_P(VelkSocketClientWssRefusalTest, TheConnectFails) {
  const WssRefusalCase& c = GetParam();
  UseTransport(Transport::Wss);
  PlatformServer::CertificateAuthority other("Another CA");
  // Both cases go through the same issuing code, so the server presents a complete certificate and
  // only the client's check can stop the connect.
  const PlatformServer::CertificateAuthority::Issued identity =
      (c.certificateFromAnotherCa ? other : TestCa()).Issue({c.certificateHost});
  SocketServer& server = StartServer({}, &identity);
  VelkSocketClient& client = MakeClient();
  Record record;
  Connect(client, server.Port(), record);
  ASSERT_TRUE(FramesUntil([&] { return record.openFailures > 0 && record.closes > 0; }));
  // A condition that never holds makes FramesUntil run to its limit. These further frames would
  // bring out a repeated open or close callback.
  FramesUntil([] { return false; }, 20);
  EXPECT_EQ(record.opens, 0);
  EXPECT_EQ(record.openFailures, 1);
  EXPECT_EQ(record.closes, 1);
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(record.HasError("VelkSocketClient._onOpen.isConnected", "connect failed"));
  // The certificate error comes from the WebSocket layer with more text around it, so it is
  // searched for as a part of the message and not compared whole.
  bool verifyFailed = false;
  for (const auto& [source, message] : record.errors) {
    verifyFailed |= source == "VelkSDK.lib.SocketClient.WebSocketProcess.WebSocket.error" &&
                    message.find("certificate verify failed") != std::string::npos;
  }
  EXPECT_TRUE(verifyFailed);
  // Not even the authorisation request arrived, so the token was not sent over a connection whose
  // certificate failed.
  EXPECT_EQ(server.Requests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, VelkSocketClientWssRefusalTest,
                         ::testing::Values(WssRefusalCase{"UntrustedCa", true, SocketTest::kHost},
                                           WssRefusalCase{"AnotherHost", false, "other.test"}),
                         [](const ::testing::TestParamInfo<WssRefusalCase>& p) { return std::string(p.param.name); });

// One refused identity with the error it must report. The source differs by transport: raw TCP
// reports from mainProcess, WebSocket from the authorisation callback, both with the same message.
struct AuthCase {
  const char* name;
  const char* id;
  const char* token;
  const char* source;
  const char* message;
  // False when the client refuses before it connects, as with an empty identity. No connection was
  // made, so none is reported closed.
  bool closeFollows;
  Transport transport = Transport::RawTcp;
};

class VelkSocketClientAuthTest : public VelkSocketClientTest, public ::testing::WithParamInterface<AuthCase> {};

TEST_P(VelkSocketClientAuthTest, RefusedAuthorisationFailsTheOpen) {
  const AuthCase& c = GetParam();
  UseTransport(c.transport);
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient(Identity(c.id, c.token));
  Record record;
  Connect(client, server.Port(), record);
  // Waits for the close only where one is due. Otherwise the case without identity would run into
  // the limit.
  ASSERT_TRUE(FramesUntil([&] { return record.openFailures > 0 && (!c.closeFollows || record.closes > 0); }));
  FramesUntil([] { return false; }, 20);
  EXPECT_EQ(record.opens, 0);
  EXPECT_EQ(record.openFailures, 1);
  // The frames just run make the zero meaningful too: a close callback that came late would be
  // counted.
  EXPECT_EQ(record.closes, c.closeFollows ? 1 : 0);
  EXPECT_TRUE(record.HasError(c.source, c.message));
  EXPECT_FALSE(client.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VelkSocketClientAuthTest,
    ::testing::Values(AuthCase{"WrongToken", SocketTest::kVelkId, "not-the-token", "VelkSocketClient.mainProcess.auth.status",
                               "auth failed status:1", true},
                      AuthCase{"UnknownId", "2000", SocketTest::kVelkToken, "VelkSocketClient.mainProcess.auth.status",
                               "auth failed status:1", true},
                      AuthCase{"NoIdentity", "", "", "VelkSDK.VelkSocketClient.tryConnect", "VelkId or VelkToken is empty",
                               false},
                      AuthCase{"WsWrongToken", SocketTest::kVelkId, "not-the-token",
                               "VelkSocketClient._callback_onAuth.status", "auth failed status:1", true, Transport::Ws},
                      AuthCase{"WssUnknownId", "2000", SocketTest::kVelkToken, "VelkSocketClient._callback_onAuth.status",
                               "auth failed status:1", true, Transport::Wss}),
    [](const ::testing::TestParamInfo<AuthCase>& p) { return std::string(p.param.name); });

TEST_F(VelkSocketClientTest, AnUnansweredAuthorisationTimesOut) {
  SocketServer& server = StartServer();
  SocketServer::Script script;
  // Makes the script apply to the authorisation as well. Without the flag a script that never
  // answers still lets the client authorise, as the later tests rely on.
  script.scriptAuth = true;
  script.answer = [](const Json&, const std::string&) { return SocketServer::Answer::Never; };
  server.SetScript(script);
  VelkSocketClient& client = MakeClient();
  Record record;
  Connect(client, server.Port(), record);
  // The request has to be out before the clock moves, or its time would be counted from after the
  // jump.
  ASSERT_TRUE(FramesUntil([&] { return server.Requests() == 1; }));
  // The client takes its time from this test clock, so the time-out of 3000 is passed at once
  // without real waiting.
  wallClock_.Advance(3000);
  ASSERT_TRUE(FramesUntil([&] { return record.openFailures > 0 && record.closes > 0; }));
  EXPECT_EQ(record.opens, 0);
  // The unanswered request first ends like any other, with code -1 in its callback, and the failed
  // authorisation is then reported as a second error.
  EXPECT_TRUE(record.HasError("VelkSocketClient._callback_onAuth.errorCode", "auth failed errorCode:-1"));
  EXPECT_TRUE(record.HasError("VelkSocketClient.mainProcess.auth.m_data", "auth failed"));
}

TEST_F(VelkSocketClientTest, SendingWithoutAConnectionAnswersMinus2AtOnce) {
  VelkSocketClient& client = MakeClient();
  Outcome outcome;
  // The callback runs inside sendCmd, so no frame is needed before the checks.
  client.sendCmd("tables", Json{{"page", 1}}, std::string("game"), Into(outcome));
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.code, -2);
  EXPECT_FALSE(outcome.reply.has_value());
  // The request never got as far as being sent, so it carries no serial. The members come out as
  // cmd, data, sys.
  EXPECT_EQ(Velk::Wire::JsonText(outcome.request), R"({"cmd":"tables","data":{"page":1},"sys":"game"})");
}

TEST_F(VelkSocketClientTest, RepliesMatchBySerialAndCommand) {
  SocketServer& server = StartServer();
  SocketServer::Script script;
  // WrongRet answers under another command name, here wrong_other, so the reply does not belong to
  // the waiting request.
  script.answer = [](const Json&, const std::string& cmd) {
    return cmd == "wrong" ? SocketServer::Answer::WrongRet : SocketServer::Answer::Now;
  };
  server.SetScript(script);
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  Outcome right;
  Outcome wrong;
  client.sendCmd("alive", std::nullopt, std::nullopt, Into(right));
  client.sendCmd("wrong", std::nullopt, std::nullopt, Into(wrong));
  // Three messages are the authorisation reply and the two command replies. Waiting for them
  // proves that the wrong one has been handled before its request is checked.
  ASSERT_TRUE(FramesUntil([&] { return right.calls > 0 && record.messages.size() >= 3; }));
  EXPECT_EQ(right.code, 0);
  EXPECT_EQ((*right.reply)["sn"], right.request["sn"]);
  EXPECT_EQ(wrong.calls, 0);  // its reply went to the message callback only
  EXPECT_EQ(record.messages.back()["ret"], "wrong_other");
  // The mismatched reply left the request pending, so it still ends through its own time-out, once
  // and with -1.
  wallClock_.Advance(3000);
  ASSERT_TRUE(FramesUntil([&] { return wrong.calls > 0; }));
  FramesUntil([] { return false; }, 10);
  EXPECT_EQ(wrong.calls, 1);
  EXPECT_EQ(wrong.code, -1);
}

TEST_F(VelkSocketClientTest, WithATimeOutBelow1ARequestNeverTimesOut) {
  SocketServer& server = StartServer();
  SocketServer::Script script;
  script.answer = [](const Json&, const std::string&) { return SocketServer::Answer::Never; };
  server.SetScript(script);
  // The last argument is the request time-out. At 0 it switches the time-out off.
  VelkSocketClient& client = MakeClient(nullptr, Lib::SocketProtocalVersion::ver2, 0, 3000, 0);
  Record record;
  ConnectReady(client, server.Port(), record);
  Outcome outcome;
  client.sendCmd("alive", std::nullopt, std::nullopt, Into(outcome));
  // Two requests are the authorisation and alive, so the server really has the request that it
  // will not answer.
  ASSERT_TRUE(FramesUntil([&] { return server.Requests() == 2; }));
  // That is 1200 times the 3000 after which a request ends in the other tests.
  wallClock_.Advance(3'600'000);
  FramesUntil([] { return false; }, 60);
  EXPECT_EQ(outcome.calls, 0);
  // The request is still held, not silently dropped, which a mere absence of callbacks would not
  // show.
  EXPECT_EQ(client.PendingRequests(), 1u);
}

TEST_F(VelkSocketClientTest, TwentyMessagesInOneReadReachTheCallbackOverTwoFrames) {
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  // Lets anything left over from connecting arrive first, so that the vector cleared next receives
  // the burst alone.
  FramesUntil([] { return false; }, 5);
  record.messages.clear();
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back(Velk::Wire::JsonText(Json{{"push", i}}));
  server.PushBurst(texts);
  // No frame runs during this sleep, so the whole burst is waiting when the first frame starts.
  // The counts per frame depend on that.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<std::size_t> perFrame;
  for (int frame = 0; frame < 3; ++frame) {
    const std::size_t before = record.messages.size();
    Frame();
    perFrame.push_back(record.messages.size() - before);
  }
  // A frame hands out at most ten messages: ten, then the other ten, then none. The third frame
  // shows that nothing is delivered twice.
  EXPECT_EQ(perFrame, (std::vector<std::size_t>{10, 10, 0}));
  ASSERT_EQ(record.messages.size(), 20u);
  // The numbers pushed must come out as 0 to 19, so the split over two frames does not change the
  // order.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(record.messages[static_cast<std::size_t>(i)]["push"], i);
}

TEST_F(VelkSocketClientTest, MessagesSplitInsidePrefixAndCharacterArriveWhole) {
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  record.messages.clear();
  // The accented letter takes two bytes but one UTF-16 unit, the emoji four bytes but two units.
  const std::string text = Velk::Wire::JsonText(Json{{"name", "h\xC3\xA9llo \xF0\x9F\x98\x80"}});
  // The four-digit prefix counts UTF-16 units, not bytes. This text has 19 units in 22 bytes, so
  // the prefix is 0019, and a receiver counting bytes would cut it short.
  const std::string package = "00" + std::to_string(Velk::Wire::Utf16Length(text)) + text;
  // One past the letter's first byte, so the cut falls between its two bytes.
  const std::size_t insideCharacter = package.find('\xC3') + 1;
  // Two packages back to back, cut inside the first prefix, inside the character and one byte into
  // the second prefix. The receiver has to keep incomplete bytes until the rest arrives.
  server.PushRaw(package + package, {2, insideCharacter, package.size() + 1});
  ASSERT_TRUE(FramesUntil([&] { return record.messages.size() == 2; }));
  EXPECT_EQ(record.messages[0]["name"], "h\xC3\xA9llo \xF0\x9F\x98\x80");
  EXPECT_EQ(record.messages[1], record.messages[0]);
}

TEST_F(VelkSocketClientTest, ABadPrefixEndsTheConnection) {
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  // The first four characters must be digits. With "abcd" there is no length to find the next
  // message by, so the client ends the connection instead of skipping ahead.
  server.PushRaw("abcd{}");
  ASSERT_TRUE(FramesUntil([&] { return record.closes > 0; }));
  EXPECT_TRUE(record.HasError("VelkSDK.lib.SocketClient.ReceiveMessage.sPackage_len", "package format error:abcd{}"));
  EXPECT_FALSE(client.IsConnected());
}

TEST_F(VelkSocketClientTest, TheHeartbeatSendsAliveEvery2point7Seconds) {
  SocketServer& server = StartServer();
  // A heartbeat base of 3000 gives the interval of 2.7 seconds. The default of this fixture's
  // MakeClient is no heartbeat.
  VelkSocketClient& client = MakeClient(nullptr, Lib::SocketProtocalVersion::ver2, 3000);
  Record record;
  ConnectReady(client, server.Port(), record);
  // Counts alive commands on the server's side, so only those that really arrived are seen.
  auto alives = [&] {
    std::size_t n = 0;
    for (const std::string& cmd : server.Commands()) n += cmd == "alive" ? 1u : 0u;
    return n;
  };
  const std::size_t before = alives();
  // 8.3 s of game time hold three 2.7 s intervals.
  for (int i = 0; i < 83; ++i) {
    Frame(0.1);
    // The frames pass game time much faster than real time. The short sleep leaves the sockets and
    // the server some time to keep up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(WaitFor([&] { return alives() >= before + 3; }, 2000));
  // Part of an interval may have run while connecting, so one more than the three is allowed. A
  // heartbeat in every frame would far exceed it.
  EXPECT_LE(alives(), before + 4);
}

TEST_F(VelkSocketClientTest, NoHeartbeatWithABaseOf0) {
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  // Ten seconds of game time, enough for three intervals if a heartbeat were running.
  for (int i = 0; i < 100; ++i) Frame(0.1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"auth"}));
}

// 1,000 requests, a third answered, a third answered after their time-out, a
// third never: each gets exactly one callback.
TEST_P(VelkSocketClientTransportTest, AThousandRequestsGetOneCallbackEach) {
  SocketServer& server = StartServer();
  SocketServer::Script script;
  // The server's delay runs in real time while the client's time-out follows the test clock, so
  // the test decides which of the two comes first.
  script.lateMs = 1500;
  script.answer = [](const Json& request, const std::string&) {
    // A request without data counts as 0 and is answered at once.
    const int64_t n = request.contains("data") ? request["data"]["n"].get<int64_t>() : 0;
    // Of 0 to 999, 334 numbers leave no remainder and are answered now, 333 leave 1 and are
    // answered late, 333 leave 2 and are never answered.
    if (n % 3 == 0) return SocketServer::Answer::Now;
    return n % 3 == 1 ? SocketServer::Answer::Late : SocketServer::Answer::Never;
  };
  server.SetScript(script);
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  // Given its full size up front, because the callbacks keep references to the elements and a
  // growing vector would move them.
  std::vector<Outcome> outcomes(1000);
  for (int i = 0; i < 1000; ++i) {
    client.sendCmd("move", Json{{"n", i}}, std::string("game"), Into(outcomes[static_cast<std::size_t>(i)]));
  }
  // A thousand requests and the authorisation. All must have arrived before the replies can be
  // counted.
  ASSERT_TRUE(WaitFor([&] { return server.Requests() == 1001; }, 10000));
  // The answered third arrives before the time-out.
  ASSERT_TRUE(FramesUntil([&] { return server.Replies() >= 1 + 334; }) );
  // The server having sent the replies does not mean that their callbacks ran. These frames
  // deliver them before the clock jumps, or answered requests could time out.
  FramesUntil([] { return false; }, 40);
  wallClock_.Advance(3000);
  ASSERT_TRUE(FramesUntil([&] { return client.PendingRequests() == 0; }, 2000));
  // The late answers come, and reach the message callback only.
  ASSERT_TRUE(WaitFor([&] { return server.Replies() == 1 + 334 + 333; }, 10000));
  // The 333 late replies find no waiting request. These frames would bring out a second callback
  // for any that were matched all the same.
  FramesUntil([] { return false; }, 100);
  int answered = 0;
  int timedOut = 0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    // An ASSERT, because with a wrong number of calls the code below would describe only the last
    // of them.
    ASSERT_EQ(outcomes[i].calls, 1) << "request " << i;
    if (i % 3 == 0) {
      EXPECT_EQ(outcomes[i].code, 0) << "request " << i;
      ++answered;
    } else {
      EXPECT_EQ(outcomes[i].code, -1) << "request " << i;
      ++timedOut;
    }
  }
  EXPECT_EQ(answered, 334);
  // The late third and the silent third both end by time-out: 333 + 333.
  EXPECT_EQ(timedOut, 666);
}

TEST_P(VelkSocketClientTransportTest, RepliesBeforeTheServerClosesWithinOneFrameAreNotLost) {
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  // The server answers the last of five requests and closes at once.
  SocketServer::Script script;
  // Set only after ConnectReady, so that the closing reply is the one to the request with n equal
  // to 4 and the connect is left alone.
  script.closeAfterReply = true;
  script.answer = [](const Json& request, const std::string&) {
    return request["data"]["n"] == 4 ? SocketServer::Answer::Now : SocketServer::Answer::Never;
  };
  server.SetScript(script);
  std::vector<Outcome> outcomes(5);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    client.sendCmd("move", Json{{"n", i}}, std::nullopt, Into(outcomes[i]));
  }
  // The reply and the close both arrive before the next frame (a WebSocket
  // connection ends on the main thread, so the server's side shows it).
  ASSERT_TRUE(WaitFor([&] { return IsWebSocket() ? server.Open() == 0 : !client.IsConnected(); }));
  // The server's end being closed does not prove that the bytes have reached the client, so a
  // little real time is added, still without a frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(FramesUntil([&] {
    int calls = 0;
    for (const Outcome& o : outcomes) calls += o.calls;
    return calls == 5 && record.closes == 1;
  }));
  FramesUntil([] { return false; }, 20);
  EXPECT_EQ(outcomes[4].calls, 1);
  // The reply was already received when the connection ended, so it must win over the close. The
  // other four get -1 from the close itself, since the clock was not moved.
  EXPECT_EQ(outcomes[4].code, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(outcomes[i].calls, 1);
    EXPECT_EQ(outcomes[i].code, -1);
  }
  EXPECT_EQ(record.closes, 1);
}

INSTANTIATE_TEST_SUITE_P(Transports, VelkSocketClientTransportTest, ::testing::Values(Transport::RawTcp, Transport::Ws),
                         TransportCaseName);

// What the server does with ten requests before the caller closes, and the one code all ten must
// then get.
struct CallerCloseCase {
  const char* name;
  Transport transport;
  SocketServer::Answer answer;
  // 0 when the replies were claimed before closeSocket, -1 when the close came first.
  int expectedCode;
};

class VelkSocketClientCallerCloseTest : public VelkSocketClientTest,
                                        public ::testing::WithParamInterface<CallerCloseCase> {};

TEST_P(VelkSocketClientCallerCloseTest, EveryPendingRequestGetsOneCallback) {
  const CallerCloseCase& c = GetParam();
  UseTransport(c.transport);
  SocketServer& server = StartServer();
  SocketServer::Script script;
  // Long enough for closeSocket to run before the late replies. They then meet requests that the
  // close has already ended.
  script.lateMs = 300;
  const SocketServer::Answer answer = c.answer;
  script.answer = [answer](const Json&, const std::string&) { return answer; };
  server.SetScript(script);
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  std::vector<Outcome> outcomes(10);
  for (Outcome& outcome : outcomes) client.sendCmd("alive", std::nullopt, std::nullopt, Into(outcome));
  // Answered replies are claimed before the caller closes: on the receive
  // thread (raw TCP), on the main thread's frames (WebSocket).
  ASSERT_TRUE(WaitFor([&] { return server.Requests() == 11; }));
  // A claimed request no longer counts as pending even if its callback has yet to run. On raw TCP
  // that happens without any frame, so the close below meets replies still waiting to be
  // delivered.
  if (c.answer == SocketServer::Answer::Now) {
    if (IsWebSocket()) {
      ASSERT_TRUE(FramesUntil([&] { return client.PendingRequests() == 0; }));
    } else {
      ASSERT_TRUE(WaitFor([&] { return client.PendingRequests() == 0; }));
    }
  }
  // Taken just before the close, as the number that must not grow afterwards.
  const std::size_t messagesAtClose = record.messages.size();
  client.closeSocket();
  ASSERT_TRUE(FramesUntil([&] {
    int calls = 0;
    for (const Outcome& o : outcomes) calls += o.calls;
    return calls == 10 && record.closes == 1;
  }));
  // Ten seconds of game time, in which late replies and the end of the close must cause no further
  // callback.
  for (int i = 0; i < 200; ++i) Frame(0.05);  // past the close wait
  for (const Outcome& outcome : outcomes) {
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.code, c.expectedCode);
  }
  EXPECT_EQ(record.closes, 1);
  EXPECT_EQ(record.messages.size(), messagesAtClose);  // the message callback was cleared by the close
}

INSTANTIATE_TEST_SUITE_P(Cases, VelkSocketClientCallerCloseTest,
                         ::testing::Values(CallerCloseCase{"RepliesClaimedBeforeTheClose", Transport::RawTcp,
                                                           SocketServer::Answer::Now, 0},
                                           CallerCloseCase{"NoRepliesYet", Transport::RawTcp, SocketServer::Answer::Late, -1},
                                           CallerCloseCase{"WsRepliesClaimedBeforeTheClose", Transport::Ws,
                                                           SocketServer::Answer::Now, 0},
                                           CallerCloseCase{"WsNoRepliesYet", Transport::Ws, SocketServer::Answer::Late, -1}),
                         [](const ::testing::TestParamInfo<CallerCloseCase>& p) { return std::string(p.param.name); });

TEST_F(VelkSocketClientTest, ATextTooLongForThePrefixIsRefusedAndTimesOut) {
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  // The request text is {"cmd":"big","sn":<sn>,"data":"xxx…"}: pad its data
  // so that the whole text has the chosen number of units.
  const std::size_t snDigits = std::to_string(VelkSocketClient::getSN()).size();
  // The fixed part is 29 characters, plus the digits of the serial. With a four-digit serial the
  // overhead is 33, so 9967 characters of data make a text of exactly 10000 units.
  const std::size_t overhead = std::string(R"({"cmd":"big","sn":,"data":""})").size() + snDigits;
  Outcome tooLong;
  Outcome fits;
  // 10000 needs five digits and the prefix has four. The next request has 9999 units, the longest
  // that fits, so the two test both sides of the limit.
  client.sendCmd("big", Json(std::string(10000 - overhead, 'x')), std::nullopt, Into(tooLong));
  client.sendCmd("big", Json(std::string(9999 - overhead, 'x')), std::nullopt, Into(fits));
  ASSERT_TRUE(FramesUntil([&] { return fits.calls > 0; }));
  // The longer request was sent first, so this answer also shows that its refusal did not block
  // the connection.
  EXPECT_EQ(fits.code, 0);
  EXPECT_EQ(Velk::Wire::Utf16Length(Velk::Wire::JsonText(fits.request)), 9999u);
  int refusals = 0;
  for (const auto& error : record.errors) refusals += error.first == "VelkSDK.lib.SocketClient._SendMessage" ? 1 : 0;
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"auth", "big"}));
  // No part of the refused text reached the stream. A stray prefix or a cut text would have upset
  // the server's framing.
  EXPECT_EQ(server.FrameErrors(), 0u);
  // The refusal is only reported as an error. The request itself stays pending and ends by
  // time-out, so it too gets its one callback.
  wallClock_.Advance(3000);
  ASSERT_TRUE(FramesUntil([&] { return tooLong.calls > 0; }));
  FramesUntil([] { return false; }, 10);
  EXPECT_EQ(tooLong.calls, 1);
  EXPECT_EQ(tooLong.code, -1);
  EXPECT_EQ(Velk::Wire::Utf16Length(Velk::Wire::JsonText(tooLong.request)), 10000u);
}

TEST_F(VelkSocketClientTest, AClosedPortGivesTheCloseCallbackOnly) {
  uint16_t port = 0;
  {
    SocketServer& server = StartServer();
    port = server.Port();
    // Starting and stopping a server yields a port number on which nothing listens any more, so
    // the connect is refused.
    server.Stop();
  }
  VelkSocketClient& client = MakeClient();
  Record record;
  Connect(client, port, record);
  ASSERT_TRUE(FramesUntil([&] { return record.closes > 0; }));
  FramesUntil([] { return false; }, 20);
  // The open callback stays silent in both forms here, unlike after a connect time-out, where it
  // reports the failure and the close callback stays silent.
  EXPECT_EQ(record.opens + record.openFailures, 0);
  EXPECT_EQ(record.closes, 1);
}

TEST_F(VelkSocketClientTest, AFullAcceptQueueGivesTheConnectTimeOut) {
  PlatformServer::FullListener listener;
  // The fourth argument is the connect time-out, shortened to 600 so that the test need not wait
  // long.
  VelkSocketClient& client = MakeClient(nullptr, Lib::SocketProtocalVersion::ver2, 0, 600);
  Record record;
  Connect(client, listener.Port(), record);
  ASSERT_TRUE(FramesUntil([&] { return record.openFailures > 0; }, 2000));
  for (int i = 0; i < 100; ++i) Frame(0.05);
  // Real time beyond the 600, after five seconds of game time, so a late end of the abandoned
  // attempt would show as a second failure or a close.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  FramesUntil([] { return false; }, 20);
  EXPECT_EQ(record.opens, 0);
  EXPECT_EQ(record.openFailures, 1);
  EXPECT_EQ(record.closes, 0);
}

TEST_F(VelkSocketClientTest, AServerThatClosesOnAcceptEndsTheAttemptOnce) {
  SocketServer& server = StartServer();
  SocketServer::Script script;
  script.closeAfterAccept = true;
  server.SetScript(script);
  VelkSocketClient& client = MakeClient();
  Record record;
  Connect(client, server.Port(), record);
  ASSERT_TRUE(FramesUntil([&] { return record.closes > 0; }));
  for (int i = 0; i < 100; ++i) Frame(0.05);
  EXPECT_EQ(record.opens, 0);
  // Depending on when the close is noticed, the open callback may report a failure or not run.
  // Both are accepted, but the close callback must come exactly once.
  EXPECT_LE(record.openFailures, 1);
  EXPECT_EQ(record.closes, 1);
}

TEST_F(VelkSocketClientTest, ReconnectsAfterAServerCloseButNotAfterCloseSocket) {
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient();
  Record first;
  ConnectReady(client, server.Port(), first);
  server.CloseAll();
  ASSERT_TRUE(FramesUntil([&] { return first.closes > 0; }));
  // A fresh record for every attempt, so the counts of the earlier connection do not mix in.
  Record second;
  // After a close by the server the same client object can connect again. After its own
  // closeSocket it cannot, and the third attempt fails inside the call.
  ConnectReady(client, server.Port(), second);
  client.closeSocket();
  Record third;
  Connect(client, server.Port(), third);
  EXPECT_EQ(third.openFailures, 1);  // at once
}

// A WebSocket send that fails (the server has closed, the client has not
// seen it yet) reports the package's length in bytes, not its text.
TEST_F(VelkSocketClientTest, AWebSocketSendErrorGivesTheLengthNotTheText) {
  UseTransport(Transport::Ws);
  SocketServer& server = StartServer();
  VelkSocketClient& client = MakeClient();
  Record record;
  ConnectReady(client, server.Port(), record);
  server.CloseAll();
  ASSERT_TRUE(WaitFor([&] { return server.Open() == 0; }));
  // WaitFor saw the close on the server's side only. The pause lets it reach the client's socket
  // before the send, while the client itself learns of it only in a frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(client.IsConnected());  // no frame has run since
  Outcome outcome;
  // The token is put into the data on purpose, so an error or log line that quoted the text would
  // be found below.
  client.sendCmd("move", Json{{"secret", SocketTest::kVelkToken}}, std::nullopt, Into(outcome));
  ASSERT_TRUE(FramesUntil([&] { return outcome.calls > 0 && record.closes > 0; }));
  EXPECT_EQ(outcome.code, -1);
  const std::string text = Velk::Wire::JsonText(outcome.request);
  // The package is the four-digit prefix and the text. The text is plain ASCII here, so its size
  // in bytes is also the length in the prefix.
  const std::string expected = "SendAsync error:" + std::to_string(4 + text.size()) + " bytes";
  EXPECT_TRUE(record.HasError("VelkSDK.lib.SocketClient._SendMessage", expected));
  for (const auto& entry : log_.Entries()) {
    EXPECT_EQ(entry.message.find(SocketTest::kVelkToken), std::string::npos) << entry.message;
  }
  EXPECT_EQ(server.Requests(), 1u);  // the authorisation alone
}

// Every line the tests logged, the server's included, over each transport: no
// token as text, and none inside a Base64 text (a version-1 authorisation
// request).
TEST_F(VelkSocketClientTest, NoLogLineCarriesAToken) {
  const std::vector<std::pair<Transport, Lib::SocketProtocalVersion>> runs = {
      {Transport::RawTcp, Lib::SocketProtocalVersion::ver1}, {Transport::RawTcp, Lib::SocketProtocalVersion::ver2},
      {Transport::Ws, Lib::SocketProtocalVersion::ver1},     {Transport::Ws, Lib::SocketProtocalVersion::ver2},
      {Transport::Wss, Lib::SocketProtocalVersion::ver1},    {Transport::Wss, Lib::SocketProtocalVersion::ver2}};
  for (const auto& [transport, version] : runs) {
    UseTransport(transport);
    SocketServer::Options options;
    options.version = version;
    SocketServer& server = StartServer(options);
    SocketServer::Script script;
    // The authorisation stays unanswered, so the request that carries the token is the one that
    // runs into the failure paths and their logging.
    script.scriptAuth = true;
    script.answer = [](const Json&, const std::string&) { return SocketServer::Answer::Never; };
    server.SetScript(script);
    VelkSocketClient& client = MakeClient(nullptr, version);
    Record record;
    Connect(client, server.Port(), record);
    ASSERT_TRUE(FramesUntil([&] { return server.Requests() == 1; }));
    // Input that breaks the framing, since such errors may quote what was received. The length 3
    // is given explicitly because a string built from the literal alone would stop at the zero
    // byte.
    server.PushRaw(version == Lib::SocketProtocalVersion::ver2 ? std::string("zzzzz") : std::string("!!\0", 3));
    wallClock_.Advance(3000);
    ASSERT_TRUE(FramesUntil([&] { return record.openFailures > 0 || record.closes > 0; }));
    server.Stop();
  }
  for (auto& server : servers_) server->Stop();
  // With an empty log the loop below would check nothing and the test would pass without meaning.
  ASSERT_FALSE(log_.Entries().empty());
  const std::string token = SocketTest::kVelkToken;
  for (const auto& entry : log_.Entries()) {
    EXPECT_EQ(entry.message.find(token), std::string::npos) << entry.message;
    // Every run of Base64 characters, at each of its four alignments.
    const std::string& m = entry.message;
    std::size_t at = 0;
    while (at < m.size()) {
      auto isBase64 = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '/' || ch == '='; };
      if (!isBase64(m[at])) {
        ++at;
        continue;
      }
      // Finds the end of the run of Base64 characters. Ordinary words count as runs too, and they
      // do no harm, since only a decoded token fails the test.
      std::size_t end = at;
      while (end < m.size() && isBase64(m[end])) ++end;
      // Base64 decodes in groups of four, and ordinary letters may stand directly before the
      // encoded text, so the first group's start is unknown. In "abQUJD" only shift 2 gives
      // "QUJD", which decodes to "ABC".
      for (std::size_t shift = 0; shift < 4 && at + shift < end; ++shift) {
        std::string run = m.substr(at + shift, end - at - shift);
        // Cuts the run to whole groups by integer division: ten characters become eight.
        run.resize(run.size() / 4 * 4);
        while (!run.empty()) {
          // Letters after the encoded text can make the whole run undecodable, so the last group
          // is dropped until the rest decodes. The longest part that decodes is searched, and
          // shorter ones would only give a beginning of the same bytes.
          if (std::optional<std::string> bytes = Velk::Wire::TryBase64Decode(run)) {
            EXPECT_EQ(bytes->find(token), std::string::npos) << entry.message;
            break;
          }
          run.resize(run.size() - 4);
        }
      }
      at = end;
    }
  }
}

}  // namespace
