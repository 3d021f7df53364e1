// The pipe link of the test relay: whole lines only (a part waits for its
// rest), lines in order, and a closed end seen as such without SIGPIPE.

#include "support/network/LineChannel.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
