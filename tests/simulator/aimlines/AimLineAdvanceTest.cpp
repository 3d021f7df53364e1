// The frame of the multi-line aim tracer: the working arrays that grow and
// never shrink, the start of line 1 at the cue ball, the walk that marks line
// 1 alone, and the traces it leaves in its answer.

#include <gtest/gtest.h>

#include <vector>

#include "fixedmath/Exceptions.h"
#include "simulator/aimlines/AimLineAdvance.h"
#include "simulator/aimlines/AimTableFixture.h"

namespace {

using namespace AimTest;
using Orvane::PoolPhysics::AimLines::AimLineAdvance;
using ItemId = AimLineAdvance::ItemId;

// By default a line is enabled but asks for neither a solid nor a faded part.
struct LineSetting {
  bool enabled = true;
  int beforeFade = 0;
  int fadeCount = 0;
};

// Refills six parallel lists with one entry per line, so entry i of each list describes line i. It
// changes settings only: the tracer's working arrays follow at the next Reset or Update. Clearing
// first lets a test call it again with fewer lines.
void Configure(AimLineAdvance& tracer, const std::vector<LineSetting>& lines) {
  tracer.Enables().clear();
  tracer.DynamicsTracing().clear();
  tracer.Lengths().clear();
  tracer.LineBeforeFade().clear();
  tracer.FadeOutReflectCount().clear();
  tracer.ColliOnFading().clear();
  for (const LineSetting& line : lines) {
    tracer.Enables().push_back(line.enabled);
    tracer.DynamicsTracing().push_back(false);
    tracer.Lengths().push_back(1.0f);
    tracer.LineBeforeFade().push_back(line.beforeFade);
    tracer.FadeOutReflectCount().push_back(line.fadeCount);
    tracer.ColliOnFading().push_back(false);
  }
}

TEST(AimLineAdvance, StartsEmptyWithTheDefaultStrike) {
  AimLineAdvance tracer;
  EXPECT_EQ(tracer.CueBallId(), 0);
  EXPECT_EQ(tracer.LinearImpulse(), Fix64Vec3::UnitX);
  EXPECT_EQ(tracer.AngularImpulse(), Fix64Vec3::Zeros);
  EXPECT_EQ(tracer.LineCount(), 0);
  EXPECT_EQ(tracer.LineCapacity(), 0);
  EXPECT_FALSE(tracer.EventOnTraceBegin());
  EXPECT_TRUE(tracer.Ignores().empty());
  // With no lines, index 0 is as invalid as -1. Both answer false instead of throwing.
  EXPECT_FALSE(tracer.TraceAndMoveNext(0));
  EXPECT_FALSE(tracer.TraceAndMoveNext(-1));
  // Without a simulator nothing happens.
  Configure(tracer, {{}, {}});
  // Two lines are configured, so a count that is still 0 shows that Update returned before it
  // sized anything.
  tracer.Update();
  EXPECT_EQ(tracer.LineCount(), 0);
}

TEST(AimLineAdvance, ResetSizesTheLinesAndNeverShrinks) {
  AimLineAdvance tracer;
  Configure(tracer, {{true}, {false}, {true}});
  tracer.Reset();
  EXPECT_EQ(tracer.LineCount(), 3);
  EXPECT_EQ(tracer.LineCapacity(), 3);
  // Enabled lines get a segment list, a disabled one none.
  EXPECT_NE(tracer.Segments(0), nullptr);
  EXPECT_EQ(tracer.Segments(1), nullptr);
  EXPECT_NE(tracer.Segments(2), nullptr);
  // The list's address is kept to show below that lowering the line count neither frees nor
  // replaces it.
  const auto* kept = tracer.Segments(2);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(tracer.IsComplete(i));

  // Fewer lines: the arrays keep their size, only the count falls; the
  // segment lists stay.
  Configure(tracer, {{true}, {true}});
  tracer.Reset();
  EXPECT_EQ(tracer.LineCount(), 2);
  EXPECT_EQ(tracer.LineCapacity(), 3);
  EXPECT_NE(tracer.Segments(1), nullptr);
  EXPECT_EQ(tracer.Segments(2), kept);

  // More lines: the arrays grow and carry the lists over.
  Configure(tracer, {{true}, {true}, {true}, {false}, {true}});
  tracer.Reset();
  EXPECT_EQ(tracer.LineCount(), 5);
  EXPECT_EQ(tracer.LineCapacity(), 5);
  EXPECT_NE(tracer.Segments(2), nullptr);
  EXPECT_EQ(tracer.Segments(3), nullptr);
}

TEST(AimLineAdvance, ResetWithAShortSettingListFailsAndChangesNothing) {
  AimLineAdvance tracer;
  Configure(tracer, {{}, {}});
  // This successful Reset sets the baseline of two lines that each failed one must leave standing.
  tracer.Reset();
  for (int list = 0; list < 5; ++list) {
    SCOPED_TRACE(list);
    // All lists are rebuilt with three entries on each pass and one is then cut to two, so exactly
    // one list is short at a time. The list of enables is not among them, since its length is what
    // sets the number of lines.
    Configure(tracer, {{}, {}, {}});
    switch (list) {
      case 0: tracer.DynamicsTracing().pop_back(); break;
      case 1: tracer.Lengths().pop_back(); break;
      case 2: tracer.LineBeforeFade().pop_back(); break;
      case 3: tracer.FadeOutReflectCount().pop_back(); break;
      default: tracer.ColliOnFading().pop_back(); break;
    }
    EXPECT_THROW(tracer.Reset(), Orvane::ArgumentOutOfRangeException);
    // Count and capacity both remain 2 rather than 3, so the lengths must be checked before any
    // working array grows.
    EXPECT_EQ(tracer.LineCount(), 2);
    EXPECT_EQ(tracer.LineCapacity(), 2);
  }
}

class AdvanceOnTable : public AimTable {
 protected:
  AimLineAdvance tracer;
};

TEST_F(AdvanceOnTable, LineOneStartsAtTheCueBallAndIsTheOnlyLineMarked) {
  Configure(tracer, {{true, 1, 1}, {true, 1, 2}, {true, 2, 0}});
  // Both impulses differ from the defaults, so the comparison with Begin(1) below proves that the
  // strike was carried into the start of the line.
  const Fix64Vec3 linear(Fix64(3), Fix64::Zero, Fix64(4));
  const Fix64Vec3 angular(Fix64::Zero, Fix64(2), Fix64::Zero);
  tracer.SetLinearImpulse(linear);
  tracer.SetAngularImpulse(angular);
  tracer.Update();
  EXPECT_EQ(tracer.LineCount(), 3);
  EXPECT_FALSE(tracer.IsComplete(0));
  EXPECT_TRUE(tracer.IsComplete(1));
  EXPECT_FALSE(tracer.IsComplete(2));
  const AimLineAdvance::ItemData expected{ItemId(ItemId::BALL, 0), Fix64Vec3::Zeros, linear, angular};
  EXPECT_EQ(tracer.Begin(1), expected);
  EXPECT_EQ(tracer.Begin(0), AimLineAdvance::ItemData{});
  // Traces 1 and 1 + 3 = 4 exist, empty (the line has no segments): the
  // solid one not faded, the faded one faded. Lines 0 and 2 leave none.
  const AimInfo& info = tracer.Info();
  EXPECT_TRUE(info.HasTrace(1));
  EXPECT_TRUE(info.HasTrace(4));
  for (int index : {0, 2, 3, 5}) EXPECT_FALSE(info.HasTrace(index)) << index;
  // The indexer creates what is missing, so the HasTrace checks above have to come before these
  // reads.
  EXPECT_EQ(tracer.Info()[1].Count(), 0);
  EXPECT_FALSE(tracer.Info()[1].FadedOut());
  EXPECT_TRUE(tracer.Info()[1].Active());
  EXPECT_EQ(tracer.Info()[4].Count(), 0);
  EXPECT_TRUE(tracer.Info()[4].FadedOut());
  // The strike started nothing on the table.
  EXPECT_TRUE(Sim().IsAllBallsSleeping());
}

TEST_F(AdvanceOnTable, NoStartWithoutTwoLinesOrAGhostOfTheCueBallId) {
  struct Case {
    const char* name;
    std::vector<LineSetting> lines;
    int cueBallId;
  };
  const Case cases[] = {
      {"one line", {{true, 1, 1}}, 0},
      {"no lines", {}, 0},
      {"an id beyond the mirror's slots", {{true, 1, 1}, {true, 1, 1}}, 16},
      {"a negative id", {{true, 1, 1}, {true, 1, 1}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AimLineAdvance fresh;
    Configure(fresh, c.lines);
    fresh.SetCueBallId(c.cueBallId);
    fresh.Update();
    // The lines are sized even when the walk cannot start, so the count follows the settings while
    // nothing is marked and no trace is made.
    EXPECT_EQ(fresh.LineCount(), static_cast<int>(c.lines.size()));
    for (int i = 0; i < fresh.LineCount(); ++i) EXPECT_FALSE(fresh.IsComplete(i));
    EXPECT_TRUE(fresh.Info().Traces().empty());
  }
}

TEST_F(AdvanceOnTable, ADisabledLineOneIsNotMarkedAndLeavesNoTrace) {
  Configure(tracer, {{true, 1, 1}, {false, 1, 1}});
  tracer.Update();
  EXPECT_FALSE(tracer.IsComplete(1));
  EXPECT_EQ(tracer.Begin(1).key, ItemId(ItemId::BALL, 0));
  EXPECT_TRUE(tracer.Info().Traces().empty());
}

TEST_F(AdvanceOnTable, ASecondUpdateClearsAndMarksAgain) {
  Configure(tracer, {{true, 0, 0}, {true, 3, 0}});
  tracer.Update();
  EXPECT_TRUE(tracer.Info().HasTrace(1));
  EXPECT_FALSE(tracer.Info().HasTrace(3));
  Configure(tracer, {{true, 0, 0}, {true, 0, 1}});
  tracer.Update();
  EXPECT_TRUE(tracer.IsComplete(1));
  EXPECT_TRUE(tracer.Info().HasTrace(3));
  EXPECT_TRUE(tracer.Info()[3].FadedOut());
}

TEST(ItemId, NamesAnObjectByItsKindAndIndex) {
  Orvane::PoolPhysics::Ball ball;
  ball.SetBallID(7);
  EXPECT_EQ(ItemId::Of(&ball), ItemId(ItemId::BALL, 7));
  // A null object is refused with an exception instead of giving a key that names nothing.
  EXPECT_THROW(ItemId::Of(nullptr), Orvane::ArgumentNullException);
}

}  // namespace
