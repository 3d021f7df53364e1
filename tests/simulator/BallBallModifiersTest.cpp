// The four ball-ball modifiers alone, on real table balls whose impulses a
// basic exchange would have given: the static stick (including a resting
// main ball), the high-speed reducer in both modes, the lateral correction's
// record and the friction transmit. Golden raw values come from
// tests/simulator/model/responses_model.py.

#include <gtest/gtest.h>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "simulator/AccumulationFrictionTransmit.h"
#include "simulator/HighSpeedElasticReducer.h"
#include "simulator/LateralCorrection.h"
#include "simulator/ResponseTestSupport.h"
#include "simulator/StaticStick.h"

namespace {

using namespace ResponseTest;
using Orvane::PoolPhysics::AccumulationFrictionTransmit;
using Orvane::PoolPhysics::BallElasticType;
using Orvane::PoolPhysics::HighSpeedElasticReduce;
using Orvane::PoolPhysics::HighSpeedElasticReducer;
using Orvane::PoolPhysics::LateralCorrection;
using Orvane::PoolPhysics::StaticStick;

const Fix64Vec3 kX = Fix64Vec3::UnitX;

struct PairCase {
  const char* name;
  Fix64Vec3 v0, v1;      // velocities before the contact
  Fix64Vec3 imp0, imp1;  // impulses before the modifier
  Fix64Vec3 out0, out1;  // impulses after it
};

// Runs a modifier's after-solve hook on a fresh pair of balls per case.
template <class Modifier>
void RunCases(Modifier& modifier, const PairCase* cases, std::size_t count, const Fix64Vec3& n = kX) {
  for (std::size_t i = 0; i < count; ++i) {
    const PairCase& c = cases[i];
    SCOPED_TRACE(c.name);
    Ball a;
    Ball b;
    Place(a, 0, {{}, c.v0, {}, c.imp0});
    Place(b, 1, {Fix64Vec3::UnitX, c.v1, {}, c.imp1});
    Fix64Vec3 normal = n;
    EXPECT_NO_THROW(modifier.WaitForCollidingModifier(&a, &b, normal));
    EXPECT_EQ(a.LinearImpulse(), c.out0);
    EXPECT_EQ(b.LinearImpulse(), c.out1);
    EXPECT_EQ(normal, n);
  }
}

// ---- static stick ----------------------------------------------------------------------

TEST(StaticStickTest, CreatedWithTheTablesValues) {
  const StaticStick stick(BallElasticType::Static_Stick);
  EXPECT_EQ(stick.StickType(), BallElasticType::Static_Stick);
  EXPECT_EQ(stick.SpeedHiLimit(), R(0x100000000));
  EXPECT_EQ(stick.SpeedLoLimit(), R(0xCCCCCD0));
  EXPECT_EQ(stick.ReflectRateBonus(), R(0xCCCCCD0));
  EXPECT_EQ(stick.TransRateFinal(), R(0xCCCCCD0));
  EXPECT_EQ(StaticStick().StickType(), BallElasticType::Ancient);
  EXPECT_EQ(StaticStick().SpeedLoLimit(), R(0xCCCCCD0));
}

TEST(StaticStickTest, SoftHitsOfARestingBall) {
  const Fix64Vec3 imp0 = F3(-0.3f, 0, 0.1f);
  const Fix64Vec3 imp1 = F3(0.3f, 0, -0.1f);
  const PairCase cases[] = {
      // 0.05 < s < 1: part of the effect.
      {"closing at 0.5", F3(0.5f, 0, 0), {}, imp0, imp1, R3(-0x4ED230B6LL, 0, 0x1A461032),
       R3(0x26666680, 0, -0xCCCCCD0LL)},
      // s <= 0.05: the resting ball keeps 5 per cent, the moving ball gets 5
      // per cent more. The moving ball's rule negates, multiplies (floor) and
      // negates back: the plain product would give {-0x50A3D741, 0x1AE147B5}.
      {"closing at 0.03", F3(0.03f, 0, 0.01f), {}, imp0, imp1, R3(-0x50A3D740LL, 0, 0x1AE147B6),
       R3(0x3D70A40, 0, -0x147AE16LL)},
      // From s = 1 up nothing changes.
      {"closing at 1", F3(1, 0, 0), {}, imp0, imp1, imp0, imp1},
      {"two moving balls", F3(0.03f, 0, 0), F3(0.01f, 0, 0), imp0, imp1, imp0, imp1},
      {"moving away", F3(-0.03f, 0, 0), {}, imp0, imp1, imp0, imp1},
      // The resting ball is the main ball (the lower id) and the other one
      // comes at it: the closing speed is measured from the moving ball to
      // the resting one, so the effect is the same as above.
      {"resting main ball", {}, F3(-0.03f, 0, 0.01f), imp0, imp1, R3(-0x3D70A41LL, 0, 0x147AE15),
       R3(0x50A3D741, 0, -0x1AE147B5LL)},
      {"resting main ball, other moving away", {}, F3(0.03f, 0, 0), imp0, imp1, imp0, imp1},
  };
  StaticStick stick(BallElasticType::Static_Stick);
  RunCases(stick, cases, std::size(cases));
}

TEST(StaticStickTest, AncientNeverActs) {
  const PairCase cases[] = {
      {"closing at 0.03", F3(0.03f, 0, 0), {}, F3(-0.3f, 0, 0), F3(0.3f, 0, 0), F3(-0.3f, 0, 0), F3(0.3f, 0, 0)},
  };
  StaticStick stick;
  RunCases(stick, cases, std::size(cases));
}

// ---- high-speed reducer --------------------------------------------------------------------

TEST(HighSpeedElasticReducerTest, CreatedWithTheTablesValues) {
  const HighSpeedElasticReducer reducer(HighSpeedElasticReduce::SecLimit);
  EXPECT_EQ(reducer.ReducingType(), HighSpeedElasticReduce::SecLimit);
  EXPECT_EQ(reducer.CriticalSpeedDifferent(), R(0x2D00000000));
  EXPECT_EQ(reducer.ExcessTransRate(), R(0x66666680));
  EXPECT_EQ(reducer.SpeedNormalRateBegin(), R(0x300000000));
  EXPECT_EQ(reducer.SpeedNormalRateComplete(), R(0x600000000));
  EXPECT_EQ(reducer.FinalSpeedRate(), R(0x73333300));
  EXPECT_EQ(HighSpeedElasticReducer().ReducingType(), HighSpeedElasticReduce::NONE);
}

TEST(HighSpeedElasticReducerTest, SecLimit) {
  const PairCase cases[] = {
      // diff / s = 4.6: between 3 and 6, the slower (vice) ball keeps part.
      {"ratio 4.6", F3(2, 0, 9), {}, F3(-2, 0, 0), F3(2, 0, 0), F3(-2, 0, 0), R3(0x168E5631C, 0, 0)},
      // Above 6: 45 per cent.
      {"ratio 10", F3(1, 0, 10), {}, F3(-1, 0, 0), F3(1, 0, 0), F3(-1, 0, 0), R3(0x73333300, 0, 0)},
      // A slower main ball is cut only when the balls separate along n
      // (diff and s both negative).
      {"slower main ball, separating", F3(0.5f, 0, 0), F3(1, 0, 10), F3(0.25f, 0, 0), F3(-0.25f, 0, 0),
       R3(0x1CCCCCC0, 0, 0), F3(-0.25f, 0, 0)},
      {"slower main ball, closing", {}, F3(-1, 0, 10), F3(-1, 0, 0), F3(1, 0, 0), F3(-1, 0, 0), F3(1, 0, 0)},
      {"equal speeds", F3(3, 0, 0), F3(0, 0, 3), F3(-1, 0, 0), F3(1, 0, 0), F3(-1, 0, 0), F3(1, 0, 0)},
      // No closing speed: it stops before dividing by it.
      {"no closing speed", F3(0, 0, 5), F3(0, 0, 1), F3(-1, 0, 0), F3(1, 0, 0), F3(-1, 0, 0), F3(1, 0, 0)},
  };
  HighSpeedElasticReducer reducer(HighSpeedElasticReduce::SecLimit);
  RunCases(reducer, cases, std::size(cases));
}

TEST(HighSpeedElasticReducerTest, SpdDifLimit) {
  const PairCase cases[] = {
      // r = 45 / 50: the vice ball keeps 0.9 + 0.1 * 0.4.
      {"main faster by 50", F3(50, 0, 0), {}, F3(-2, 0, 0), F3(2, 0, 0), F3(-2, 0, 0), R3(0x1E147AE18, 0, 0)},
      // r = -45 / -60: the main ball keeps 0.75 + 0.25 * 0.4.
      {"vice faster by 60", {}, F3(0, 0, 60), F3(-2, 0, 0), F3(2, 0, 0), R3(-0x1B3333340LL, 0, 0), F3(2, 0, 0)},
      {"within the limit", F3(10, 0, 0), {}, F3(-2, 0, 0), F3(2, 0, 0), F3(-2, 0, 0), F3(2, 0, 0)},
  };
  HighSpeedElasticReducer reducer(HighSpeedElasticReduce::SpdDifLimit);
  RunCases(reducer, cases, std::size(cases));

  // A limit set below zero lets equal speeds through; they are left alone
  // instead of dividing by their zero difference.
  reducer.SetCriticalSpeedDifferent(Fix64(-1));
  const PairCase equal[] = {
      {"negative limit, equal speeds", F3(1, 0, 0), F3(0, 0, 1), F3(-2, 0, 0), F3(2, 0, 0), F3(-2, 0, 0), F3(2, 0, 0)},
  };
  RunCases(reducer, equal, std::size(equal));
}

TEST(HighSpeedElasticReducerTest, NoneDoesNothing) {
  const PairCase cases[] = {
      {"ratio 10", F3(1, 0, 10), {}, F3(-1, 0, 0), F3(1, 0, 0), F3(-1, 0, 0), F3(1, 0, 0)},
  };
  HighSpeedElasticReducer reducer;
  RunCases(reducer, cases, std::size(cases));
}

// ---- lateral correction and friction transmit -------------------------------------------------

TEST(LateralCorrectionTest, RecordsTheOtherBallWithTheHalfwayVelocity) {
  Ball a;
  Ball b;
  Place(a, 0, {{}, F3(2, 0, 1), {}, F3(-1, 0, 0.5f)});
  Place(b, 1, {F3(1, 0, 0), {}, {}, F3(1, 0, -0.5f)});
  LateralCorrection correction;
  Fix64Vec3 n = kX;
  correction.WaitForCollidingModifier(&a, &b, n);
  EXPECT_EQ(a.LastHitObject(), &b);
  EXPECT_EQ(b.LastHitObject(), &a);
  EXPECT_EQ(a.LateralVelocity(), F3(1.5f, 0, 1.25f));
  EXPECT_EQ(b.LateralVelocity(), F3(0.5f, 0, -0.25f));
  EXPECT_FALSE(a.IsLateralCorrectRequired());
  EXPECT_FALSE(b.IsLateralCorrectRequired());
  correction.WaitForCollidingModifier(&a, &b, n);
  EXPECT_TRUE(a.IsLateralCorrectRequired());
  EXPECT_TRUE(b.IsLateralCorrectRequired());
  // The impulses are only read.
  EXPECT_EQ(a.LinearImpulse(), F3(-1, 0, 0.5f));
}

TEST(AccumulationFrictionTransmitTest, BothTakeTheLargerCountWhileActive) {
  struct Case {
    bool active;
    Fix64 count0, count1, out0, out1;
  };
  const Case cases[] = {
      {true, Fix64(0.25f), Fix64(0.75f), Fix64(0.75f), Fix64(0.75f)},
      {true, Fix64(0.75f), Fix64(0.25f), Fix64(0.75f), Fix64(0.75f)},
      {false, Fix64(0.25f), Fix64(0.75f), Fix64(0.25f), Fix64(0.75f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    AccumulationFrictionTransmit transmit;
    EXPECT_TRUE(transmit.Active());
    transmit.SetActive(c.active);
    Ball a;
    Ball b;
    a.SetSimulationCount(c.count0);
    b.SetSimulationCount(c.count1);
    Fix64Vec3 n = kX;
    transmit.WaitForCollidingModifier(&a, &b, n);
    EXPECT_EQ(a.SimulationCount(), c.out0);
    EXPECT_EQ(b.SimulationCount(), c.out1);
  }
}

}  // namespace
