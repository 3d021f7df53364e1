/*
 * Checks the lines VelkDebug writes at each level and its answer to whether the caller is on the
 * main thread. A table of rows pairs a write function with a message and the line it should give,
 * and one parameterised test runs every row against its own LogCapture. A separate test asks the
 * thread question from the test's thread and from a worker.
 */
#include "sdk/VelkDebug.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/RuntimeFixture.h"

namespace {

using EngineTest::LogCapture;
using Velk::VelkDebug;

struct DebugLine {
  const char* name;
  void (*write)(std::string_view);
  std::string message;
  // The expected line; empty when nothing is written.
  std::string expected;
  Engine::LogLevel level;
};

class VelkDebugTest : public ::testing::TestWithParam<DebugLine> {
 protected:
  EngineTest::TemporaryDataHome dataHome_;
};

TEST_P(VelkDebugTest, WritesTheLevelPrefixAndTheMessageOrNothing) {
  const DebugLine& c = GetParam();
  LogCapture log;
  c.write(c.message);
  // For the two Information rows silence is the expected result, so their level column is never
  // compared.
  if (c.expected.empty()) {
    EXPECT_TRUE(log.Entries().empty());
    return;
  }
  // Stops the test on a wrong count, since reading entry 0 of an empty list below would be out of
  // range.
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].message, c.expected);
  EXPECT_EQ(log.Entries()[0].level, c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, VelkDebugTest,
    ::testing::Values(DebugLine{"Information", &VelkDebug::Log, "x", "", Engine::LogLevel::Information},
                      DebugLine{"InformationEmpty", &VelkDebug::Log, "", "", Engine::LogLevel::Information},
                      DebugLine{"Warning", &VelkDebug::LogWarning, "x", "[VelkDebug.Warning] x", Engine::LogLevel::Warning},
                      DebugLine{"Error", &VelkDebug::LogError, "x", "[VelkDebug.Error] x", Engine::LogLevel::Error},
                      DebugLine{"ErrorEmptyMessage", &VelkDebug::LogError, "", "[VelkDebug.Error] ", Engine::LogLevel::Error},
                      DebugLine{"ErrorKeepsBraces", &VelkDebug::LogError, "socket {0} closed",
                                "[VelkDebug.Error] socket {0} closed", Engine::LogLevel::Error}),
    [](const ::testing::TestParamInfo<DebugLine>& p) { return std::string(p.param.name); });

TEST(VelkDebugThreadTest, MainThreadIsTheThreadThatStartedTheProgram) {
  EXPECT_TRUE(VelkDebug::IsMainThread());
  // Starts as true so that a worker that never wrote its answer would fail the check.
  bool onWorker = true;
  std::thread worker([&onWorker] { onWorker = VelkDebug::IsMainThread(); });
  worker.join();
  EXPECT_FALSE(onWorker);
}

}  // namespace
