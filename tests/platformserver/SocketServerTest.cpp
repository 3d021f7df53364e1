// The local socket server's bounds, on raw and WebSocket connections: too
// many connections, a message or pending data over its bound, an idle
// connection, and a bad prefix each close the connection; a WebSocket path
// other than "/ws" is refused; the loopback address only.

#include "platformserver/SocketServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/RuntimeFixture.h"

namespace {

using PlatformServer::SocketServer;

// Opens a blocking IPv4 connection to the loopback address. The caller owns the returned
// descriptor and must close it; -1 means that no connection was made, and the failed socket is
// already closed.
int Dial(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when the server closed the connection within 5 s (what it sent before
// is read and dropped).
bool ClosedByServer(int fd) {
  // The steady clock keeps the 5 s limit right even when the system time is changed during the
  // test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  char buffer[256];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Waiting in slices of 50 ms lets the loop look at the deadline again. A timeout (0) and an
    // interrupted poll (-1) both just go round once more.
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // Zero is an orderly close and a negative result covers a reset, which TCP can send when the
    // server closes with unread data. Either one counts as closed; a positive count is dropped and
    // the wait goes on.
    if (n <= 0) return true;
  }
  return false;
}

// The WebSocket opening handshake on a plain socket: the status line of the
// server's answer, the socket left open after it.
std::string WebSocketUpgrade(int fd, const std::string& path) {
  // The empty line at the end finishes the request headers. The key can be a fixed one because
  // only the status line of the answer is handed back.
  const std::string request = "GET " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  // With MSG_NOSIGNAL, writing to a connection the server has already closed gives an error
  // instead of a SIGPIPE that would end the whole test program.
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  char ch = 0;
  // Reading byte by byte stops exactly after the headers, so a frame that follows them stays in
  // the socket for the next reader.
  while (answer.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    if (recv(fd, &ch, 1, 0) <= 0) break;
    answer += ch;
  }
  // Without a line end, find gives npos and substr returns all that came, so a timeout yields a
  // partial or empty text and the caller's comparison fails.
  return answer.substr(0, answer.find("\r\n"));
}

// One masked text frame (a client's), payload under 64 KiB.
std::string WebSocketFrame(const std::string& text) {
  // 0x81 is the final-fragment bit 0x80 plus opcode 1, a text frame.
  std::string frame = "\x81";
  // A length under 126 fits in the second byte beside the mask bit 0x80: the 16 bytes of
  // "0012{"cmd":"ab"}" give 0x90.
  if (text.size() < 126) {
    frame += static_cast<char>(0x80 | text.size());
  } else {
    // The value 126 announces a 16-bit length in the next two bytes, high byte first.
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>((text.size() >> 8) & 0xFF);
    frame += static_cast<char>(text.size() & 0xFF);
  }
  const char mask[4] = {0x11, 0x22, 0x33, 0x44};
  frame.append(mask, 4);
  // The WebSocket protocol requires a client to mask its payload: each byte is XORed with the key
  // byte at its index modulo 4, and the server undoes it the same way.
  for (std::size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ mask[i % 4]);
  return frame;
}

struct BoundCase {
  const char* name;
  SocketServer::Options options;
  std::string sent;
  // This sets only what the client does. The options of the same case must turn on webSocket too,
  // or the server does not expect the handshake.
  bool webSocket = false;  // sent as one WebSocket message
};

// Lets a table row change single options and keep the defaults for the rest. Taking a plain
// function pointer, it accepts only lambdas that capture nothing.
SocketServer::Options With(void (*change)(SocketServer::Options&)) {
  SocketServer::Options options;
  change(options);
  return options;
}

class SocketServerBoundTest : public ::testing::TestWithParam<BoundCase> {
 protected:
  // As a fixture member the directory outlives the account store and the server, which are locals
  // of the test body.
  EngineTest::TemporaryDataHome home_;
};

TEST_P(SocketServerBoundTest, ClosesTheConnection) {
  PlatformServer::AccountStore accounts(home_.Path());
  SocketServer server(accounts, GetParam().options);
  // Port 0 lets the system choose a free port, so Port() is read only after Start.
  server.Start("127.0.0.1", 0);
  const int fd = Dial(server.Port());
  ASSERT_GE(fd, 0);
  std::string sent = GetParam().sent;
  if (GetParam().webSocket) {
    ASSERT_EQ(WebSocketUpgrade(fd, "/ws"), "HTTP/1.1 101 Switching Protocols");
    // An empty text is not framed, so the idle and run-time cases send nothing at all after the
    // handshake, not even an empty message.
    if (!sent.empty()) sent = WebSocketFrame(sent);
  }
  if (!sent.empty()) send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
  EXPECT_TRUE(ClosedByServer(fd));
  close(fd);
  server.Stop();
}

// "0012" is followed by exactly 12 bytes, over the message bound of 8. "9999" is followed by only
// 64, so that message stays incomplete while its 68 bytes pass the pending bound of 16. The time
// limits of 100 and 150 ms lie far below the 5 s that ClosedByServer waits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketServerBoundTest,
    ::testing::Values(
        BoundCase{"MessageOverItsBound", With([](SocketServer::Options& o) { o.maxMessageBytes = 8; }),
                  "0012{\"cmd\":\"ab\"}"},
        BoundCase{"PendingDataOverItsBound", With([](SocketServer::Options& o) { o.maxPendingBytes = 16; }),
                  "9999" + std::string(64, 'x')},
        BoundCase{"IdleConnection", With([](SocketServer::Options& o) { o.idleMs = 100; }), ""},
        BoundCase{"RunTimeOver", With([](SocketServer::Options& o) { o.runMs = 150; }), ""},
        BoundCase{"BadPrefix", SocketServer::Options{}, "abcd{}"},
        BoundCase{"WsMessageOverItsBound", With([](SocketServer::Options& o) {
                    // The WebSocket cases send the same texts as the raw ones, with the
                    // four-character prefix kept inside the frame.
                    o.webSocket = true;
                    o.maxMessageBytes = 8;
                  }),
                  "0012{\"cmd\":\"ab\"}", true},
        BoundCase{"WsPendingDataOverItsBound", With([](SocketServer::Options& o) {
                    o.webSocket = true;
                    o.maxPendingBytes = 16;
                  }),
                  "9999" + std::string(64, 'x'), true},
        BoundCase{"WsIdleConnection", With([](SocketServer::Options& o) {
                    o.webSocket = true;
                    o.idleMs = 100;
                  }),
                  "", true},
        BoundCase{"WsRunTimeOver", With([](SocketServer::Options& o) {
                    o.webSocket = true;
                    o.runMs = 150;
                  }),
                  "", true},
        BoundCase{"WsBadPrefix", With([](SocketServer::Options& o) { o.webSocket = true; }), "abcd{}", true}),
    [](const ::testing::TestParamInfo<BoundCase>& p) { return std::string(p.param.name); });

TEST(SocketServerTest, AWebSocketPathOtherThanWsIsRefused) {
  EngineTest::TemporaryDataHome home;
  PlatformServer::AccountStore accounts(home.Path());
  SocketServer::Options options;
  options.webSocket = true;
  SocketServer server(accounts, options);
  server.Start("127.0.0.1", 0);
  const int fd = Dial(server.Port());
  ASSERT_GE(fd, 0);
  EXPECT_EQ(WebSocketUpgrade(fd, "/other"), "HTTP/1.1 404 Not Found");
  EXPECT_TRUE(ClosedByServer(fd));
  close(fd);
  server.Stop();
}

TEST(SocketServerTest, ConnectionsOverTheBoundAreClosedOnAccept) {
  EngineTest::TemporaryDataHome home;
  PlatformServer::AccountStore accounts(home.Path());
  SocketServer::Options options;
  options.maxConnections = 1;
  SocketServer server(accounts, options);
  server.Start("127.0.0.1", 0);
  const int first = Dial(server.Port());
  ASSERT_GE(first, 0);
  // connect can succeed as soon as the kernel has queued the connection, before the server has
  // taken it. The loop gives the server up to 100 times 10 ms, one second, to count the first one.
  for (int i = 0; i < 100 && server.Open() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const int second = Dial(server.Port());
  // Going over the bound does not make connect fail; the refusal shows only as a close afterwards.
  ASSERT_GE(second, 0);
  EXPECT_TRUE(ClosedByServer(second));
  // The first connection must survive the refusal of the second, and the second must not stay
  // counted.
  EXPECT_EQ(server.Open(), 1u);
  close(first);
  close(second);
  server.Stop();
}

TEST(SocketServerTest, ListensOnTheLoopbackAddressOnly) {
  EngineTest::TemporaryDataHome home;
  PlatformServer::AccountStore accounts(home.Path());
  SocketServer server(accounts, {});
  EXPECT_THROW(server.Start("0.0.0.0", 0), std::runtime_error);
}

}  // namespace
