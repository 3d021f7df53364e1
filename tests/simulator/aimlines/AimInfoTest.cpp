// The answer of an aim query: traces by index that never read as missing,
// copies of points on set, clearing that keeps flags, and the aimed body.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Vector3.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/Ball.h"
#include "simulator/aimlines/AimInfo.h"
#include "simulator/aimlines/AimLineSuper.h"
#include "simulator/aimlines/TraceInfo.h"

namespace {

using Engine::Vector3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::AimLines::AimInfo;
using Orvane::PoolPhysics::AimLines::AimLineSuper;
using Orvane::PoolPhysics::AimLines::TraceInfo;

// Appends the points in list order through Add, so the first becomes StartPoint and the last
// EndPoint. Both flags keep their initial values: active and not faded.
TraceInfo TraceOf(std::initializer_list<Vector3> points) {
  TraceInfo trace;
  for (Vector3 p : points) trace.Add(p);
  return trace;
}

TEST(TraceInfo, StartsActiveNotFadedAndEmpty) {
  TraceInfo trace;
  EXPECT_TRUE(trace.Active());
  EXPECT_FALSE(trace.FadedOut());
  EXPECT_EQ(trace.Count(), 0);
  // With no points both ends answer the zero vector, while the indexer below throws. A caller that
  // must tell an empty trace from one starting at the origin has to ask Count.
  EXPECT_EQ(trace.StartPoint(), Vector3(0, 0, 0));
  EXPECT_EQ(trace.EndPoint(), Vector3(0, 0, 0));
  EXPECT_THROW(trace[0], Orvane::ArgumentOutOfRangeException);
}

TEST(TraceInfo, StartAndEndAreTheFirstAndLastPoints) {
  const TraceInfo one = TraceOf({{1, 2, 3}});
  EXPECT_EQ(one.StartPoint(), Vector3(1, 2, 3));
  EXPECT_EQ(one.EndPoint(), Vector3(1, 2, 3));
  const TraceInfo three = TraceOf({{1, 0, 0}, {2, 0, 0}, {3, 0, 5}});
  EXPECT_EQ(three.StartPoint(), Vector3(1, 0, 0));
  EXPECT_EQ(three.EndPoint(), Vector3(3, 0, 5));
  EXPECT_EQ(three[1], Vector3(2, 0, 0));
  // Index 3 is one past the last valid index of a three-point trace. A negative index is refused
  // as well and does not count from the end.
  EXPECT_THROW(three[3], Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(three[-1], Orvane::ArgumentOutOfRangeException);
}

TEST(AimInfo, IndexerMakesAMissingTraceAndNeverReadsNull) {
  AimInfo info;
  // The indices come out of order, with a negative one and a distant one, so storage that assumed
  // a dense range from 0 would fail here. None repeats, which lets each pass expect a missing
  // trace first.
  for (int index : {0, 2, 1, -3, 1000}) {
    // HasTrace only looks. It has to be asked before the indexer, which creates the entry it does
    // not find.
    EXPECT_FALSE(info.HasTrace(index));
    TraceInfo& trace = info[index];
    EXPECT_TRUE(info.HasTrace(index));
    EXPECT_TRUE(trace.Active());
    EXPECT_FALSE(trace.FadedOut());
    EXPECT_EQ(trace.Count(), 0);
    // The same object on every later access, by either form.
    EXPECT_EQ(&info[index], &trace);
    EXPECT_EQ(&info.GetTrace(index), &trace);
  }
  // Kept sorted by index.
  std::vector<int> order;
  for (const auto& entry : info.Traces()) order.push_back(entry.first);
  EXPECT_EQ(order, (std::vector<int>{-3, 0, 1, 2, 1000}));
  EXPECT_EQ(info.AimedObject(), nullptr);
}

TEST(AimInfo, SetCopiesThePointsAndKeepsTheStoredFlags) {
  struct Case {
    const char* name;
    bool existing;        // the index has a trace before the set
    bool storedFadedOut;  // its flag
  };
  const Case cases[] = {{"new index", false, false}, {"existing faded trace", true, true},
                        {"existing plain trace", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AimInfo info;
    // An existing trace starts with one stale point and is made inactive. The set must replace
    // that point but leave both flags alone. With a new index, the stored trace has its defaults
    // instead.
    if (c.existing) {
      info[4].Add({9, 9, 9});
      info[4].SetFadedOut(c.storedFadedOut);
      info[4].SetActive(false);
    }
    TraceInfo given = TraceOf({{1, 0, 0}, {2, 0, 0}});
    // The given trace carries the opposite fade flag, so a set that copied flags along with points
    // would show up. For the new index the given trace is faded and the stored one must still read
    // as not faded.
    given.SetFadedOut(!c.storedFadedOut);
    given.SetActive(true);
    info.SetTrace(4, given);
    const TraceInfo& stored = info[4];
    EXPECT_NE(&stored, &given);
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored[0], Vector3(1, 0, 0));
    EXPECT_EQ(stored[1], Vector3(2, 0, 0));
    EXPECT_EQ(stored.FadedOut(), c.storedFadedOut);
    // A new index reads active by default. An existing trace was made inactive above and must stay
    // so, although the given trace is active.
    EXPECT_EQ(stored.Active(), !c.existing);
    // Later changes of the given trace do not reach the answer.
    given.Add({3, 0, 0});
    // The given trace goes from two points to three and then to none. The stored count stays at
    // two, which proves that no point storage is shared.
    given.Clear();
    EXPECT_EQ(info[4].Count(), 2);
  }
}

TEST(AimInfo, SettingATraceOntoItselfKeepsItsPoints) {
  AimInfo info;
  info[1].Add({1, 2, 3});
  // The indexer yields the stored trace itself, so source and target are one object. A set that
  // emptied its target before reading the source would lose the point.
  info.SetTrace(1, info[1]);
  ASSERT_EQ(info[1].Count(), 1);
  EXPECT_EQ(info[1][0], Vector3(1, 2, 3));
}

TEST(AimInfo, ClearAllTraceEmptiesPointsAndKeepsTracesFlagsAndStorage) {
  AimInfo info;
  info[0].Add({1, 0, 0});
  info[1].Add({2, 0, 0});
  info[1].Add({3, 0, 0});
  info[1].SetFadedOut(true);
  info[2].SetActive(false);
  // The address and the capacity are noted before the clear. Comparing them afterwards shows that
  // references to a trace survive a clear and that its point buffer is reused, so refilling up to
  // the old size needs no new allocation.
  const TraceInfo* first = &info[1];
  const std::size_t capacity = info[1].Points().capacity();
  info.ClearAllTrace();
  EXPECT_EQ(info.Traces().size(), 3u);
  for (const auto& entry : info.Traces()) EXPECT_EQ(entry.second.Count(), 0) << entry.first;
  EXPECT_TRUE(info[1].FadedOut());
  EXPECT_FALSE(info[2].Active());
  EXPECT_TRUE(info[0].Active());
  EXPECT_EQ(&info[1], first);
  EXPECT_EQ(info[1].Points().capacity(), capacity);
}

class AimInfoInScene : public EngineTest::RuntimeFixture {};

TEST_F(AimInfoInScene, AimedObjectStaysThroughAClearAndReadsAbsentOnceDestroyed) {
  Engine::SceneObject* object = Engine::SceneObject::Create("Ball5");
  Ball* ball = object->AddComponent<Ball>();
  AimInfo info;
  // The answer only refers to the ball and does not keep it alive. Clearing the traces leaves this
  // reference in place, so a caller that wants no aimed body must set that separately.
  info.SetAimedObject(ball);
  info.ClearAllTrace();
  EXPECT_EQ(info.AimedObject(), ball);
  object->Destroy();
  // A frame runs between the destruction and the read, so the null answer is pinned for the time
  // after that frame, not for the moment right after Destroy.
  Frame();
  EXPECT_EQ(info.AimedObject(), nullptr);
}

// ---- the prolonging of a trace --------------------------------------------------------

TEST(AddAdditionLength, ProlongsTheLastSegmentByTheDistance) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    float distance;
    // False for traces with fewer than two points. They have no last segment to give a direction,
    // so they must come back unchanged and the appended value of the row goes unread.
    bool appends;
    Vector3 appended;
  };
  // The new point is the last one plus the unit direction of the last segment times the distance.
  // In the 3-4-5 row the direction is (0.6, 0, 0.8), times 5 is (3, 0, 4), and added to the end
  // (3, 0, 4) that gives (6, 0, 8). Where no finite direction or distance exists, the end is
  // repeated.
  const Case cases[] = {
      {"empty trace", {}, 50.0f, false, {}},
      {"one point", {{1, 2, 3}}, 50.0f, false, {}},
      {"along x", {{0, 0, 0}, {1, 0, 0}}, 50.0f, true, {51, 0, 0}},
      {"last segment only", {{5, 0, 5}, {0, 0, 0}, {0, 0, -2}}, 50.0f, true, {0, 0, -52}},
      {"diagonal unit 3-4-5", {{0, 0, 0}, {3, 0, 4}}, 5.0f, true, {6, 0, 8}},
      {"backwards for a negative distance", {{0, 0, 0}, {1, 0, 0}}, -2.0f, true, {-1, 0, 0}},
      {"zero distance repeats the end", {{0, 0, 0}, {1, 0, 0}}, 0.0f, true, {1, 0, 0}},
      {"coincident points repeat the end", {{1, 2, 3}, {1, 2, 3}}, 50.0f, true, {1, 2, 3}},
      {"infinite distance repeats the end", {{0, 0, 0}, {1, 0, 0}}, inf, true, {1, 0, 0}},
      {"NaN distance repeats the end", {{0, 0, 0}, {1, 0, 0}}, nan, true, {1, 0, 0}},
      {"huge but finite distance", {{0, 0, 0}, {1, 0, 0}}, 3.0e38f, true, {1.0f + 3.0e38f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The function extends the vector in place, so it works on a copy and the row's own points
    // remain for the comparison.
    std::vector<Vector3> trace = c.points;
    AimLineSuper::AddAdditionLength(trace, c.distance);
    if (!c.appends) {
      EXPECT_EQ(trace, c.points);
      continue;
    }
    // Degenerate input with two points still gains exactly one point, so the resulting size
    // depends on the number of points and not on the distance.
    ASSERT_EQ(trace.size(), c.points.size() + 1);
    EXPECT_EQ(trace.back(), c.appended);
  }
}

// Overflow of the appended point itself (huge distance along a huge last
// point) never leaves an infinite point either.
TEST(AddAdditionLength, NeverAppendsANonFinitePoint) {
  // The distance is finite by itself, but 3.3e38 + 1.0e38 would be 4.3e38, above the largest float
  // of about 3.4e38. The end is therefore repeated instead of an infinity being stored.
  std::vector<Vector3> trace{{3.0e38f, 0, 0}, {3.3e38f, 0, 0}};
  AimLineSuper::AddAdditionLength(trace, 1.0e38f);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace.back(), trace[1]);
}

}  // namespace
