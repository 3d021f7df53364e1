// The aim line the controls use (AimLineMgr::GetAim, the Super line) on the
// standard table with its full rack: a pot, a cushion first, a weak shot, a
// straight pot of the cue ball, an object ball that does not move, the
// same answer twice, queries the mirror refuses, and the bound on the object
// ball's repeated traces.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "simulator/aimlines/AimLineGenerator.h"
#include "simulator/aimlines/AimLineMgr.h"
#include "simulator/aimlines/AimLineSuper.h"
#include "simulator/aimlines/AimTableFixture.h"

namespace {

using namespace AimTest;
using Orvane::PoolPhysics::Pocket;
using Orvane::PoolPhysics::AimLines::AimLine;
using Orvane::PoolPhysics::AimLines::AimLineGenerator;
using Orvane::PoolPhysics::AimLines::AimLineMgr;
using Orvane::PoolPhysics::AimLines::AimLineSuper;

const Fix64Vec3 kDiagonal = Fix64Vec3(-Fix64::One, Fix64::Zero, -Fix64::One);

class SuperLine : public AimTable {
 protected:
  // Ball 1 on the diagonal of the head-left corner pocket, the cue ball
  // behind it on the same line.
  void SetUpPot() {
    Place(1, At(-4.8f, -13.5f));
    Place(0, At(-0.8f, -9.5f));
  }
  Pocket* HeadLeftPocket() {
    for (Pocket* pocket : table_.pockets) {
      if (pocket->ColliIndex() == 3) return pocket;
    }
    return nullptr;
  }
  AimLineSuper* Line() { return dynamic_cast<AimLineSuper*>(AimLineGenerator::Instance()->CurrentAimLine()); }

  AimLineMgr mgr;
};

void ExpectProlonged(const TraceInfo& trace, float distance) {
  ASSERT_GE(trace.Count(), 3);
  const Vector3 last = trace[trace.Count() - 2];
  const Vector3 before = trace[trace.Count() - 3];
  const Vector3 expected = last + (last - before).Normalized() * distance;
  EXPECT_EQ(trace.EndPoint(), expected);
  EXPECT_NEAR(Vector3::Distance(trace.EndPoint(), last), distance, 1e-3f);
}

TEST_F(SuperLine, APotRunsTheObjectBallIntoThePocketAndBeyond) {
  SetUpPot();
  EngineTest::LogCapture log;
  AimInfo& info = mgr.GetAim(Stroke(12.0f, kDiagonal));
  EXPECT_EQ(&info, &mgr.CurrentAimInfo());
  ExpectAllFinite(info);

  // Trace 0: the cue ball from its place to the contact with ball 1.
  const TraceInfo& cue = info[0];
  ASSERT_GE(cue.Count(), 2);
  EXPECT_EQ(cue.StartPoint(), Shown(0));
  EXPECT_NEAR(Vector3::Distance(cue.EndPoint(), Shown(1)), 1.0f, 1e-3f);
  EXPECT_EQ(info.AimedObject(), BallWithId(1));

  // Trace 1: ball 1 from its place into the pocket, then 50 further along
  // its last segment.
  const TraceInfo& object = info[1];
  EXPECT_EQ(object.StartPoint(), Shown(1));
  ExpectProlonged(object, 50.0f);
  const Pocket* pocket = HeadLeftPocket();
  ASSERT_NE(pocket, nullptr);
  EXPECT_LE(Vector3::Distance(object[object.Count() - 2], Vector3(pocket->Position())),
            static_cast<float>(pocket->Radius()) + 1e-3f);
  EXPECT_FALSE(object.FadedOut());

  // Trace 2: the cue ball on from the contact.
  const TraceInfo& after = info[2];
  ASSERT_GE(after.Count(), 2);
  EXPECT_EQ(after.StartPoint(), cue.EndPoint());
  EXPECT_FALSE(after.FadedOut());

  EXPECT_TRUE(log.Contains("[AimLine] hitTarget1 = HeadLeftPocket (Orvane.PoolPhysics.Pocket)"));
  // The table was not touched.
  EXPECT_EQ(BallWithId(1)->Position(), At(-4.8f, -13.5f));
  EXPECT_TRUE(Sim().IsAllBallsSleeping());
}

TEST_F(SuperLine, ManagerSelectsTheSuperLineAtFullLength) {
  SetUpPot();
  mgr.GetAim(Stroke(12.0f, kDiagonal));
  AimLineGenerator* generator = AimLineGenerator::Instance();
  EXPECT_TRUE(generator->IsTypeAimFit(AimLine::AimType::Super));
  EXPECT_TRUE(generator->ShowRealCueBallColliding());
  EXPECT_TRUE(generator->ShowRealCueBallReflect());
  ASSERT_NE(Line(), nullptr);
  EXPECT_FLOAT_EQ(Line()->MaxLength(), 45.0f);
  // The shot camera reads the same answer from the current line.
  EXPECT_EQ(generator->CurrentAimLine()->GetAimInfo().get(), &mgr.CurrentAimInfo());
  // The Fix64PhysImpulse form gives the same answer.
  const std::vector<uint32_t> first = Bits(mgr.CurrentAimInfo());
  const Fix64PhysImpulse impulse = Stroke(12.0f, kDiagonal);
  EXPECT_EQ(Bits(mgr.GetAim(impulse.LinearImpulse, impulse.AngularImpulse)), first);
}

TEST_F(SuperLine, ACushionFirstLeavesTraceOneEmptyAndFollowsTheRebound) {
  SetUpPot();
  mgr.GetAim(Stroke(12.0f, kDiagonal));
  ASSERT_EQ(mgr.CurrentAimInfo().AimedObject(), BallWithId(1));

  Place(0, At(0.0f, -9.0f));
  AimInfo& info = mgr.GetAim(Stroke(15.0f, Fix64Vec3::UnitX));
  ExpectAllFinite(info);
  const TraceInfo& cue = info[0];
  ASSERT_GE(cue.Count(), 2);
  // To the right rail (its nose at x = 9.3), the centre a radius short.
  EXPECT_NEAR(cue.EndPoint().x, 8.8f, 1e-3f);
  EXPECT_EQ(info[1].Count(), 0);
  const TraceInfo& rebound = info[2];
  ASSERT_GE(rebound.Count(), 2);
  EXPECT_EQ(rebound.StartPoint(), cue.EndPoint());
  EXPECT_LT(rebound[1].x, rebound[0].x);
  EXPECT_FALSE(rebound.FadedOut());
  // Unchanged from the query before.
  EXPECT_EQ(info.AimedObject(), BallWithId(1));
  // Only the cue ball took part after the cushion.
  EXPECT_EQ(Mirror().BallsInPool().size(), 1u);
}

TEST_F(SuperLine, AWeakShotStopsWithoutContact) {
  AimInfo& info = mgr.GetAim(Stroke(1.0f, -Fix64Vec3::UnitZ));
  const TraceInfo& cue = info[0];
  ASSERT_GE(cue.Count(), 2);
  EXPECT_EQ(cue.StartPoint(), Shown(0));
  EXPECT_LT(cue.EndPoint().z, cue.StartPoint().z);
  EXPECT_GT(cue.EndPoint().z, -17.5f);
  EXPECT_EQ(info[1].Count(), 0);
  EXPECT_EQ(info[2].Count(), 0);
  EXPECT_TRUE(info.HasTrace(1));
  EXPECT_EQ(info.AimedObject(), nullptr);
}

TEST_F(SuperLine, TheCueBallStraightIntoAPocketIsProlonged) {
  Place(0, At(-4.8f, -13.5f));
  AimInfo& info = mgr.GetAim(Stroke(15.0f, kDiagonal));
  ExpectProlonged(info[0], 50.0f);
  const Pocket* pocket = HeadLeftPocket();
  EXPECT_LE(Vector3::Distance(info[0][info[0].Count() - 2], Vector3(pocket->Position())),
            static_cast<float>(pocket->Radius()) + 1e-3f);
  EXPECT_EQ(info[1].Count(), 0);
  EXPECT_EQ(info[2].Count(), 0);
  EXPECT_EQ(info.AimedObject(), nullptr);
}

TEST_F(SuperLine, AnObjectBallThatDoesNotMoveLeavesTraceOneEmpty) {
  Place(1, At(0.0f, -7.9f));
  Place(0, At(0.0f, -9.0f));
  AimInfo& info = mgr.GetAim(Stroke(0.4f, Fix64Vec3::UnitZ));
  EXPECT_EQ(info.AimedObject(), BallWithId(1));
  EXPECT_EQ(info[1].Count(), 0);
  EXPECT_FALSE(info[1].FadedOut());
  EXPECT_GE(info[2].Count(), 1);
}

TEST_F(SuperLine, TheSameStrikeOnAnUnchangedTableGivesTheSameBits) {
  struct Case {
    const char* name;
    Fix64PhysImpulse strike;
  };
  SetUpPot();
  const Case cases[] = {
      {"pot", Stroke(12.0f, kDiagonal)},
      {"spin into the rack", Stroke(20.0f, Fix64Vec3(Fix64(0.3f), Fix64::Zero, Fix64::One), Fix64Vec2(Fix64(0.4f), Fix64(-0.6f)))},
      {"cushion", Stroke(15.0f, Fix64Vec3::UnitX)},
      {"weak", Stroke(1.0f, -Fix64Vec3::UnitZ)},
  };
  std::vector<std::vector<uint32_t>> first;
  for (const Case& c : cases) first.push_back(Bits(mgr.GetAim(c.strike)));
  // Again, each twice in a row and after the others.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Bits(mgr.GetAim(cases[i].strike)), first[i]);
    EXPECT_EQ(Bits(mgr.GetAim(cases[i].strike)), first[i]);
  }
}

TEST_F(SuperLine, AQueryTheMirrorRefusesKeepsThePreviousAnswer) {
  SetUpPot();
  mgr.GetAim(Stroke(12.0f, kDiagonal));
  const std::vector<uint32_t> before = Bits(mgr.CurrentAimInfo());
  ASSERT_NE(Line(), nullptr);
  for (int id : {-1, 16, 99, -2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(id);
    Line()->SetCueBallId(id);
    AimInfo& info = mgr.GetAim(Stroke(15.0f, Fix64Vec3::UnitX));
    EXPECT_EQ(Bits(info), before);
    EXPECT_EQ(info.AimedObject(), BallWithId(1));
  }
  // A cue ball missing from the table: the same.
  Line()->SetCueBallId(0);
  KeepOnly({1, 2, 3});
  EXPECT_EQ(Bits(mgr.GetAim(Stroke(15.0f, Fix64Vec3::UnitX))), before);
}

// After the first contact the object ball is traced again as long as its
// trace ends on the cue ball, at most FrameLimit times.
TEST_F(SuperLine, TheObjectBallsRepeatedTracesStopAtTheMirrorsFrameLimit) {
  // A soft, heavily drawn cut with sidespin from close by: the object ball
  // meets the cue ball once more before it rolls away.
  Place(1, At(0.0f, 0.0f));
  Place(0, At(0.0f, -1.3f));
  const Fix64PhysImpulse strike =
      Stroke(2.0f, Fix64Vec3(Fix64(std::sin(-0.5f)), Fix64::Zero, Fix64(std::cos(-0.5f))),
             Fix64Vec2(Fix64(-0.8f), -Fix64::One));
  const std::vector<Vector3> unbounded = mgr.GetAim(strike)[1].Points();

  Mirror().SetFrameLimit(1);
  AimInfo& once = mgr.GetAim(strike);
  const std::vector<Vector3> bounded = once[1].Points();
  ASSERT_GE(bounded.size(), 2u);
  ASSERT_LT(bounded.size(), unbounded.size());
  // The bounded trace is the first of the repeated traces, ending where the
  // object ball met the cue ball again, and it is not prolonged.
  EXPECT_EQ(std::vector<Vector3>(unbounded.begin(), unbounded.begin() + static_cast<long>(bounded.size())), bounded);
  EXPECT_NEAR(Vector3::Distance(bounded.back(), once[0].EndPoint()), 1.0f, 0.05f);

  // A limit of zero (or below) still takes one trace.
  Mirror().SetFrameLimit(0);
  EXPECT_EQ(mgr.GetAim(strike)[1].Points(), bounded);
  Mirror().SetFrameLimit(-5);
  EXPECT_EQ(mgr.GetAim(strike)[1].Points(), bounded);
  Mirror().SetFrameLimit(MirrorPool::DEFAULT_FRAME_LIMIT);
  EXPECT_EQ(mgr.GetAim(strike)[1].Points(), unbounded);
}

// ---- without a simulator -----------------------------------------------------------------

class SuperLineWithoutTable : public EngineTest::RuntimeFixture {};

TEST_F(SuperLineWithoutTable, GetAimAnswersTheLinesEmptyInfo) {
  Engine::SceneManager::RegisterScene("Empty", [](Engine::Scene&) {});
  Engine::SceneManager::LoadScene("Empty");
  Frame();
  AimLineMgr mgr;
  AimInfo& info = mgr.GetAim(Stroke(12.0f, kDiagonal));
  EXPECT_EQ(info[0].Count(), 0);
  EXPECT_EQ(AimLineSuper::GetMirror(), nullptr);
  EXPECT_TRUE(AimLineGenerator::Instance()->IsTypeAimFit(AimLine::AimType::Super));
  EXPECT_EQ(AimLineGenerator::Instance()->CurrentAimLine()->GetAimInfo().get(), &info);
}

}  // namespace
