// The socket client's companions: serial numbers, the pending-request map's
// one-step claim, the background worker, and the WebSocket addresses.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sdk/socket/BasicBackgroundWorker.h"
#include "sdk/socket/ConcurrentSortedDictionary.h"
#include "sdk/socket/DNSCacheWebSocket.h"
#include "sdk/socket/WebSocket.h"
#include "sdk/socket/VelkSocketClient.h"

namespace {

using Velk::VelkSocketClient;

// The counter and the clock are static members of VelkSocketClient and so outlive a single test.
// Each test therefore starts from reset serials and a fixed time, and takes its clock away again
// at the end.
class SerialNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VelkSocketClient::ResetSerials();
    VelkSocketClient::SetWallClock([] { return int64_t{1'700'000'000'123}; });
  }
  void TearDown() override { VelkSocketClient::SetWallClock(nullptr); }
  // A client made with the identity sets the id serial numbers carry.
  std::unique_ptr<VelkSocketClient> WithId(const std::string& id) {
    auto identity = std::make_shared<Velk::VelkClient>();
    identity->init(id, "code", "token");
    return std::make_unique<VelkSocketClient>(identity, 1024, 3000, 0, true, 3000, Lib::SocketProtocalVersion::ver2,
                                              std::map<std::string, std::string>{}, false, false, 10);
  }
};

TEST_F(SerialNumberTest, TheLowPartCountsFrom1AndWrapsAt1024) {
  auto client = WithId("0");
  const int64_t first = VelkSocketClient::getSN();
  EXPECT_EQ(first & 1023, 1);
  // Takes serials 2 to 1023, so the next call is number 1024, whose low ten bits are 0. The call
  // after that shows 1 again.
  for (int i = 2; i < 1024; ++i) VelkSocketClient::getSN();
  EXPECT_EQ(VelkSocketClient::getSN() & 1023, 0);  // the 1024th
  EXPECT_EQ(VelkSocketClient::getSN() & 1023, 1);
}

struct SerialCase {
  const char* name;
  const char* velkId;
  // What the id adds to the serial number: its value shifted left by 10 bits, above the counter.
  int64_t idPart;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SerialIdTest : public SerialNumberTest, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(SerialIdTest, TheIdIsAddedShiftedBy10Bits) {
  auto client = WithId(GetParam().velkId);
  const int64_t a = VelkSocketClient::getSN();
  const int64_t b = VelkSocketClient::getSN();
  // With a fixed clock and one id, only the counter can differ between two calls.
  EXPECT_EQ(b - a, 1);
  // The sum has three parts: the counter, here 1, the id from bit 10 and the milliseconds from bit
  // 20.
  EXPECT_EQ(a, 1 + (int64_t{1'700'000'000'123} << 20) + GetParam().idPart);
}

// Id 1000 adds 1000 * 1024 = 1024000. Id 2097152 is 2 to the power 21; shifted by 10 it is 2 to
// the power 31, which as a signed 32-bit number is INT32_MIN, so the serial number gets smaller.
// Text with a trailing letter is not read up to that letter but counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialIdTest,
    ::testing::Values(SerialCase{"Id1000", "1000", 1000 * 1024},
                      SerialCase{"NotANumberCountsAs0", "10x", 0},
                      // The shift wraps in 32 bits and is sign-extended.
                      SerialCase{"LargeIdWrapsIn32Bits", "2097152", int64_t{INT32_MIN}}),
    [](const ::testing::TestParamInfo<SerialCase>& p) { return std::string(p.param.name); });

TEST(VelkSocketClientMadeTest, WithoutAPlatformClientItRaises) {
  EXPECT_THROW(VelkSocketClient(nullptr, 1024, 3000, 0, false, 3000, Lib::SocketProtocalVersion::ver2, {}, false,
                                false, 10),
               std::invalid_argument);
}

TEST(ConcurrentSortedDictionaryTest, TwoThreadsClaimingTheSameEntriesGetEachOnce) {
  Lib::ConcurrentSortedDictionary<int, std::shared_ptr<bool>> map;
  for (int i = 0; i < 2000; ++i) map.Add(i, std::make_shared<bool>(true));
  std::atomic<int> claims{0};
  auto claimAll = [&] {
    for (int i = 0; i < 2000; ++i) {
      // Both threads try every key, which makes 4000 attempts for 2000 entries. The test of the
      // flag and the removal have to be one step under the map's control; if they were apart, both
      // threads could see the flag set and claim the same entry. The exchange returns true for the
      // first caller only.
      if (map.TakeIf(i, [](std::shared_ptr<bool>& waiting) { return std::exchange(*waiting, false); })) ++claims;
    }
  };
  std::thread a(claimAll);
  std::thread b(claimAll);
  a.join();
  b.join();
  EXPECT_EQ(claims.load(), 2000);
  EXPECT_EQ(map.Count(), 0u);
}

TEST(ConcurrentSortedDictionaryTest, KeysAreASortedCopyAndAddRefusesDuplicates) {
  Lib::ConcurrentSortedDictionary<std::string, int> map;
  map.Add("b", 2);
  map.Add("a", 1);
  // A second Add with the same key throws and does not overwrite, so callers must remove the old
  // entry first.
  EXPECT_THROW(map.Add("a", 3), std::invalid_argument);
  EXPECT_EQ(map.Keys(), (std::vector<std::string>{"a", "b"}));
  std::vector<std::string> walked;
  {
    // The enumerator lives only inside this block and is gone before the Remove calls below change
    // the map.
    auto items = map.GetEnumerator();
    while (items.MoveNext()) walked.push_back(items.Current().first);
  }
  EXPECT_EQ(walked, map.Keys());
  EXPECT_TRUE(map.Remove("a"));
  EXPECT_FALSE(map.Remove("a"));
}

TEST(BasicBackgroundWorkerTest, RunsItemsInOrderAndReportsAFailingOne) {
  // Guards seen, because the work items and the error callback write to it while running on the
  // worker.
  std::mutex mutex;
  std::vector<std::string> seen;
  {
    Lib::BasicBackgroundWorker worker([&](const std::string& source, std::exception_ptr) {
      std::lock_guard<std::mutex> lock(mutex);
      seen.push_back(source);
    });
    worker.EnqueueWork([&] {
      std::lock_guard<std::mutex> lock(mutex);
      seen.push_back("one");
    });
    // The exception reaches the error callback with the name of its source, and the worker carries
    // on with the next item.
    worker.EnqueueWork([] { throw std::runtime_error("item failed"); });
    std::atomic<bool> done{false};
    worker.EnqueueWork([&] {
      std::lock_guard<std::mutex> lock(mutex);
      seen.push_back("three");
      // Set after the entry is pushed, so the waiting loop ends only when the list is complete.
      done = true;
    });
    while (!done) std::this_thread::yield();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "VelkSDK.lib.BasicBackgroundWorker.BackgroundThread", "three"}));
}

TEST(BasicBackgroundWorkerTest, EndingWakesASleepingItem) {
  // The time is taken around the whole life of the worker, so it includes its destructor, which
  // has to cut the sleep short.
  const auto start = std::chrono::steady_clock::now();
  {
    Lib::BasicBackgroundWorker worker(nullptr);
    worker.EnqueueWork([&worker] { worker.SleepFor(60'000); });
    // Gives the item time to start sleeping, so that the destructor meets a sleeping item and not
    // one still in the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Ten seconds leave plenty of room on a slow machine and are still far below the 60 seconds of
  // the sleep.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

struct AddressCase {
  const char* name;
  const char* url;
  const char* error;  // nothing: accepted
  const char* host;
  uint16_t port;
  const char* target;
};

class WebSocketAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebSocketAddressTest, IsReadOrRefused) {
  const AddressCase& c = GetParam();
  if (c.error != nullptr) {
    // Caught by hand and not with EXPECT_THROW, because the text of the error is compared too.
    try {
      WebSocket socket(c.url, 3000);
      FAIL() << "accepted " << c.url;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    // Refused rows carry only placeholders for host, port and target, so there is nothing further
    // to compare.
    return;
  }
  const DNSCacheWebSocket::Address address = DNSCacheWebSocket::ParseAddress(c.url);
  EXPECT_EQ(address.host, c.host);
  EXPECT_EQ(address.port, c.port);
  EXPECT_EQ(address.target, c.target);
  // Constructing the socket only checks the address. No connection begins, so the host name in the
  // table never has to resolve.
  WebSocket socket(c.url, 3000);
  EXPECT_FALSE(socket.isConnected());
  EXPECT_FALSE(socket.Connecting());  // nothing started
}

// Without a port, ws takes 80 and wss takes 443. An IPv6 host loses its brackets, which only keep
// its colons apart from the port. Port 99999 is refused because a port ends at 65535. Other
// schemes are refused by name, even when the rest of the address could be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebSocketAddressTest,
    ::testing::Values(AddressCase{"Ws", "ws://socket.test:8080/ws", nullptr, "socket.test", 8080, "/ws"},
                      AddressCase{"Wss", "wss://socket.test:8443/ws", nullptr, "socket.test", 8443, "/ws"},
                      AddressCase{"Ipv6", "ws://[::1]:9000/ws", nullptr, "::1", 9000, "/ws"},
                      AddressCase{"Ipv6DefaultPort", "ws://[::1]/ws", nullptr, "::1", 80, "/ws"},
                      AddressCase{"DefaultPort", "wss://socket.test/ws", nullptr, "socket.test", 443, "/ws"},
                      AddressCase{"Http", "http://socket.test:80/ws", "Unsupported protocol: http", "", 0, ""},
                      AddressCase{"Tcp", "tcp://socket.test:80/ws", "Unsupported protocol: tcp", "", 0, ""},
                      AddressCase{"BadPort", "ws://socket.test:99999/ws", "bad port in WebSocket address: ws://socket.test:99999/ws",
                                  "", 0, ""}),
    [](const ::testing::TestParamInfo<AddressCase>& p) { return std::string(p.param.name); });

}  // namespace
