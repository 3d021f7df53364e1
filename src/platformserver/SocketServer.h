#pragma once
// SocketServer: the local platform socket server, raw TCP or WebSocket.
//
// It listens on the loopback address only, frames as the client does (ver1
// or ver2 with any prefix width, SocketFrameReader and SocketFrameWriter),
// and answers each connection's requests through a SocketSession checked
// against the server's account store. Every connection has a thread of its
// own; Stop shuts every socket down and joins every thread.
//
// With Options::webSocket the connections speak WebSocket on "/ws" (Boost.
// Beast; any other path is answered 404 and closed): ws, or wss when a TLS
// identity (certificate chain and key, PEM) is given. Each message received
// is framed as the client's WebSocket mode frames it (ver1: one message per
// WebSocket message; ver2: the texts appended), each reply and push goes out
// as one WebSocket text message. Each connection's Beast stream lives on its
// thread's one strand; pushes and closes from other threads are posted to
// it.
//
// Bounds: at most maxConnections connections at once (further ones are
// closed on accept), messages of at most maxMessageBytes, at most
// maxPendingBytes of unframed data, a connection idle for idleMs or open for
// runMs is closed. A frame error or a bound exceeded closes the connection.
//
// Scripts let a test make the server misbehave in the ways a real one can:
// answer late or never, answer with a wrong "ret", close right after
// accepting or right after a reply, close every connection later (CloseAll),
// push a message, a burst of framed messages in one write, or raw bytes
// written in pieces split at chosen offsets.
//
// The server logs connections and refusals at information level; no line
// carries a token or a message's text.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platformserver/AccountStore.h"
#include "platformserver/LocalServer.h"
#include "platformserver/SocketSession.h"
#include "platformserver/TableStore.h"
#include "sdk/socket/SocketFrameWriter.h"
#include "sdk/socket/SocketProtocalVersion.h"

namespace PlatformServer {

class SocketServer : public LocalServer {
 public:
  using Json = Velk::Wire::Json;

  struct Options {
    Lib::SocketProtocalVersion version = Lib::SocketProtocalVersion::ver2;
    std::size_t width = 4;  // ver2 prefix digits (the client's 1024-byte buffer)
    std::size_t maxConnections = 64;
    std::size_t maxMessageBytes = 1 << 20;
    std::size_t maxPendingBytes = 1 << 21;
    int32_t idleMs = 60'000;
    int32_t runMs = 600'000;
    int32_t readBytes = 4096;
    bool webSocket = false;
    // wss: the server's certificate (its chain, leaf first) and private key.
    std::string tlsCertificatePem;
    std::string tlsPrivateKeyPem;
  };

  enum class Answer { Now, Late, Never, WrongRet };

  struct Script {
    // How each request (after authorisation; "auth" too when answerAuth is
    // set) is answered; Now when empty.
    std::function<Answer(const Json& request, const std::string& cmd)> answer;
    bool scriptAuth = false;
    int32_t lateMs = 0;               // the delay of Late answers
    bool closeAfterAccept = false;    // close each connection as soon as it is accepted
    bool closeAfterReply = false;     // close a connection right after writing a reply
  };

  SocketServer(AccountStore& accounts, Options options);
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;
  ~SocketServer() override;

  std::string_view Name() const override { return "socket"; }
  uint16_t Start(const std::string& address, uint16_t port) override;
  void Stop() override;

  void SetScript(Script script);
  // Answers the requests of the system "table" from the store (TableCommands)
  // on connections accepted from now on; null: no tables.
  void SetTables(TableStore* tables);
  uint16_t Port() const { return port_; }

  // Pushes a message object to every authorised connection.
  void Push(const Json& message);
  // Frames the texts and writes them to every connection in one write.
  void PushBurst(const std::vector<std::string>& texts);
  // Writes the bytes to every connection in pieces cut at the offsets (each
  // piece a write of its own, a short pause between them).
  void PushRaw(const std::string& bytes, const std::vector<std::size_t>& splitAt = {});
  // Closes every connection from the server side.
  void CloseAll();

  // Counters for the tests.
  std::size_t Accepted() const { return accepted_.load(); }
  std::size_t Open() const { return open_.load(); }
  std::size_t Requests() const { return requests_.load(); }
  std::size_t Replies() const { return replies_.load(); }
  std::size_t BadMessages() const { return bad_.load(); }
  std::size_t FrameErrors() const { return frameErrors_.load(); }
  // The "cmd" of every request received, in order of arrival.
  std::vector<std::string> Commands() const;
  // Total message bytes received (after framing).
  std::size_t ReceivedBytes() const { return receivedBytes_.load(); }

  struct Connection;
  // What the server does with one received message.
  struct Decision {
    bool closeNow = false;               // a bound was exceeded
    std::optional<std::string> package;  // the framed reply, if any
    int32_t lateMs = 0;                  // above 0: send it that much later
    bool closeAfterReply = false;
  };

 private:
  void AcceptLoop();
  void Serve(std::shared_ptr<Connection> connection);
  void ServeWebSocket(std::shared_ptr<Connection> connection);  // SocketServerWebSocket.cpp
  Decision Decide(SocketSession& session, Connection& connection, const std::string& message,
                  const Lib::SocketFrameWriter& writer);
  bool Authorise(const std::string& id, const std::string& token);
  std::vector<std::shared_ptr<Connection>> Connections();

  AccountStore& accounts_;
  std::mutex accountsMutex_;
  Options options_;
  mutable std::mutex mutex_;  // guards script_, connections_, commands_
  Script script_;
  TableStore* tables_ = nullptr;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::vector<std::string> commands_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  std::atomic<std::size_t> accepted_{0};
  std::atomic<std::size_t> open_{0};
  std::atomic<std::size_t> requests_{0};
  std::atomic<std::size_t> replies_{0};
  std::atomic<std::size_t> bad_{0};
  std::atomic<std::size_t> frameErrors_{0};
  std::atomic<std::size_t> receivedBytes_{0};
};

}  // namespace PlatformServer
