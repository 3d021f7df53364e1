// The store across processes: values written by one process are read by the
// next, and a process killed in the middle of a flush leaves all of that
// flush in the file or none of it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "LocalStorageFixture.h"
#include "sdk/LocalStorage.h"

namespace {

using Lib::LocalStorage;

class LocalStorageProcessTest : public SdkTest::LocalStorageFixture {
 protected:
  static int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
};

TEST_F(LocalStorageProcessTest, ValuesSurviveARestartOfTheProcess) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      LocalStorage store("VelkLog.data");
      store.SetString("record-1", "{\"a\":1}");
      store.SetString("record-2", "{\"b\":2}");
      store.DeleteKey("record-0");
    }  // written by the destruction, as the process ends
    _exit(0);
  }
  const int status = WaitFor(child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  LocalStorage store("VelkLog.data");
  EXPECT_EQ(store.GetString("record-1"), "{\"a\":1}");
  EXPECT_EQ(store.GetString("record-2"), "{\"b\":2}");
}

// The child writes generation g into every one of kKeys keys, one flush per
// generation, and reports each flushed generation through a pipe; the parent
// kills it at a moment of its choosing. Every key must then hold the same
// generation: the last one reported, or the one after it.
TEST_F(LocalStorageProcessTest, AProcessKilledDuringAFlushLeavesAllOfItOrNone) {
  constexpr int kKeys = 1000;
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    const std::string name = "kill-" + std::to_string(round) + ".data";
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(report[0]);
      LocalStorage store(name);
      for (int generation = 1;; ++generation) {
        const std::string value = std::to_string(generation);
        for (int k = 0; k < kKeys; ++k) store.SetString("key-" + std::to_string(k), value);
        store.Flush();
        if (write(report[1], &generation, sizeof generation) != sizeof generation) _exit(3);
      }
    }
    close(report[1]);
    // Two generations give the time one takes; the kill then lands at a
    // different fraction of the next one in every round.
    int reported = 0;
    std::chrono::steady_clock::time_point reports[2];
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(read(report[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
      reports[i] = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_for((reports[1] - reports[0]) * round / (kRounds - 1));
    kill(child, SIGKILL);
    const int status = WaitFor(child);
    EXPECT_TRUE(WIFSIGNALED(status));
    int last = reported;
    while (read(report[0], &last, sizeof last) == static_cast<ssize_t>(sizeof last)) {
    }
    close(report[0]);

    LocalStorage store(name);
    const std::string first = store.GetString("key-0");
    const int found = std::atoi(first.c_str());
    EXPECT_TRUE(found == last || found == last + 1) << "found " << found << ", last reported " << last;
    int mismatches = 0;
    for (int k = 0; k < kKeys; ++k) mismatches += store.GetString("key-" + std::to_string(k)) == first ? 0 : 1;
    EXPECT_EQ(mismatches, 0) << "round " << round << ": a flush was left half written";
    std::printf("  round %d: killed after generation %d was reported; the file holds generation %d\n", round, last,
                found);
  }
}

}  // namespace
