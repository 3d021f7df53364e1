// The runner of the local servers as a program: it starts on a new data
// folder, prints that it is ready and stops cleanly on SIGTERM and SIGINT.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "platformserver/AccountStore.h"
#include "sdk/VelkConnModule.h"
// The fake partner OAuth provider
#include "platformserver/FakeOAuthProvider.h"
#include "sdk/TwitterOAuthClient.h"

// POSIX leaves the declaration of this variable to the program. It hands the test's own
// environment on to the runner.
extern char** environ;

namespace {

// A running runner whose standard output is read through a pipe.
class RunningProgram {
 public:
  // Starts the program with the given arguments and keeps the reading end of its output. If the
  // pipe or the start fails, pid_ stays or becomes -1 and Started() tells so.
  explicit RunningProgram(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The runner's standard output becomes the writing end of the pipe. Its standard error is not
    // redirected and stays that of the test.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // By convention the first argument is the program itself, so callers pass just the arguments
    // after it.
    args.insert(args.begin(), PLATFORMSERVER_PROGRAM);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // program has been started.
    for (std::string& a : args) argv.push_back(a.data());
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    // posix_spawn returns an error number and may leave the process id unspecified on failure, so
    // it is set to -1 here.
    if (posix_spawn(&pid_, PLATFORMSERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The test's copy of the writing end must be closed. While it stayed open, reading would not
    // reach the end of the output after the runner exits, and Wait() would sit until its time
    // limit.
    close(out[1]);
    out_ = out[0];
  }
  // A failed ASSERT leaves the test before the runner is stopped. It is then killed and waited for
  // here, so that no process is left over. After a Wait() the id may belong to another process,
  // hence the check of exited_.
  ~RunningProgram() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) close(out_);
  }
  bool Started() const { return pid_ > 0; }

  // Reads the output until it holds `line` or 20 s have passed.
  bool WaitForLine(const std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The line break is part of the search, so a line that has arrived only in part does not
    // count. Output is kept between calls, and a line read earlier is found at once.
    while (output_.find(line + "\n") == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{out_, POLLIN, 0};
      // Returns to the deadline check after 100 ms without output, and also when a signal
      // interrupts the wait.
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      // The end of the output, as after the runner's exit, ends the wait without using up the 20
      // s.
      if (n <= 0) return output_.find(line + "\n") != std::string::npos;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // The exit status (-1 when it did not exit normally).
  int Wait() {
    int status = 0;
    // A signal to the test program can interrupt waitpid, in which case the wait is simply taken
    // up again.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // From here on the process id is no longer ours, so the destructor must not send it a signal.
    exited_ = true;
    // The text is one that the runner is not expected to print, so the call reads on until the
    // pipe ends. Output() then includes the last lines before the exit.
    WaitForLine("\x01");  // the rest of the output
    // A process ended by a signal gives -1. This is what separates a runner that handles SIGTERM
    // and returns 0 from one that the signal killed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  std::string output_;
};

// A signal and the line that the runner must print on receiving it.
struct StopCase {
  const char* name;
  int signal;
  const char* line;
};

const StopCase kStops[] = {
    {"Sigterm", SIGTERM, "platformserver: stopping on SIGTERM"},
    {"Sigint", SIGINT, "platformserver: stopping on SIGINT"},
};

class PlatformServerRunnerTest : public ::testing::TestWithParam<StopCase> {
 protected:
  EngineTest::TemporaryDataHome home_;
};

TEST_P(PlatformServerRunnerTest, StartsOnANewDataFolderAndStopsOnTheSignal) {
  // The test does not create this folder, so the runner has to do it before it can put its
  // database there.
  const std::filesystem::path data = home_.Path() / "new-folder";
  RunningProgram runner({"--data", data.string()});
  ASSERT_TRUE(runner.Started());
  // The signal is sent after this line has been seen, so the test covers the stop of a runner that
  // is fully up.
  ASSERT_TRUE(runner.WaitForLine("platformserver: ready")) << runner.Output();
  EXPECT_TRUE(std::filesystem::exists(data / "accounts.db"));
  runner.Signal(GetParam().signal);
  // Comes before the checks of the output, because Wait() also collects what the runner printed
  // while stopping.
  EXPECT_EQ(runner.Wait(), 0);
  EXPECT_NE(runner.Output().find(GetParam().line), std::string::npos) << runner.Output();
  EXPECT_NE(runner.Output().find("platformserver: stopped\n"), std::string::npos) << runner.Output();
}

INSTANTIATE_TEST_SUITE_P(Signals, PlatformServerRunnerTest, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

TEST(PlatformServerRunnerAccountsTest, ReportsTheAccountsOfAnExistingFolder) {
  EngineTest::TemporaryDataHome home;
  {
    // The inner block closes the store before the runner opens the same folder.
    PlatformServer::AccountStore store(home.Path());
    store.AddAccount("1001", "a");
    store.AddAccount("1002", "b");
  }
  RunningProgram runner({"--data", home.Path().string()});
  ASSERT_TRUE(runner.WaitForLine("platformserver: ready")) << runner.Output();
  // The comma and the line break fix the number: "12 accounts" would not match.
  EXPECT_NE(runner.Output().find(", 2 accounts\n"), std::string::npos) << runner.Output();
  runner.Signal(SIGTERM);
  EXPECT_EQ(runner.Wait(), 0);
}

// A raw TCP connection to the socket port the runner printed, or -1.
int ConnectToSocketPort(const std::string& output) {
  const std::string marker = "platformserver: socket listening on 127.0.0.1:";
  const std::size_t at = output.find(marker);
  if (at == std::string::npos) return -1;
  // stoi stops at the first character that is not a digit, so the rest of the output after the
  // port does no harm.
  const int port = std::stoi(output.substr(at + marker.size()));
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The socket server of the runner answers an authorisation of a stored
// account on a raw TCP connection (version 2, 4-digit prefix).
TEST(PlatformServerRunnerSocketTest, TheSocketPortServesAuthorisation) {
  EngineTest::TemporaryDataHome home;
  {
    PlatformServer::AccountStore store(home.Path());
    store.AddAccount("1001", "secret-a");
  }
  // Port 0 asks for a free port, so runs side by side do not collide; the real one is taken from
  // the output.
  RunningProgram runner({"--data", home.Path().string(), "--socket-port", "0"});
  ASSERT_TRUE(runner.WaitForLine("platformserver: ready")) << runner.Output();
  const int fd = ConnectToSocketPort(runner.Output());
  ASSERT_GE(fd, 0) << runner.Output();
  const std::string request = R"({"cmd":"auth","sn":77,"data":{"velk_id":"1001","velk_token":"secret-a"}})";
  // Two zeros and the size make four digits only for sizes from 10 to 99. This request has 72
  // bytes, which gives "0072"; a longer one would need other padding.
  const std::string package = "00" + std::to_string(request.size()) + request;
  ASSERT_EQ(send(fd, package.data(), package.size(), 0), static_cast<ssize_t>(package.size()));
  const std::string expected = R"({"ret":"auth","sn":77,"data":{"status":0}})";
  std::string reply;
  char buffer[256];
  // The expected text has 42 bytes, so reading goes on until 46 have arrived with the prefix, or
  // until the connection ends. A stream may deliver them in pieces.
  while (reply.size() < 4 + expected.size()) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  // Compares the bytes exactly, so the order of the JSON members counts too.
  EXPECT_EQ(reply, "00" + std::to_string(expected.size()) + expected);
  runner.Signal(SIGTERM);
  EXPECT_EQ(runner.Wait(), 0);
}

// The runner's socket server seats an authorised account at a table.
TEST(PlatformServerRunnerSocketTest, TheSocketPortSeatsAtATable) {
  EngineTest::TemporaryDataHome home;
  {
    PlatformServer::AccountStore store(home.Path());
    store.AddAccount("1001", "secret-a");
  }
  RunningProgram runner({"--data", home.Path().string(), "--socket-port", "0", "--http-port", "0"});
  ASSERT_TRUE(runner.WaitForLine("platformserver: ready")) << runner.Output();
  const int fd = ConnectToSocketPort(runner.Output());
  ASSERT_GE(fd, 0) << runner.Output();
  std::string reply;
  // Pads the size to four digits for different lengths, as 59 to "0059". The text must be shorter
  // than 10000 bytes, or the number of zeros would go below zero.
  const auto framed = [](const std::string& text) {
    const std::string size = std::to_string(text.size());
    return std::string(4 - size.size(), '0') + size + text;
  };
  // Sends one request and compares the one reply. The ASSERT in here leaves just the lambda, so
  // the test carries on with its next step after a failed send.
  const auto exchange = [&](const std::string& request, const std::string& expected) {
    const std::string package = framed(request);
    ASSERT_EQ(send(fd, package.data(), package.size(), 0), static_cast<ssize_t>(package.size()));
    reply.clear();
    char buffer[256];
    while (reply.size() < 4 + expected.size()) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      reply.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(reply, framed(expected));
  };
  // Authorisation comes first and on the same connection, because the table request names no
  // account itself; the reply lists "1001" as the player.
  exchange(R"({"cmd":"auth","sn":77,"data":{"velk_id":"1001","velk_token":"secret-a"}})",
           R"({"ret":"auth","sn":77,"data":{"status":0}})");
  exchange(R"({"cmd":"any","sn":78,"sys":"table","data":{"type":"8ball"}})",
           R"({"ret":"any","sn":78,"data":{"status":0,"id":"1","type":"8ball","players":["1001"]}})");
  close(fd);
  runner.Signal(SIGTERM);
  EXPECT_EQ(runner.Wait(), 0);
}

// A command line that the runner must refuse, given without the program's name, which
// RunningProgram puts in front.
struct BadLineCase {
  const char* name;
  std::vector<std::string> args;
};

// 70000 lies above 65535, the highest port. "80a" begins with a valid number, so the row shows
// that the whole argument has to be one.
const BadLineCase kBadLines[] = {
    {"NoDataFolder", {}},
    {"DataWithoutItsFolder", {"--data"}},
    {"UnknownFlag", {"--data", "/tmp/x", "--bind", "0.0.0.0"}},
    {"SocketPortOutOfRange", {"--data", "/tmp/x", "--socket-port", "70000"}},
    {"SocketPortNotANumber", {"--data", "/tmp/x", "--socket-port", "80a"}},
};

class PlatformServerRunnerLineTest : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(PlatformServerRunnerLineTest, ABadCommandLineEndsWithStatus2) {
  // No signal is sent: the runner must end by itself, and a command line accepted by mistake would
  // leave the test waiting in Wait().
  RunningProgram runner(GetParam().args);
  ASSERT_TRUE(runner.Started());
  EXPECT_EQ(runner.Wait(), 2);
}

INSTANTIATE_TEST_SUITE_P(BadLines, PlatformServerRunnerLineTest, ::testing::ValuesIn(kBadLines),
                         [](const ::testing::TestParamInfo<BadLineCase>& p) { return std::string(p.param.name); });

// The HTTP server of --http-port: a free port when 0, and it answers the key.
TEST(PlatformServerRunnerHttpTest, ServesTheKeyOnTheHttpPort) {
  EngineTest::TemporaryDataHome home;
  RunningProgram runner({"--data", home.Path().string(), "--http-port", "0"});
  ASSERT_TRUE(runner.WaitForLine("platformserver: ready")) << runner.Output();
  const std::string prefix = "platformserver: http listening on 127.0.0.1:";
  const std::size_t at = runner.Output().find(prefix);
  ASSERT_NE(at, std::string::npos) << runner.Output();
  const int port = std::stoi(runner.Output().substr(at + prefix.size()));
  // The request runs in the background after getModule(), so the loop below asks every millisecond
  // whether it is done, for at most 20 s.
  Velk::VelkConnModule get("http://127.0.0.1:" + std::to_string(port) + "/");
  get.getModule();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!get.isDone() && std::chrono::steady_clock::now() < deadline) usleep(1000);
  EXPECT_EQ(get.error(), "");
  // Checks just a least length of 16 characters, since the test does not fix the key's content.
  EXPECT_GE(get.text().size(), 16u);
  runner.Signal(SIGTERM);
  EXPECT_EQ(runner.Wait(), 0);
}

const BadLineCase kBadHttpLines[] = {
    {"HttpPortNotANumber", {"--data", "/tmp/x", "--http-port", "web"}},
    {"HttpPortTooLarge", {"--data", "/tmp/x", "--http-port", "70000"}},
    {"HttpPortMissing", {"--data", "/tmp/x", "--http-port"}},
};

// Runs the same refusal test over a second table. Each instantiation of one suite needs a prefix
// of its own, here BadHttpLines.
INSTANTIATE_TEST_SUITE_P(BadHttpLines, PlatformServerRunnerLineTest, ::testing::ValuesIn(kBadHttpLines),
                         [](const ::testing::TestParamInfo<BadLineCase>& p) { return std::string(p.param.name); });

// The fake partner OAuth provider of --partner-port: a free port when 0, and
// it grants request tokens to its default consumer.
TEST(PlatformServerRunnerPartnerTest, ServesRequestTokensOnThePartnerPort) {
  EngineTest::TemporaryDataHome home;
  RunningProgram runner({"--data", home.Path().string(), "--partner-port", "0"});
  ASSERT_TRUE(runner.WaitForLine("platformserver: ready")) << runner.Output();
  const std::string prefix = "platformserver: partner listening on 127.0.0.1:";
  const std::size_t at = runner.Output().find(prefix);
  ASSERT_NE(at, std::string::npos) << runner.Output();
  const int port = std::stoi(runner.Output().substr(at + prefix.size()));
  // Takes the consumer's key and secret from the provider's default options, so the test keeps
  // matching if those defaults change.
  const PlatformServer::FakeOAuthProvider::Options defaults;
  const Velk::TwitterOAuthClient client(
      Velk::TwitterOAuthClient::Addresses::ForBase("http://127.0.0.1:" + std::to_string(port)));
  // The two empty strings are the token and its secret, which a client does not have yet when it
  // asks for a request token.
  const auto exchange =
      client.StartRequestToken({defaults.consumerKey, defaults.consumerSecret, "", ""}, "velk://TwitterLogin/");
  // The exchange is dereferenced in the loop below, so a call that gave none must end the test
  // here.
  ASSERT_TRUE(exchange);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!exchange->isDone() && std::chrono::steady_clock::now() < deadline) usleep(1000);
  // The result holds one of several alternatives; a TokenAnswer means that the provider accepted
  // the signed request and granted a token.
  EXPECT_TRUE(std::holds_alternative<Velk::OAuth::TokenAnswer>(Velk::TwitterOAuthClient::RequestTokenResult(*exchange)));
  runner.Signal(SIGTERM);
  EXPECT_EQ(runner.Wait(), 0);
}

// 65536 is the first number above the range of ports, so this row tests the limit itself.
const BadLineCase kBadPartnerLines[] = {
    {"PartnerPortNotANumber", {"--data", "/tmp/x", "--partner-port", "oauth"}},
    {"PartnerPortTooLarge", {"--data", "/tmp/x", "--partner-port", "65536"}},
    {"PartnerPortMissing", {"--data", "/tmp/x", "--partner-port"}},
};

INSTANTIATE_TEST_SUITE_P(BadPartnerLines, PlatformServerRunnerLineTest, ::testing::ValuesIn(kBadPartnerLines),
                         [](const ::testing::TestParamInfo<BadLineCase>& p) { return std::string(p.param.name); });

}  // namespace
