// The cast aim lines on the standard table: the straight cast of the cue
// ball, the split at a ball contact (cut, head-on, the variants' lengths),
// the cast to the far side of the table's box, a cue ball outside the box,
// a pocket, the one-contact skill lines, and finite points throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "poolphysics/Pocket.h"
#include "simulator/GhostBall.h"
#include "simulator/aimlines/AimLineSimpleAntagonize.h"
#include "simulator/aimlines/AimLineSimpleAntagonizeWithMinLength.h"
#include "simulator/aimlines/AimLineSimpleAntagonizeWithNodeFunc.h"
#include "simulator/aimlines/AimTableFixture.h"
#include "simulator/aimlines/BallCast.h"

namespace {

using namespace AimTest;
using Orvane::PoolPhysics::GhostBall;
using Orvane::PoolPhysics::Pocket;
using Orvane::PoolPhysics::AimLines::AimLineSimpleAntagonize;
using Orvane::PoolPhysics::AimLines::AimLineSimpleAntagonizeWithMinLength;
using Orvane::PoolPhysics::AimLines::AimLineSimpleAntagonizeWithNodeFunc;
using Orvane::PoolPhysics::AimLines::BallCast;

// A cast line whose answer can be read without a new cast.
class OpenCastLine : public AimLineSimpleAntagonize {
 public:
  // Returned by reference, so one reference taken early also shows the results of later skill
  // calls on the same line.
  AimInfo& Info() { return *info; }
};

// Checks a two-point trace by start, length and direction. The direction must be given as a unit
// vector, and only its x and z are compared. A failed count check leaves this helper but not the
// calling test.
void ExpectLine(const TraceInfo& trace, Vector3 from, Vector3 direction, float length, float tolerance) {
  ASSERT_EQ(trace.Count(), 2);
  EXPECT_NEAR(Vector3::Distance(trace[0], from), 0.0f, tolerance);
  const Vector3 step = trace[1] - trace[0];
  EXPECT_NEAR(step.Magnitude(), length, tolerance);
  // A segment this short has no dependable direction, so only its start and length are checked.
  if (length > tolerance) {
    const Vector3 unit = step.Normalized();
    EXPECT_NEAR(unit.x, direction.x, tolerance);
    EXPECT_NEAR(unit.z, direction.z, tolerance);
  }
}

class CastLine : public AimTable {
 protected:
  // The cue ball from (0, -9) along +z meets ball 1 where the cue ball's
  // centre is at (0, -5) and the line of centres is (0.8, 0, 0.6): a cut
  // whose cosine is 0.6.
  void SetUpCut() {
    Place(0, At(0.0f, -9.0f));
    // At contact the centres differ by (0.8, 0.6), whose length is 1, the distance of two touching
    // balls. The cosine of 0.6 is the z part of that line, since the cue ball moves along +z.
    // Moving either ball changes the numbers expected by the tests that use this set-up.
    Place(1, At(0.8f, -4.4f));
  }
  // Strikes without spin. GetAimInfo is what runs the cast, so each call here overwrites the
  // line's earlier answer. The returned reference belongs to the line and must not be used after
  // the line is gone.
  AimInfo& Cast(AimLineSimpleAntagonize& line, const Fix64Vec3& direction) {
    line.SetImpulse(direction, Fix64Vec3::Zeros);
    return *line.GetAimInfo();
  }
  // Gives the far side of the table's box as the largest pocket centre z plus radius. The search
  // starts at 0, so it relies on a pocket lying on the positive z side.
  float HullMaxZ() {
    float top = 0.0f;
    for (Pocket* pocket : table_.pockets) {
      top = std::max(top, static_cast<float>(pocket->Position().z + pocket->Radius()));
    }
    return top;
  }
};

TEST_F(CastLine, ACutWithCosine06SplitsMaxLengthIntoPointSixAndPointEight) {
  SetUpCut();
  AimLineSimpleAntagonize line;
  // With a maximum of 1 the drawn lengths equal the shares themselves: the cosine 0.6 for the
  // object ball and the sine 0.8 for the cue ball. The two directions (0.8, 0.6) and (-0.6, 0.8)
  // are perpendicular, as their products 0.48 and -0.48 cancel.
  line.SetMaxLength(1.0f);
  AimInfo& info = Cast(line, Fix64Vec3::UnitZ);
  ExpectAllFinite(info);
  ASSERT_EQ(info[0].Count(), 2);
  EXPECT_EQ(info[0].StartPoint(), Vector3(0, 0, -9));
  EXPECT_NEAR(info[0].EndPoint().z, -5.0f, 1e-4f);
  EXPECT_FALSE(info[0].FadedOut());
  EXPECT_EQ(info.AimedObject(), BallWithId(1));
  // Trace 1: the cue ball's deflection; trace 2: the object ball's line.
  ExpectLine(info[1], {0, 0, -5}, {-0.6f, 0, 0.8f}, 0.8f, 1e-4f);
  ExpectLine(info[2], Shown(1), {0.8f, 0, 0.6f}, 0.6f, 1e-4f);
  EXPECT_TRUE(info[1].FadedOut());
  EXPECT_TRUE(info[2].FadedOut());
  // The table was not touched; the mirror's cue ball stands at the contact.
  EXPECT_EQ(BallWithId(0)->Position(), At(0.0f, -9.0f));
  EXPECT_NEAR(static_cast<float>(Mirror().GhostOf(0)->Position().z), -5.0f, 1e-4f);
}

TEST_F(CastLine, TheVariantsMapTheSharesToTheirLengths) {
  struct Case {
    const char* name;
    // Each factory returns a fresh line through a pointer to the base class, so one loop can cast
    // all variants and no setting leaks from one row to the next.
    std::function<std::shared_ptr<AimLineSimpleAntagonize>()> make;
    float objectLength;  // for the share 0.6
    float cueLength;     // for the share 0.8
  };
  // The function row squares the shares: 0.36 and 0.64. The node row runs straight from (0.2, 0.6)
  // to (1, 1), so the share 0.6 is halfway and gives 0.6 + 0.5 * 0.4 = 0.8, while 0.8 is three
  // quarters along and gives 0.9.
  const Case cases[] = {
      {"plain", [] { return std::make_shared<AimLineSimpleAntagonize>(); }, 0.6f, 0.8f},
      {"plain with a function",
       [] {
         auto line = std::make_shared<AimLineSimpleAntagonize>();
         line->SetPower2Length([](float p) { return p * p; });
         return line;
       },
       0.36f, 0.64f},
      {"node (0.2, 0.6)",
       [] {
         auto line = std::make_shared<AimLineSimpleAntagonizeWithNodeFunc>();
         line->SetNodePower(0.2f);
         line->SetNodeLength(0.6f);
         return std::shared_ptr<AimLineSimpleAntagonize>(line);
       },
       0.8f, 0.9f},
      {"minimum 0.3",
       [] {
         auto line = std::make_shared<AimLineSimpleAntagonizeWithMinLength>();
         line->SetMinLength(0.3f);
         return std::shared_ptr<AimLineSimpleAntagonize>(line);
       },
       0.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpCut();
    auto line = c.make();
    // A maximum other than 1 shows that the mapped share is scaled afterwards: the node row draws
    // 2 * 0.8 = 1.6 for the object ball and 2 * 0.9 = 1.8 for the cue ball.
    line->SetMaxLength(2.0f);
    AimInfo& info = Cast(*line, Fix64Vec3::UnitZ);
    EXPECT_NEAR(PathLength(info[2]), 2.0f * c.objectLength, 1e-3f);
    EXPECT_NEAR(PathLength(info[1]), 2.0f * c.cueLength, 1e-3f);
  }
}

TEST_F(CastLine, AHeadOnContactGivesTheCueBallALineOfLengthZero) {
  Place(0, At(0.0f, -9.0f));
  Place(1, At(0.0f, -5.0f));
  AimLineSimpleAntagonize line;
  line.SetMaxLength(1.5f);
  AimInfo& info = Cast(line, Fix64Vec3::UnitZ);
  ExpectAllFinite(info);
  // The cue ball's share is the sine of a zero angle. The trace still gets two points, both at the
  // contact centre z = -5 - 1 = -6, so a reader must cope with a segment of no length. The object
  // ball takes the full 1.5.
  ASSERT_EQ(info[1].Count(), 2);
  EXPECT_EQ(info[1][0], info[1][1]);
  EXPECT_NEAR(info[1][0].z, -6.0f, 1e-4f);
  ExpectLine(info[2], Shown(1), {0, 0, 1}, 1.5f, 1e-4f);
}

TEST_F(CastLine, ANonFiniteMaxLengthKeepsEveryPointFinite) {
  for (float length : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SetUpCut();
    AimLineSimpleAntagonize line;
    line.SetMaxLength(length);
    AimInfo& info = Cast(line, Fix64Vec3::UnitZ);
    ExpectAllFinite(info);
    ASSERT_EQ(info[1].Count(), 2);
    // A length that is not finite falls back to zero, leaving both points at the contact instead
    // of passing NaN or infinity on to whatever draws the trace.
    EXPECT_EQ(info[1][0], info[1][1]);
  }
}

TEST_F(CastLine, ACushionEndsTraceZeroAndDrawsNothingMore) {
  Place(0, At(0.0f, -9.0f));
  AimLineSimpleAntagonize line;
  AimInfo& info = Cast(line, Fix64Vec3::UnitX);
  ASSERT_EQ(info[0].Count(), 2);
  EXPECT_NEAR(info[0].EndPoint().x, 8.8f, 1e-4f);
  // Only a ball contact is split into two further lines. After a cushion the traces at 1 and 2
  // hold no points.
  EXPECT_EQ(info[1].Count(), 0);
  EXPECT_EQ(info[2].Count(), 0);
}

TEST_F(CastLine, ACastThatMeetsNothingRunsToTheFarSideOfTheTablesBox) {
  OpenCastLine line;
  // TraceSingleBallDirect is called here without GetAimInfo, so the test itself has to bring the
  // mirror in line with the table first.
  Mirror().ResetPool();
  std::unique_ptr<BallCast> cast;
  // The function answers true for each object it is asked about, and the cast then ends with no
  // target. It acts as a test for what to pass through, not for what to hit.
  ASSERT_TRUE(line.TraceSingleBallDirect(0, Fix64Vec3::UnitZ, cast, [](IPhysicsObject*) { return true; }));
  ASSERT_NE(cast, nullptr);
  EXPECT_EQ(cast->Target(), nullptr);
  EXPECT_EQ(cast->Origin(), At(0.0f, -9.0f));
  EXPECT_NEAR(static_cast<float>(cast->Final().z), HullMaxZ(), 1e-4f);
  EXPECT_EQ(cast->Final().x, Fix64::Zero);
  // Hands the cast over by move, so it has to come after the last read of it.
  BallCast::Release(std::move(cast));
}

TEST_F(CastLine, ACueBallOutsideTheBoxMovingAwayGetsTwoPointsBehindItsStart) {
  // The start at z = 25 is already beyond the box, and the strike leads further away, so no point
  // ahead of the ball lies on the box's far side.
  Place(0, At(0.0f, 25.0f));
  AimLineSimpleAntagonize line;
  AimInfo& info = Cast(line, Fix64Vec3::UnitZ);
  ASSERT_EQ(info[0].Count(), 2);
  EXPECT_EQ(info[0].StartPoint(), Vector3(0, 0, 25));
  // Back at the box's far side, behind the start.
  EXPECT_NEAR(info[0].EndPoint().z, HullMaxZ(), 1e-4f);
  // The end lies against the direction of the strike. Code that derives the aim direction from the
  // first two points of trace 0 would get it reversed here.
  EXPECT_LT(info[0].EndPoint().z, info[0].StartPoint().z);
  EXPECT_EQ(info[1].Count(), 0);
  EXPECT_EQ(info[2].Count(), 0);
  // The mirror's cue ball was moved there and stopped.
  GhostBall* ghost = Mirror().GhostOf(0);
  EXPECT_NEAR(static_cast<float>(ghost->Position().z), HullMaxZ(), 1e-4f);
  EXPECT_TRUE(ghost->IsSleep());
}

TEST_F(CastLine, APocketCarriesTraceZeroOnToTheFarSideOfTheCup) {
  Place(0, At(-4.8f, -13.5f));
  AimLineSimpleAntagonize line;
  // The direction is diagonal and not of unit length. Its scale must not affect where the points
  // fall.
  AimInfo& info = Cast(line, Fix64Vec3(-Fix64::One, Fix64::Zero, -Fix64::One));
  ExpectAllFinite(info);
  ASSERT_EQ(info[0].Count(), 3);
  const Pocket* pocket = nullptr;
  for (Pocket* p : table_.pockets) {
    if (p->ColliIndex() == 3) pocket = p;
  }
  // The pocket is looked up by its index because the order of the list is not relied on. The check
  // must stop the test here, as the pointer is dereferenced next.
  ASSERT_NE(pocket, nullptr);
  const Vector3 centre(pocket->Position());
  EXPECT_NEAR(Vector3::Distance(info[0][1], centre), static_cast<float>(pocket->Radius()), 1e-3f);
  // The second point is where the ball's centre crosses the rim. The third stops 0.5 short of the
  // opposite rim, half the centre distance of two touching balls, so the whole ball ends inside
  // the cup.
  EXPECT_NEAR(Vector3::Distance(info[0][2], centre), static_cast<float>(pocket->Radius()) - 0.5f, 1e-3f);
  EXPECT_EQ(info[1].Count(), 0);
  EXPECT_EQ(info[2].Count(), 0);
}

TEST_F(CastLine, NoCastWithoutAGhostOfTheIdOrWithoutADirection) {
  OpenCastLine line;
  Mirror().ResetPool();
  for (int id : {-1, 16, 99}) {
    std::unique_ptr<BallCast> cast;
    // A refused cast both answers false and leaves the pointer empty, so there is nothing to
    // release.
    EXPECT_FALSE(line.TraceSingleBallDirect(id, Fix64Vec3::UnitZ, cast, nullptr)) << id;
    EXPECT_EQ(cast, nullptr);
  }
  // A zero strike leaves trace 0 empty after the clear.
  SetUpCut();
  AimInfo& first = Cast(line, Fix64Vec3::UnitZ);
  // The first answer is read before the second cast, which uses the same line. Its two points
  // prove that there was something to clear.
  ASSERT_EQ(first[0].Count(), 2);
  AimInfo& zero = Cast(line, Fix64Vec3::Zeros);
  EXPECT_EQ(zero[0].Count(), 0);
  EXPECT_EQ(zero[1].Count(), 0);
  EXPECT_EQ(zero[2].Count(), 0);
}

TEST_F(CastLine, TheKissSkillDrawsTheCastAndTheObjectBallsLine) {
  Place(0, At(0.0f, -9.0f));
  Place(1, At(0.8f, -4.4f));
  OpenCastLine line;
  line.SetMaxLength(1.0f);
  Mirror().ResetPool();
  // Returns 2 for any share, so the object ball's line must be 2 * 1 = 2 long. The plain share of
  // this cut would give 0.6 instead.
  const auto twice = [](float) { return 2.0f; };
  // The vector is the cue ball's displacement. Its length of 10 is more than the 4 units from z =
  // -9 to the contact at -5, so the cast reaches ball 1. The skills write to traces 2 and 3, not
  // to 0 to 2.
  line.DoSkill_Kiss1stBallAim(Mirror().GhostOf(0), Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(10)), twice, nullptr);
  AimInfo& info = line.Info();
  ExpectAllFinite(info);
  ExpectLine(info[2], {0, 0, -9}, {0, 0, 1}, 4.0f, 1e-4f);
  EXPECT_FALSE(info[2].FadedOut());
  ExpectLine(info[3], Shown(1), {0.8f, 0, 0.6f}, 2.0f, 1e-4f);
  EXPECT_TRUE(info[3].FadedOut());

  // Too short to reach: the displacement itself, faded.
  Mirror().ResetPool();
  // The displacement of 1 falls short of the 4 units to the contact. Resetting the mirror
  // beforehand puts its cue ball back at z = -9, where the line is expected to start.
  line.DoSkill_Kiss1stBallAim(Mirror().GhostOf(0), Fix64Vec3::UnitZ, twice, nullptr);
  ExpectLine(info[2], {0, 0, -9}, {0, 0, 1}, 1.0f, 1e-6f);
  EXPECT_TRUE(info[2].FadedOut());
}

TEST_F(CastLine, TheCushionSkillDrawsTheMirrorImageOfTheCast) {
  Place(0, At(0.0f, -9.0f));
  OpenCastLine line;
  line.SetMaxLength(1.5f);
  Mirror().ResetPool();
  // Into the right rail, two across for one along.
  line.DoSkill_Hit1stBallCushionAim(Mirror().GhostOf(0), Fix64Vec3(Fix64(20), Fix64::Zero, Fix64(10)), nullptr,
                                    nullptr);
  AimInfo& info = line.Info();
  ExpectAllFinite(info);
  ASSERT_EQ(info[2].Count(), 2);
  EXPECT_NEAR(info[2][1].x, 8.8f, 1e-4f);
  EXPECT_NEAR(info[2][1].z, -4.6f, 1e-4f);
  EXPECT_FALSE(info[2].FadedOut());
  // The right rail turns only the x part around, so (2, 0, 1) becomes (-2, 0, 1). Without a length
  // function the reflected line gets the full maximum of 1.5.
  const Vector3 reflected = Vector3(-2, 0, 1).Normalized();
  ExpectLine(info[3], info[2][1], reflected, 1.5f, 1e-4f);
  EXPECT_TRUE(info[3].FadedOut());
  // Balls are not part of this cast: ball 1 in the way is passed.
  Place(1, At(4.0f, -7.0f));
  // Ball 1 now sits exactly on the path, which passes z = -7 at x = 4. The mirror must be reset
  // after the placement, or the cast would run against the earlier positions.
  Mirror().ResetPool();
  line.DoSkill_Hit1stBallCushionAim(Mirror().GhostOf(0), Fix64Vec3(Fix64(20), Fix64::Zero, Fix64(10)), nullptr,
                                    nullptr);
  // The reference taken earlier shows the new answer. Had ball 1 counted, the line would have
  // ended before x = 4.
  EXPECT_NEAR(info[2][1].x, 8.8f, 1e-4f);
}

}  // namespace
