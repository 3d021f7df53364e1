// The engine log's file: under the data folder, and kept within its bounds
// however much is written.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/RuntimeFixture.h"

namespace EngineTest {
namespace {

TEST(LogFileTest, TheFileRotatesWithinItsBounds) {
  TemporaryDataHome home;
  // The log opens its file once per process: a child writes three times the
  // size limit, its console quiet.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 2) < 0) _exit(2);
    const std::string line(1000, 'x');
    const std::size_t count = 3 * Engine::Log::kFileSizeLimit / line.size();
    for (std::size_t i = 0; i < count; ++i) Engine::Log::Info(line);
    Engine::Log::Flush();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::filesystem::path folder = home.Path() / "OrvanePool";
  ASSERT_TRUE(std::filesystem::exists(folder / "engine.log"));
  EXPECT_LE(std::filesystem::file_size(folder / "engine.log"), Engine::Log::kFileSizeLimit);
  for (std::size_t i = 1; i <= Engine::Log::kOlderFiles; ++i) {
    const std::filesystem::path older = folder / ("engine." + std::to_string(i) + ".log");
    SCOPED_TRACE(older.string());
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(older), Engine::Log::kFileSizeLimit);
  }
  EXPECT_FALSE(std::filesystem::exists(folder / ("engine." + std::to_string(Engine::Log::kOlderFiles + 1) + ".log")));
}

}  // namespace
}  // namespace EngineTest
