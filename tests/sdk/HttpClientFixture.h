#pragma once
// A running runtime, a local platform HTTP server on a free loopback port
// with one account, and a client pointed at it; the engine log is captured,
// and every test ends with a scan of it for the key, the tokens and every
// request and reply body the server saw.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "platformserver/AccountStore.h"
#include "platformserver/HttpServer.h"
#include "sdk/VelkClient.h"
#include "sdk/wire/Base64.h"
#include "sdk/wire/Json.h"
#include "sdk/wire/TextEncoding.h"

namespace SdkTest {

class HttpClientFixture : public EngineTest::RuntimeFixture {
 protected:
  using Json = Velk::Wire::Json;
  using ResultStatus = Velk::VelkClient::ResultStatus;
  static constexpr const char* kAccount = "1001";
  static constexpr const char* kToken = "token-of-account-1001";

  struct Result {
    std::string velkType;
    ResultStatus status;
    std::optional<Json> data;
    std::string sn;
    std::string error;
  };

  void SetUp() override {
    accounts_ = std::make_unique<PlatformServer::AccountStore>(dataHome_.Path() / "server");
    accounts_->AddAccount(kAccount, kToken);
    PlatformServer::HttpServer::Options options;
    options.key = "a-test-signing-key";
    server_ = std::make_unique<PlatformServer::HttpServer>(*accounts_, options);
    port_ = server_->Start("127.0.0.1", 0);
    url_ = "http://127.0.0.1:" + std::to_string(port_);
  }

  void TearDown() override {
    ScanLogForSecrets();
    EndRun();
    server_->Stop();
  }

  // Runs frames (each advancing the game clock by frameSeconds, with a short
  // real pause for the sockets) until the condition holds, for at most
  // 20 s of real time.
  bool PumpUntil(const std::function<bool()>& condition, double frameSeconds = 1.0 / 60.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame(frameSeconds);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void PumpFrames(int count, double frameSeconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) {
      Frame(frameSeconds);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Frames until the server has answered `count` requests, then frames for
  // another half second of real time, for the client to take the replies
  // (and for any second callback to show).
  void PumpUntilAnswered(std::size_t count, double frameSeconds = 1.0 / 60.0) {
    ASSERT_TRUE(PumpUntil([&] { return server_->ReceivedRequests().size() >= count; }, frameSeconds));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    ASSERT_TRUE(PumpUntil([&] { return std::chrono::steady_clock::now() > end; }, frameSeconds));
  }

  Velk::VelkClient::VelkCallback Record() {
    return [this](const std::string& velkType, ResultStatus status, const std::optional<Json>& data,
                  const std::string& sn, const std::shared_ptr<Velk::VelkConnModule>& conn,
                  const std::optional<Json>&) {
      results_.push_back({velkType, status, data, sn, conn ? conn->error() : std::string()});
    };
  }

  void FetchKey() {
    client_.getKey(Record(), url_);
    ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
    ASSERT_EQ(results_.back().status, ResultStatus::Ok);
    results_.clear();
  }
  void LogIn() {
    FetchKey();
    client_.init(kAccount, "INV-1001", kToken, "guest", "guest-id", "guest-token");
    ASSERT_EQ(client_.NetworkStatus(), 0);
  }

  void ScanLogForSecrets() {
    std::vector<std::string> secrets = {server_->Key(), kToken, "guest-token"};
    for (const auto& received : server_->ReceivedRequests()) {
      if (received.method != "POST") continue;
      const std::string text = Velk::Wire::Utf16ToUtf8(Velk::Wire::Utf16FromLittleEndianBytes(received.body));
      if (text.size() > 8) secrets.push_back(text);
      if (received.reply.size() > 8) secrets.push_back(received.reply);
      if (const auto envelope = Velk::Wire::ParseJson(Velk::Wire::TryBase64Decode(text).value_or(""))) {
        if (envelope->is_object() && envelope->contains("velk_data") && (*envelope)["velk_data"].is_string()) {
          secrets.push_back((*envelope)["velk_data"].get<std::string>());
        }
      }
    }
    for (const auto& entry : log_.Entries()) {
      for (const std::string& secret : secrets) {
        EXPECT_EQ(entry.message.find(secret), std::string::npos) << "a log line carries a secret: " << entry.message;
      }
    }
  }

  EngineTest::LogCapture log_;
  std::unique_ptr<PlatformServer::AccountStore> accounts_;
  std::unique_ptr<PlatformServer::HttpServer> server_;
  uint16_t port_ = 0;
  std::string url_;
  Velk::VelkClient client_;
  std::vector<Result> results_;
};

}  // namespace SdkTest
