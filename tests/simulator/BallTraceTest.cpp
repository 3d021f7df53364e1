// Ball traces: recording frames of balls and comparing live balls with one
// recorded frame bit for bit.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "simulator/BallTrace.h"
#include "simulator/BallTraceComplete.h"
#include "simulator/BallTraceSimple.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::BallTrace;
using Orvane::PoolPhysics::BallTraceComplete;
using Orvane::PoolPhysics::BallTraceSimple;

// Exercises ball traces, which keep a list of recorded frames per ball id and check live balls
// against one frame. The tests share one cycle: Reset with the balls registers their ids,
// RecordBalls appends a frame, then a ball is altered and compared again. SetFrameIndex picks the
// frame to compare with, and a comparison over several balls leaves its findings in DebugMsg,
// keyed by ball id.
Fix64Vec3 V(float x, float y, float z) { return Fix64Vec3(x, y, z); }

// Three awake balls with ids 1 to 3. Ids start at 1 but indices at 0, so balls[1] is ball 2 and
// its records sit under at(2). The raw pointers in balls stay valid only while owned holds the
// objects.
class Traces : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id : {1, 2, 3}) {
      owned.push_back(std::make_unique<Ball>());
      Ball* b = owned.back().get();
      b->SetBallID(id);
      b->SetIsAwake(true);
      b->SetPosition(V(static_cast<float>(id), 0.0f, 0.0f));
      b->SetLinearVelocity(V(0.0f, 0.0f, static_cast<float>(id)));
      balls.push_back(b);
    }
  }
  std::vector<std::unique_ptr<Ball>> owned;
  std::vector<Ball*> balls;
};

TEST_F(Traces, AFrameRecordsEveryBallInGameAndComparesBitForBit) {
  BallTraceComplete trace;
  trace.Reset(balls);
  trace.RecordBalls(balls);
  EXPECT_EQ(trace.RecordingIndex(), 1);
  EXPECT_EQ(trace.Traces().at(2).size(), 1u);
  EXPECT_EQ(trace.LinearVelocity().at(2)[0], V(0.0f, 0.0f, 2.0f));
  EXPECT_TRUE(trace.CompareWithBalls(balls));
  EXPECT_TRUE(trace.DebugMsg().empty());

  // The lowest raw bit of a position is a difference.
  balls[0]->SetPosition(balls[0]->Position() + Fix64Vec3(Fix64::FromRaw(1), Fix64::Zero, Fix64::Zero));
  // A position and an angular velocity differ for ball 2.
  balls[1]->SetPosition(V(2.0f, 0.0f, 0.5f));
  balls[1]->SetAngularVelocity(V(0.0f, 1.0f, 0.0f));
  EXPECT_FALSE(trace.CompareWithBalls(balls));
  EXPECT_EQ(trace.DebugMsg().at(1), "(1) Incorrect position. ");
  EXPECT_EQ(trace.DebugMsg().at(2), "(2) Incorrect position. Incorrect angular velocity. ");
  // Matching balls get no entry, so a missing key means no difference was found.
  EXPECT_FALSE(trace.DebugMsg().contains(3));
  std::string msg;
  EXPECT_FALSE(trace.IsBallRecordDifferent(balls[2], msg));
  EXPECT_EQ(msg, "");
}

TEST_F(Traces, ThePositionTraceComparesPositionsOnly) {
  BallTrace trace;
  trace.Reset(balls);
  trace.RecordBalls(balls);
  balls[2]->SetLinearVelocity(V(9.0f, 0.0f, 9.0f));
  EXPECT_TRUE(trace.CompareWithBalls(balls));
  balls[2]->SetPosition(V(0.0f, 0.0f, 0.0f));
  std::string msg;
  EXPECT_TRUE(trace.IsBallRecordDifferent(balls[2], msg));
  // Message texts are matched exactly: this one ends at the full stop, while the complete trace
  // leaves a space after each finding.
  EXPECT_EQ(msg, "(3) Incorrect position.");
}

TEST_F(Traces, APottedBallFallsBehindAndIsOutOfTracing) {
  BallTraceComplete trace;
  trace.Reset(balls);
  trace.RecordBalls(balls);
  balls[1]->Potted(true);
  // The potted ball gets no second frame, so the lists now differ in length: two frames for ball
  // 1, one for ball 2.
  trace.RecordBalls(balls);
  EXPECT_EQ(trace.Traces().at(1).size(), 2u);
  EXPECT_EQ(trace.Traces().at(2).size(), 1u);
  // Index 1 is the second frame, past the end of ball 2's single record. Comparing the whole set
  // reports this as a message, but asking about that ball alone throws.
  trace.SetFrameIndex(1);
  EXPECT_FALSE(trace.CompareWithBalls(balls));
  EXPECT_EQ(trace.DebugMsg().size(), 1u);
  EXPECT_EQ(trace.DebugMsg().at(2), "(2) Out of Tracing.");
  std::string msg;
  EXPECT_THROW(trace.IsBallRecordDifferent(balls[1], msg), Orvane::ArgumentOutOfRangeException);
  const std::vector<Ball*> none;
  EXPECT_TRUE(trace.CompareWithBalls(none));
}

TEST_F(Traces, UnregisteredAndRepeatedIdsAreErrors) {
  BallTraceComplete trace;
  trace.AddRecorderId(1);
  EXPECT_THROW(trace.AddRecorderId(1), Orvane::ArgumentException);
  // balls[1] has id 2, and only id 1 was registered.
  EXPECT_THROW(trace.RecordBall(balls[1]), Orvane::KeyNotFoundException);
  EXPECT_THROW(trace.CompareWithBalls(balls), Orvane::KeyNotFoundException);
  // Clear forgets the ids, not the last messages.
  trace.Clear();
  EXPECT_TRUE(trace.Traces().empty());
  EXPECT_TRUE(trace.LinearVelocity().empty());
  EXPECT_TRUE(trace.AngularVelocity().empty());
  // Would throw as a repeated id if Clear had kept it.
  trace.AddRecorderId(1);
}

TEST_F(Traces, ImportedTracesReplaceTheRecordsAndKeepMissingIds) {
  BallTraceSimple trace;
  trace.Reset(balls);
  trace.RecordBalls(balls);
  BallTrace::TraceMap imported;
  imported[2] = {V(5.0f, 0.0f, 5.0f), V(6.0f, 0.0f, 6.0f)};
  imported[8] = {V(1.0f, 0.0f, 1.0f)};
  // Registered ids 1 and 3 are absent from the import, so they keep their keys with empty lists;
  // id 8 was never registered and is added.
  trace.ImportTraces(imported);
  EXPECT_TRUE(trace.Traces().at(1).empty());
  EXPECT_TRUE(trace.Traces().at(3).empty());
  EXPECT_EQ(trace.Traces().at(2), imported[2]);
  EXPECT_EQ(trace.Traces().at(8), imported[8]);
  // Matches the second imported point of ball 2, which frame index 1 selects.
  balls[1]->SetPosition(V(6.0f, 0.0f, 6.0f));
  trace.SetFrameIndex(1);
  std::string msg;
  EXPECT_FALSE(trace.IsBallRecordDifferent(balls[1], msg));
}

}  // namespace
