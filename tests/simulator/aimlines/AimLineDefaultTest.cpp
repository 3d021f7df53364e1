// The Real aim line on the standard table: fixed-length lines after a ball
// contact split by the cut, the skill flags, the cushion and pocket
// contacts, and queries the mirror refuses.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "poolphysics/Pocket.h"
#include "simulator/aimlines/AimLineDefault.h"
#include "simulator/aimlines/AimTableFixture.h"

namespace {

using namespace AimTest;
using Orvane::PoolPhysics::Pocket;
using Orvane::PoolPhysics::AimLines::AimLineDefault;

class RealLine : public AimTable {
 protected:
  AimInfo& Aim(const Fix64PhysImpulse& strike) {
    line.SetImpulse(strike.LinearImpulse, strike.AngularImpulse);
    return *line.GetAimInfo();
  }
  AimLineDefault line;
};

TEST_F(RealLine, ABallContactSplitsTheLengthByTheCut) {
  struct Case {
    const char* name;
    float objectX;  // ball 1 at (objectX, -5); the cue ball from (0, -9) along +z
  };
  const Case cases[] = {{"thin cut", 0.8f}, {"half ball", 0.5f}, {"full hit", 0.1f}};
  const float length = 3.0f;
  line.SetMaxLength(length);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(0, At(0.0f, -9.0f));
    Place(1, At(c.objectX, -5.0f));
    AimInfo& info = Aim(Stroke(10.0f, Fix64Vec3::UnitZ));
    ExpectAllFinite(info);
    EXPECT_EQ(info.AimedObject(), BallWithId(1));
    // The cue ball: two points from the contact.
    const TraceInfo& cue = info[2];
    ASSERT_EQ(cue.Count(), 2);
    EXPECT_EQ(cue.StartPoint(), info[0].EndPoint());
    EXPECT_TRUE(cue.FadedOut());
    // The object ball: its free path from where it stands.
    const TraceInfo& object = info[1];
    ASSERT_GE(object.Count(), 2);
    EXPECT_EQ(object.StartPoint(), Shown(1));
    EXPECT_TRUE(object.FadedOut());
    // The two lengths are length c and length sqrt(1 - c c).
    const float cueLength = PathLength(cue);
    const float objectLength = PathLength(object);
    EXPECT_NEAR(cueLength * cueLength + objectLength * objectLength, length * length, 1e-2f);
  }
}

TEST_F(RealLine, AThinnerCutGivesTheCueBallTheLongerLine) {
  line.SetMaxLength(1.0f);
  std::vector<float> cueLengths;
  for (float x : {0.2f, 0.5f, 0.8f}) {
    Place(0, At(0.0f, -9.0f));
    Place(1, At(x, -5.0f));
    cueLengths.push_back(PathLength(Aim(Stroke(10.0f, Fix64Vec3::UnitZ))[2]));
  }
  EXPECT_LT(cueLengths[0], cueLengths[1]);
  EXPECT_LT(cueLengths[1], cueLengths[2]);
}

// A full hit stops the cue ball dead: its direction is the zero vector, so
// c = 0, its line has length 0 and the object ball takes the whole length.
TEST_F(RealLine, ACueBallStoppedDeadGetsALineOfLengthZero) {
  line.SetMaxLength(2.0f);
  Place(0, At(0.0f, -9.0f));
  Place(1, At(0.0f, -5.0f));
  AimInfo& info = Aim(Stroke(10.0f, Fix64Vec3::UnitZ));
  ExpectAllFinite(info);
  ASSERT_EQ(info[2].Count(), 2);
  EXPECT_EQ(info[2][0], info[2][1]);
  EXPECT_EQ(info[2][0], info[0].EndPoint());
  EXPECT_NEAR(PathLength(info[1]), 2.0f, 1e-3f);
}

TEST_F(RealLine, RealReflectBallGivesBothBallsTheWholeLength) {
  line.SetMaxLength(2.0f);
  line.SetSkill_RealReflectBall(true);
  Place(0, At(0.0f, -9.0f));
  Place(1, At(0.5f, -5.0f));
  AimInfo& info = Aim(Stroke(10.0f, Fix64Vec3::UnitZ));
  ExpectAllFinite(info);
  EXPECT_NEAR(PathLength(info[1]), 2.0f, 1e-3f);
  EXPECT_NEAR(PathLength(info[2]), 2.0f, 1e-3f);
  EXPECT_TRUE(info[1].FadedOut());
  EXPECT_TRUE(info[2].FadedOut());
}

TEST_F(RealLine, ACushionContactDrawsTheReboundOnlyWithItsSkill) {
  line.SetMaxLength(2.0f);
  Place(0, At(0.0f, -9.0f));
  AimInfo& plain = Aim(Stroke(15.0f, Fix64Vec3::UnitX));
  EXPECT_GE(plain[0].Count(), 2);
  EXPECT_NEAR(plain[0].EndPoint().x, 8.8f, 1e-3f);
  EXPECT_EQ(plain[1].Count(), 0);
  EXPECT_EQ(plain[2].Count(), 0);

  line.SetSkill_RealReflectCushion(true);
  AimInfo& rebound = Aim(Stroke(15.0f, Fix64Vec3::UnitX));
  ExpectAllFinite(rebound);
  EXPECT_EQ(rebound[1].Count(), 0);
  const TraceInfo& after = rebound[2];
  ASSERT_GE(after.Count(), 2);
  EXPECT_EQ(after.StartPoint(), rebound[0].EndPoint());
  EXPECT_LT(after.EndPoint().x, after.StartPoint().x);
  EXPECT_NEAR(PathLength(after), 2.0f, 1e-3f);
  EXPECT_TRUE(after.FadedOut());
}

TEST_F(RealLine, APocketContactAddsWhereTheBallMeetsTheCup) {
  Place(0, At(-4.8f, -13.5f));
  AimInfo& info = Aim(Stroke(15.0f, Fix64Vec3(-Fix64::One, Fix64::Zero, -Fix64::One)));
  ExpectAllFinite(info);
  const TraceInfo& cue = info[0];
  ASSERT_GE(cue.Count(), 3);
  const Pocket* pocket = nullptr;
  for (Pocket* p : table_.pockets) {
    if (p->ColliIndex() == 3) pocket = p;
  }
  ASSERT_NE(pocket, nullptr);
  const Vector3 centre(pocket->Position());
  const float radius = static_cast<float>(pocket->Radius());
  const Vector3 captured = cue[cue.Count() - 2];
  EXPECT_LE(Vector3::Distance(captured, centre), radius + 1e-3f);
  // The added point lies on along the diagonal, where a ball's sphere meets
  // the far side of the cup.
  const Vector3 added = cue.EndPoint();
  EXPECT_NEAR(Vector3::Distance(added, centre), radius - 0.5f, 1e-3f);
  EXPECT_LT(added.x, captured.x);
  EXPECT_LT(added.z, captured.z);
  EXPECT_EQ(info[1].Count(), 0);
  EXPECT_EQ(info[2].Count(), 0);
}

TEST_F(RealLine, AnObjectBallThatDoesNotMoveHasNoLineButIsMarkedFaded) {
  Place(1, At(0.0f, -7.9f));
  Place(0, At(0.0f, -9.0f));
  AimInfo& info = Aim(Stroke(0.4f, Fix64Vec3::UnitZ));
  EXPECT_EQ(info.AimedObject(), BallWithId(1));
  EXPECT_EQ(info[1].Count(), 0);
  EXPECT_TRUE(info[1].FadedOut());
  EXPECT_EQ(info[2].Count(), 2);
  EXPECT_TRUE(info[2].FadedOut());
}

TEST_F(RealLine, ANonFiniteLengthDrawsLinesOfLengthZero) {
  for (float length : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    line.SetMaxLength(length);
    Place(0, At(0.0f, -9.0f));
    Place(1, At(0.5f, -5.0f));
    AimInfo& info = Aim(Stroke(10.0f, Fix64Vec3::UnitZ));
    ExpectAllFinite(info);
    ASSERT_EQ(info[2].Count(), 2);
    EXPECT_EQ(info[2][0], info[2][1]);
  }
}

TEST_F(RealLine, AQueryTheMirrorRefusesKeepsThePreviousAnswer) {
  Place(0, At(0.0f, -9.0f));
  Place(1, At(0.5f, -5.0f));
  Aim(Stroke(10.0f, Fix64Vec3::UnitZ));
  const std::vector<uint32_t> before = Bits(*line.GetAimInfo());
  for (int id : {-1, 16, 1000}) {
    line.SetCueBallId(id);
    EXPECT_EQ(Bits(Aim(Stroke(15.0f, Fix64Vec3::UnitX))), before) << id;
  }
}

}  // namespace
