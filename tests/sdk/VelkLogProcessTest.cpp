// The analytics queue across processes killed with SIGKILL: a child that dies
// right after its last push loses no record, and one that dies right after it
// removed a delivered record never sends that record again.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/RuntimeFixture.h"
#include "platformserver/AccountStore.h"
#include "platformserver/HttpServer.h"
#include "sdk/LocalStorage.h"
#include "sdk/VelkClient.h"
#include "sdk/VelkLog.h"

namespace {

using Velk::VelkLog;
using Json = Velk::Wire::Json;

class VelkLogProcessTest : public EngineTest::RuntimeFixture {
 protected:
  static int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
  bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static std::vector<int> Numbers(const std::vector<PlatformServer::HttpServer::AnalyticsRecord>& records) {
    std::vector<int> numbers;
    for (const auto& r : records) numbers.push_back(r.cmdData.value("n", -1));
    return numbers;
  }
};

TEST_F(VelkLogProcessTest, AChildKilledRightAfterItsLastPushLosesNoRecord) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    VelkLog log("killed.data");
    for (int n = 0; n < 20; ++n) log.pushLog("log", "send_stage", Json{{"n", n}});
    const std::vector<std::string> keys = log.Keys();
    std::string joined;
    for (const std::string& key : keys) joined += key + "\n";
    (void)!write(pipeFds[1], joined.data(), joined.size());
    close(pipeFds[1]);
    raise(SIGKILL);
  }
  close(pipeFds[1]);
  std::string reported;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) reported.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  const int status = WaitFor(child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  VelkLog log("killed.data");
  std::string found;
  for (const std::string& key : log.Keys()) found += key + "\n";
  EXPECT_EQ(found, reported);
  Lib::LocalStorage store("killed.data");
  const std::vector<std::string> keys = log.Keys();
  ASSERT_EQ(keys.size(), 20u);
  for (int n = 0; n < 20; ++n) {
    EXPECT_EQ(VelkLog::ParseRecord(store.GetString(keys[static_cast<std::size_t>(n)]))->logData, (Json{{"n", n}}));
  }
}

// The server runs in this process, started after the fork, so that the child
// is a process of one thread; the child learns the port through a pipe.
TEST_F(VelkLogProcessTest, AChildKilledRightAfterADeliveryNeverSendsThatRecordAgain) {
  int portPipe[2];
  ASSERT_EQ(pipe(portPipe), 0);
  {
    VelkLog log("chain.data");
    for (int n = 1; n <= 3; ++n) log.pushLog("log", "send_stage", Json{{"n", n}});
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(portPipe[1]);
    uint16_t port = 0;
    if (read(portPipe[0], &port, sizeof port) != sizeof port) _exit(3);
    Velk::VelkClient client;
    client.getKey([](auto&&...) {}, "http://127.0.0.1:" + std::to_string(port));
    if (!PumpUntil([&] { return !client.velkKey().empty(); })) _exit(4);
    client.init("1001", "INV", "tok", "guest");
    VelkLog log("chain.data");
    log.StartSendSchduler(&client, 1000.0f, 5.0f);
    // Killed the moment the first delivered record has left the queue.
    if (!PumpUntil([&] { return log.Count() == 2; })) _exit(5);
    raise(SIGKILL);
  }
  close(portPipe[0]);
  PlatformServer::AccountStore accounts(dataHome_.Path() / "server");
  accounts.AddAccount("1001", "tok");
  PlatformServer::HttpServer server(accounts);
  const uint16_t port = server.Start("127.0.0.1", 0);
  ASSERT_EQ(write(portPipe[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  close(portPipe[1]);
  const int status = WaitFor(child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  VelkLog log("chain.data");
  EXPECT_EQ(log.Count(), 2u);
  Velk::VelkClient client;
  client.getKey([](auto&&...) {}, "http://127.0.0.1:" + std::to_string(port));
  ASSERT_TRUE(PumpUntil([&] { return !client.velkKey().empty(); }));
  client.init("1001", "INV", "tok", "guest");
  log.StartSendSchduler(&client, 1000.0f, 5.0f);
  ASSERT_TRUE(PumpUntil([&] { return log.Count() == 0 && !log.Sending(); }));
  const std::vector<int> delivered = Numbers(server.AnalyticsRecords());
  // Record 1 went up once, before the kill; record 2 may have been in flight
  // then, and goes up again (it was never confirmed); record 3 goes up last.
  EXPECT_EQ(std::count(delivered.begin(), delivered.end(), 1), 1);
  ASSERT_FALSE(delivered.empty());
  EXPECT_EQ(delivered.front(), 1);
  EXPECT_EQ(delivered.back(), 3);
  server.Stop();
  VelkLog after("chain.data");
  EXPECT_EQ(after.Count(), 0u);
  Lib::LocalStorage store("chain.data");
  EXPECT_EQ(store.GetString("VelkLog_index_v0"), R"({"data":[]})");
}

}  // namespace
