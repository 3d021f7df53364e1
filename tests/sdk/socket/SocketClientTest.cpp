// The transports on their own: name look-ups that hang or fail, the
// fallback to the last address, a raw-TCP or WebSocket client destroyed
// while it connects, the open and close notices, and sending.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/socket/SocketTestSupport.h"

namespace {

using Lib::SocketClient;
using Lib::SocketProtocalVersion;
using SocketTest::WaitFor;

// The transport's notices, from its threads.
struct Notices {
  // The counters are atomic because the transport's threads raise them while the test thread polls
  // them.
  std::atomic<int> opens{0};
  std::atomic<int> closes{0};
  // Guards errors and messages; the two counters do without it.
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> errors;
  std::vector<std::string> messages;

  // Returns a copy made under the lock, so a test can compare it while the transport may still be
  // adding entries.
  std::vector<std::pair<std::string, std::string>> Errors() {
    std::lock_guard<std::mutex> lock(mutex);
    return errors;
  }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> lock(mutex);
    return messages;
  }
};

// The callbacks keep a reference to the notices, so these must be declared before the client and
// outlive it.
std::unique_ptr<SocketClient> MakeTransport(Notices& n, const std::string& host, uint16_t port, int32_t timeoutMs,
                                            SocketProtocalVersion version = SocketProtocalVersion::ver2) {
  return std::make_unique<SocketClient>(
      host, port, [&n] { ++n.opens; },
      [&n](const std::string& text) {
        std::lock_guard<std::mutex> lock(n.mutex);
        n.messages.push_back(text);
      },
      [&n] { ++n.closes; }, 1024, false, false, timeoutMs, version, true,
      [&n](const std::string& source, std::exception_ptr ex) {
        std::string message;
        try {
          // Rethrowing is the way to reach the text inside an exception_ptr. It is done before the
          // lock is taken, which keeps the locked part short.
          std::rethrow_exception(ex);
        } catch (const std::exception& e) {
          message = e.what();
        }
        std::lock_guard<std::mutex> lock(n.mutex);
        n.errors.emplace_back(source, message);
      });
}

class SocketClientTest : public ::testing::Test {
 protected:
  // Installed before the test body runs and destroyed after the body's locals. The clients are
  // therefore gone when its destructor releases the hanging look-ups, waits for them and removes
  // the look-up function.
  SocketTest::TestResolver resolver_;
};

// The 300 ms are split into three waits of 100 ms, and the retry number in the messages counts
// down 2, 1, 0. The open notice comes even though no connection was made, so callers have to ask
// isConnected as well.
TEST_F(SocketClientTest, HangingLookUpsGiveThreeTimeOutsThenTheOpenNoticeAlone) {
  Notices n;
  auto client = MakeTransport(n, "hang.test", 4000, 300);
  ASSERT_TRUE(WaitFor([&] { return n.opens.load() == 1; }, 3000));
  // A close notice that must not come can only be ruled out by giving it time to arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(client->isConnected());
  EXPECT_EQ(n.closes.load(), 0);
  const std::string source = "VelkSDK.lib.SocketClient.ReceiveMessage.GetHostAddresses";
  EXPECT_EQ(n.Errors(), (std::vector<std::pair<std::string, std::string>>{
                            {source, "GetHostAddresses timeout(100) retry:2 domain: hang.test"},
                            {source, "GetHostAddresses timeout(100) retry:1 domain: hang.test"},
                            {source, "GetHostAddresses timeout(100) retry:0 domain: hang.test"}}));
}

TEST_F(SocketClientTest, AFailedLookUpFallsBackToTheLastAddressOfTheHost) {
  EngineTest::TemporaryDataHome home;
  PlatformServer::AccountStore accounts(home.Path());
  PlatformServer::SocketServer server(accounts, {});
  // Port 0 lets the system choose a free port, which Port() gives once the server has started.
  server.Start("127.0.0.1", 0);
  {
    // The first client is there to connect once, so that the address of the host is remembered
    // after the client itself is gone.
    Notices first;
    auto client = MakeTransport(first, SocketTest::kHost, server.Port(), 600);
    ASSERT_TRUE(WaitFor([&] { return first.opens.load() == 1; }));
    EXPECT_TRUE(client->isConnected());
  }
  // The same name now fails to resolve; its last address still serves.
  Lib::SocketResolver::Install([](const std::string&, uint16_t) -> std::vector<Lib::SocketEndpoint> {
    throw std::runtime_error("look-up is down");
  });
  Notices second;
  auto client = MakeTransport(second, SocketTest::kHost, server.Port(), 600);
  ASSERT_TRUE(WaitFor([&] { return second.opens.load() == 1; }));
  EXPECT_TRUE(client->isConnected());
  // Each of the three look-up tries still reports its error, although the remembered address then
  // makes the connection work.
  EXPECT_EQ(second.Errors().size(), 3u);
  client.reset();
  server.Stop();
}

TEST_F(SocketClientTest, AClientDestroyedWhileItsLookUpHangsLeavesNoThreadBehind) {
  // The count covers the whole process, so the test waits for the earlier value to return and does
  // not expect zero.
  const int before = SocketClient::ReceiveThreads();
  {
    Notices n;
    auto client = MakeTransport(n, "hang.test", 4000, 300);
    // Long enough for the thread to enter its look-up and well short of the first 100 ms wait. The
    // notices are destroyed right after the client while that thread may still run, so it must not
    // call them any more.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The three look-up waits of 100 ms pass; the thread ends by itself.
  EXPECT_TRUE(WaitFor([&] { return SocketClient::ReceiveThreads() == before; }, 1000));
}

TEST_F(SocketClientTest, AWebSocketClientDestroyedWhileItsLookUpHangsLeavesNoThreadBehind) {
  const int before = DNSCacheWebSocket::Threads();
  // Declared outside the block so that a late close event would still find a live counter and be
  // noticed.
  std::atomic<int> closes{0};
  {
    DNSCacheWebSocket::Events events;
    events.onClose = [&closes] { ++closes; };
    DNSCacheWebSocket socket("ws://hang.test:4000/ws", 300, events);
    socket.ConnectAsync();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Confirms that the destructor below runs in the middle of connecting; otherwise the test
    // would not cover the case it is named for.
    EXPECT_EQ(socket.ReadyState(), DNSCacheWebSocket::State::Connecting);
  }
  // The three look-up waits of 100 ms pass; the thread ends by itself, and
  // the detached events are not called.
  EXPECT_TRUE(WaitFor([&] { return DNSCacheWebSocket::Threads() == before; }, 1000));
  EXPECT_EQ(closes.load(), 0);
}

TEST_F(SocketClientTest, APeerThatClosesAtOnceGivesOneOpenAndOneCloseNotice) {
  EngineTest::TemporaryDataHome home;
  PlatformServer::AccountStore accounts(home.Path());
  PlatformServer::SocketServer server(accounts, {});
  PlatformServer::SocketServer::Script script;
  script.closeAfterAccept = true;
  // The script is set before Start, so it already applies to the first connection.
  server.SetScript(script);
  server.Start("127.0.0.1", 0);
  Notices n;
  auto client = MakeTransport(n, SocketTest::kHost, server.Port(), 300);
  ASSERT_TRUE(WaitFor([&] { return n.closes.load() == 1; }));
  client->closeSocket();  // arms the watchdog too
  // Longer than the client's 300 ms timeout, to leave room for a second close notice to show
  // itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(n.opens.load(), 1);
  EXPECT_EQ(n.closes.load(), 1);
  client.reset();
  server.Stop();
}

TEST_F(SocketClientTest, EmptyTextsAndClosedClientsSendNothing) {
  EngineTest::TemporaryDataHome home;
  PlatformServer::AccountStore accounts(home.Path());
  PlatformServer::SocketServer server(accounts, {});
  server.Start("127.0.0.1", 0);
  Notices n;
  auto client = MakeTransport(n, SocketTest::kHost, server.Port(), 600);
  ASSERT_TRUE(WaitFor([&] { return n.opens.load() == 1; }));
  // Sent ahead of a real request on the same connection: had the empty text gone out, the server's
  // counts at the end would not be one request and no bad message.
  client->SendMessage("");
  client->SendMessage(R"({"cmd":"auth","sn":1,"data":{"velk_id":"1","velk_token":"x"}})");
  ASSERT_TRUE(WaitFor([&] { return server.Requests() == 1; }));
  // The answer comes before the close, or the close would drop it.
  ASSERT_TRUE(WaitFor([&] { return n.Messages().size() == 1; }));
  client->closeSocket();
  // The close is finished on another thread, so the test waits for it before it sends on the
  // closed client.
  ASSERT_TRUE(WaitFor([&] { return !client->isConnected(); }));
  client->SendMessage(R"({"cmd":"auth","sn":2})");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(server.Requests(), 1u);
  EXPECT_EQ(server.BadMessages(), 0u);
  ASSERT_EQ(n.Messages().size(), 1u);
  // The answer repeats the serial number of the request. No account was added to the store, and
  // for this unknown id the status is 1.
  EXPECT_EQ(n.Messages()[0], R"({"ret":"auth","sn":1,"data":{"status":1}})");
  client.reset();
  server.Stop();
}

}  // namespace
