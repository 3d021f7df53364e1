// The pipe link of the test relay: whole lines only (a part waits for its
// rest), lines in order, and a closed end seen as such without SIGPIPE; the
// same over one socket's two descriptors (a child process's end), and the
// wait for a line.

#include "support/network/LineChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <string>
#include <vector>

namespace {

using NetworkTest::LineChannel;
using Lines = std::vector<std::string>;

TEST(LineChannel, HandsOnWholeLinesInOrderAndKeepsAPartForItsRest) {
  auto [a, b] = LineChannel::MakePair();
  EXPECT_TRUE(b.ReadLines().empty());
  ASSERT_TRUE(a.Write(R"({"cmd":"strike"})"));
  ASSERT_TRUE(a.Write(R"({"cmd":"check","data":{"s":"a\nb"}})"));
  EXPECT_EQ(b.ReadLines(), (Lines{R"({"cmd":"strike"})", R"({"cmd":"check","data":{"s":"a\nb"}})"}));
  // Both directions.
  ASSERT_TRUE(b.Write("back"));
  EXPECT_EQ(a.ReadLines(), (Lines{"back"}));
}

TEST(LineChannel, APartOfALineWaitsForTheRest) {
  int toB[2];
  ASSERT_EQ(::pipe(toB), 0);
  LineChannel b(toB[0], -1);
  ASSERT_EQ(::write(toB[1], "{\"cmd\":", 7), 7);
  EXPECT_TRUE(b.ReadLines().empty());
  ASSERT_EQ(::write(toB[1], "1}\nnext", 7), 7);
  EXPECT_EQ(b.ReadLines(), (Lines{"{\"cmd\":1}"}));
  ::close(toB[1]);
  EXPECT_TRUE(b.ReadLines().empty());  // "next" never ended
  EXPECT_TRUE(b.PeerClosed());
}

TEST(LineChannel, WritingToAGoneEndFailsInsteadOfKillingTheProcess) {
  auto [a, b] = LineChannel::MakePair();
  b.Close();
  EXPECT_FALSE(a.Write("lost"));
  a.ReadLines();
  EXPECT_TRUE(a.PeerClosed());
  a.Close();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_FALSE(a.Write("after close"));
}

// The socket's two descriptors share its non-blocking mode: a line longer
// than the socket takes at once is still written whole, as the other end
// reads.
TEST(LineChannel, OverOneSocketALongLineIsWrittenWholeAsTheOtherEndReads) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  LineChannel a = LineChannel::FromSocket(ends[0]);
  LineChannel b = LineChannel::FromSocket(ends[1]);
  const std::string longLine(4 * 1024 * 1024, 'x');
  Lines got;
  std::thread reader([&b, &got] {
    while (got.empty() && b.WaitForLines(60000)) got = b.ReadLines();
  });
  const bool written = a.Write(longLine);
  reader.join();
  EXPECT_TRUE(written);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), longLine.size());
  ASSERT_TRUE(b.Write("back"));
  ASSERT_TRUE(a.WaitForLines(60000));
  EXPECT_EQ(a.ReadLines(), (Lines{"back"}));
}

struct WaitCase {
  const char* name;
  const char* written;  // null: nothing
  bool closeAfter;
  bool lines;
};

TEST(LineChannel, WaitForLinesAnswersWhetherAWholeLineCame) {
  const WaitCase cases[] = {
      {"a whole line", "one\n", false, true},
      {"a part of a line, then nothing", "on", false, false},
      {"nothing", nullptr, false, false},
      {"the other end closed", nullptr, true, false},
      {"a line, then the other end closed", "one\n", true, true},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    int toB[2];
    ASSERT_EQ(::pipe(toB), 0);
    LineChannel b(toB[0], -1);
    if (c.written != nullptr) {
      const std::string text = c.written;
      ASSERT_EQ(::write(toB[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    if (c.closeAfter) ::close(toB[1]);
    EXPECT_EQ(b.WaitForLines(0), c.lines);
    if (!c.closeAfter) ::close(toB[1]);
  }
}

}  // namespace
