#pragma once
// What the socket tests share: a local socket server on a fresh account
// store, a look-up seam that maps the test host name to 127.0.0.1 (and can
// be made to hang or fail), a wall clock the test sets, and frames run in
// real time (the transports work on their own threads).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/RuntimeFixture.h"
#include "platformserver/AccountStore.h"
#include "platformserver/CertificateAuthority.h"
#include "platformserver/SocketServer.h"
#include "sdk/socket/DNSCacheWebSocket.h"
#include "sdk/socket/SocketClient.h"
#include "sdk/socket/SocketResolver.h"
#include "sdk/socket/VelkSocketClient.h"

namespace SocketTest {

inline constexpr const char* kHost = "socket.test";
inline constexpr const char* kVelkId = "1000";
inline constexpr const char* kVelkToken = "tok-9f3a71c2e8b54d06";

// The look-up function of the tests: the test host answers 127.0.0.1, a host
// named "hang.test" hangs until released, anything else fails.
class TestResolver {
 public:
  TestResolver() {
    Lib::SocketResolver::Install([this](const std::string& host, uint16_t port) {
      if (host == kHost) return std::vector<Lib::SocketEndpoint>{{"127.0.0.1", port, false}};
      if (host == "hang.test") {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [this] { return release_; });
        throw std::runtime_error("released");
      }
      throw std::runtime_error("unknown host " + host);
    });
  }
  ~TestResolver() {
    Release();
    for (int i = 0; i < 500 && Lib::SocketResolver::RunningLookUps() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Lib::SocketResolver::Install(nullptr);
    Lib::SocketClient::ForgetEndpoints();
    DNSCacheWebSocket::ForgetEndpoints();
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

// A wall clock the test moves (milliseconds of local time).
class TestWallClock {
 public:
  TestWallClock() {
    Velk::VelkSocketClient::SetWallClock([this] { return now_.load(); });
  }
  ~TestWallClock() { Velk::VelkSocketClient::SetWallClock(nullptr); }
  void Advance(int64_t ms) { now_ += ms; }
  int64_t Now() const { return now_.load(); }

 private:
  std::atomic<int64_t> now_{1'700'000'000'000};
};

// Waits in real time until the condition holds (at most maxMs).
inline bool WaitFor(const std::function<bool()>& condition, int maxMs = 5000) {
  for (int waited = 0; waited < maxMs; waited += 2) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

// The transports a test runs over: raw TCP, WebSocket, WebSocket over TLS
// (the server's certificate from the fixture's own CA, which the client
// trusts, naming the test host).
enum class Transport { RawTcp, Ws, Wss };

inline const char* TransportName(Transport transport) {
  switch (transport) {
    case Transport::RawTcp:
      return "RawTcp";
    case Transport::Ws:
      return "Ws";
    case Transport::Wss:
      return "Wss";
  }
  return "?";
}

// Waits (in real time) until the WebSocket client threads have ended.
inline bool WebSocketThreadsEnded(int maxMs = 5000) {
  for (int waited = 0; waited < maxMs; waited += 5) {
    if (DNSCacheWebSocket::Threads() == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return DNSCacheWebSocket::Threads() == 0;
}

class SocketFixture : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    accounts_ = std::make_unique<PlatformServer::AccountStore>(dataHome_.Path() / "server");
    accounts_->AddAccount(kVelkId, kVelkToken);
  }
  void TearDown() override {
    clients_.clear();
    for (auto& server : servers_) server->Stop();
    // Let the routines finish the closes, then the connection threads end.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(WebSocketThreadsEnded());
    DNSCacheWebSocket::SetTrustedCertificates(std::nullopt);
    EngineTest::RuntimeFixture::TearDown();
  }

  // The transport of StartServer, MakeClient and the tests' connects.
  void UseTransport(Transport transport) {
    transport_ = transport;
    if (transport == Transport::Wss) TrustTestCa();
  }
  bool IsWebSocket() const { return transport_ != Transport::RawTcp; }
  bool IsSecure() const { return transport_ == Transport::Wss; }

  // The fixture's CA, made on first use; the client trusts it alone.
  PlatformServer::CertificateAuthority& TestCa() {
    if (!ca_) ca_ = std::make_unique<PlatformServer::CertificateAuthority>("Local Test CA");
    return *ca_;
  }
  void TrustTestCa() { DNSCacheWebSocket::SetTrustedCertificates(TestCa().CertificatePem()); }

  // A server on the fixture's transport; a wss server's certificate names
  // the test host unless another identity is given.
  PlatformServer::SocketServer& StartServer(PlatformServer::SocketServer::Options options = {},
                                            const PlatformServer::CertificateAuthority::Issued* identity = nullptr) {
    if (IsWebSocket()) options.webSocket = true;
    if (IsSecure()) {
      const PlatformServer::CertificateAuthority::Issued issued = identity ? *identity : TestCa().Issue({kHost});
      options.tlsCertificatePem = issued.certificatePem;
      options.tlsPrivateKeyPem = issued.privateKeyPem;
    }
    servers_.push_back(std::make_unique<PlatformServer::SocketServer>(*accounts_, options));
    servers_.back()->Start("127.0.0.1", 0);
    return *servers_.back();
  }

  std::shared_ptr<Velk::VelkClient> Identity(const std::string& id = kVelkId, const std::string& token = kVelkToken) {
    auto identity = std::make_shared<Velk::VelkClient>();
    identity->init(id, "code", token);
    return identity;
  }

  // A client with the game's options (raw TCP, ver2, 1024 bytes, 3000 ms
  // requests and connect, 10 events a frame) unless told otherwise; on the
  // fixture's transport.
  Velk::VelkSocketClient& MakeClient(std::shared_ptr<Velk::VelkClient> identity = nullptr,
                                     Lib::SocketProtocalVersion version = Lib::SocketProtocalVersion::ver2,
                                     int32_t aliveMs = 0, int32_t connectTimeoutMs = 3000, int32_t timeoutMs = 3000) {
    clients_.push_back(std::make_unique<Velk::VelkSocketClient>(identity ? identity : Identity(), 1024, timeoutMs,
                                                                aliveMs, IsWebSocket(), connectTimeoutMs, version,
                                                                std::map<std::string, std::string>{}, false, false,
                                                                10));
    return *clients_.back();
  }

  // Runs frames (1/60 s of game time each) with a short real pause between
  // them until the condition holds; false when it did not within maxFrames.
  bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return condition();
  }

  Transport transport_ = Transport::RawTcp;
  std::unique_ptr<PlatformServer::CertificateAuthority> ca_;
  TestResolver resolver_;
  TestWallClock wallClock_;
  EngineTest::LogCapture log_;
  std::unique_ptr<PlatformServer::AccountStore> accounts_;
  std::vector<std::unique_ptr<PlatformServer::SocketServer>> servers_;
  std::vector<std::unique_ptr<Velk::VelkSocketClient>> clients_;
};

}  // namespace SocketTest
