// The random break modifier: the seeded, turned push of every ball at the
// first ball-ball contact after it is armed (golden raw values from
// tests/simulator/model/responses_model.py), the choice of the cue ball, the
// modes that only disarm, the turn about y at its 10-degree switch, and
// copying into another engine.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/AngPowRandBreakModifier.h"
#include "poolphysics/Ball.h"
#include "poolphysics/IPoolFakeBreaker.h"
#include "poolphysics/PoolEngine.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::IPoolFakeBreaker;
using Orvane::PoolPhysics::PoolEngine;
using Orvane::PoolPhysics::Modifiers::AngPowRandBreakModifier;
using PowerType = AngPowRandBreakModifier::PowerType;

Fix64 R(int64_t raw) { return Fix64::FromRaw(raw); }
Fix64Vec3 R3(int64_t x, int64_t y, int64_t z) { return {R(x), R(y), R(z)}; }
Fix64Vec3 F3(float x, float y, float z) { return Fix64Vec3(x, y, z); }

constexpr std::size_t kCount = 5;
using Impulses = std::array<Fix64Vec3, kCount>;

// Five balls on an engine, ids 0 to 4 in the engine's order: the cue ball
// moving toward ball 1, which carries the impulse of that contact. All but
// the cue ball start asleep; the modifier is armed in RandomAngle mode.
struct BreakTable {
  BreakTable() {
    const Fix64Vec3 positions[kCount] = {F3(-8, 0, 0), F3(5, 0, 0.25f), F3(6, 0, 0.75f), F3(6, 0, -0.5f),
                                         F3(7, 0, 0)};
    for (std::size_t i = 0; i < kCount; ++i) {
      balls[i].SetBallID(static_cast<int>(i));
      balls[i].SetPosition(positions[i]);
      balls[i].SetIsAwake(false);
      engine.AddItem(&balls[i]);
    }
    balls[0].SetLinearVelocity(F3(25, 0, 0));
    balls[0].SetLinearImpulse(F3(-20, 0, 0));
    balls[1].SetLinearImpulse(F3(20, 0, 1.5f));
    modifier.SetGenerateType(PowerType::RandomAngle);
    modifier.SetAfterActions([this](PoolEngine* e) { afterActions.push_back(e); });
    modifier.Install(&engine);
  }
  ~BreakTable() { modifier.Uninstall(); }

  // One ball-ball contact through the engine's two hook chains.
  void Contact(int mainId, int viceId) {
    Fix64 t = Fix64::One;
    Fix64Vec3 n = Fix64Vec3::UnitX;
    Ball* main = &balls[static_cast<std::size_t>(mainId)];
    Ball* vice = &balls[static_cast<std::size_t>(viceId)];
    engine.OnColliding.Invoke(main, vice, t, n);
    engine.WaitForColliding.Invoke(main, vice, t, n);
  }
  Impulses Now() const {
    Impulses out;
    for (std::size_t i = 0; i < kCount; ++i) out[i] = balls[i].LinearImpulse();
    return out;
  }
  int Awake() const {
    int n = 0;
    for (const Ball& b : balls) n += b.IsAwake() ? 1 : 0;
    return n;
  }

  PoolEngine engine;
  std::array<Ball, kCount> balls;
  AngPowRandBreakModifier modifier;
  std::vector<PoolEngine*> afterActions;
};

const Impulses kBefore = {F3(-20, 0, 0), F3(20, 0, 1.5f), {}, {}, {}};

TEST(AngPowRandBreakModifierTest, Defaults) {
  AngPowRandBreakModifier modifier;
  EXPECT_TRUE(modifier.Enabled());
  EXPECT_EQ(modifier.Engine(), nullptr);
  EXPECT_EQ(modifier.RandomSeeds(), 0);
  EXPECT_EQ(modifier.AngRangDeg(), Fix64(5));
  EXPECT_EQ(modifier.PowRangPrec(), Fix64(20));
  EXPECT_EQ(modifier.GenerateType(), PowerType::Ancient);
  EXPECT_EQ(AngPowRandBreakModifier::DegToRad, R(0x477D1A9));
}

TEST(AngPowRandBreakModifierTest, RandomAnglePush) {
  struct Case {
    const char* name;
    int32_t seed;
    bool mainAsleep;  // then the vice ball counts as the cue ball
    Impulses impulses;
  };
  const Case cases[] = {
      // Seed 0: every ball turns by the same angle, -5 degrees, about the
      // centre (6, 0, 0.125) of the balls other than the cue ball.
      {"seed 0",
       0,
       false,
       {R3(-0x1DCCBE183CLL, 0, 0xC4606868), R3(0xA639A9EDB, 0, 0x39004F49A), R3(0xDAC471C9, 0, 0x9CAE3A776),
        R3(-0xDAC471B7LL, 0, -0x9CAE3A777LL), R3(0x99C656124, 0, -0x21004F49BLL)}},
      // Seed 1: cos(1) + 1 + id sets each ball's angle (+0.54 of the range
      // for even ids, -0.40 for odd ones).
      {"seed 1",
       1,
       false,
       {R3(-0x1DD077405FLL, 0, -0x8CF49CA3LL), R3(0xA4D88863E, 0, 0x31BF613B8), R3(-0x76849FA1LL, 0, 0x9D19FC97A),
        R3(-0x64DE304ALL, 0, -0x9D264F03BLL), R3(0x9CCE9FC72, 0, -0xC22C81E4LL)}},
      // The main ball asleep: the vice ball (1) is the cue ball, the main
      // ball (0) the target; the centre of balls 0, 2, 3, 4 is (2.75, 0, 0.0625).
      {"main ball asleep",
       0,
       true,
       {R3(-0x1DF783E788LL, 0, 0xCFB8D06A), R3(0x1DFFEFED91, 0, 0x176010E72), R3(0x9ED1C11C6, 0, 0x136109DE8),
        R3(0x9AAF32FC7, 0, -0x28E37D130LL), R3(0x9F2B75D52, 0, -0x1040740DFLL)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BreakTable table;
    table.modifier.SetRandomSeeds(c.seed);
    if (c.mainAsleep) table.balls[0].SetIsAwake(false);
    table.Contact(0, 1);
    EXPECT_EQ(table.Now(), c.impulses);
    EXPECT_EQ(table.Awake(), static_cast<int>(kCount));
    EXPECT_FALSE(table.modifier.Enabled());
    EXPECT_EQ(table.afterActions, std::vector<PoolEngine*>{&table.engine});

    // Disarmed: a second contact changes nothing.
    table.Contact(0, 1);
    EXPECT_EQ(table.Now(), c.impulses);
    EXPECT_EQ(table.afterActions.size(), 1u);
  }
}

TEST(AngPowRandBreakModifierTest, ATargetAtTheCentreGivesNoPush) {
  BreakTable table;
  // Ball 1 at the mean (6, 0, 0) of balls 1 to 4: no direction, so no push.
  table.balls[1].SetPosition(F3(6, 0, 0));
  table.balls[2].SetPosition(F3(5, 0, 0.5f));
  table.balls[3].SetPosition(F3(6, 0, -0.5f));
  table.balls[4].SetPosition(F3(7, 0, 0));
  table.Contact(0, 1);
  EXPECT_EQ(table.Now(), kBefore);
  EXPECT_EQ(table.Awake(), static_cast<int>(kCount));  // woken all the same
  EXPECT_FALSE(table.modifier.Enabled());
}

TEST(AngPowRandBreakModifierTest, OtherModesOnlyDisarm) {
  struct Case {
    const char* name;
    PowerType type;
    bool enabled;
    bool installed;
  };
  const Case cases[] = {
      {"Ancient", PowerType::Ancient, true, true},
      {"None", PowerType::None, true, true},
      {"disarmed", PowerType::RandomAngle, false, true},
      {"not installed", PowerType::RandomAngle, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BreakTable table;
    table.modifier.SetGenerateType(c.type);
    table.modifier.SetEnabled(c.enabled);
    if (!c.installed) table.modifier.Uninstall();
    Fix64Vec3 n = Fix64Vec3::UnitX;
    table.modifier.OnCollidingModifier(&table.balls[0], &table.balls[1], n);
    table.modifier.WaitForCollidingModifier(&table.balls[0], &table.balls[1], n);
    EXPECT_EQ(table.Now(), kBefore);
    EXPECT_EQ(table.Awake(), 1);
    const bool acted = c.enabled && c.installed;
    EXPECT_EQ(table.modifier.Enabled(), c.enabled && !acted);
    EXPECT_EQ(table.afterActions.size(), acted ? 1u : 0u);
  }
}

TEST(AngPowRandBreakModifierTest, QuickYRotateSwitchesToTheExactTurnAtTenDegrees) {
  const Fix64 limit = Fix64(10) * AngPowRandBreakModifier::DegToRad;
  ASSERT_EQ(limit, R(0x2CAE309A));
  const Fix64Vec3 v = F3(1, 5, 0);  // y is dropped
  struct Case {
    const char* name;
    Fix64 rad;
    Fix64Vec3 expected;
  };
  const Case cases[] = {
      {"just below +10 degrees", limit - Fix64::Epsilon, Fix64Vec3(Fix64::One, Fix64::Zero, limit - Fix64::Epsilon)},
      {"just above -10 degrees", -limit + Fix64::Epsilon,
       Fix64Vec3(Fix64::One, Fix64::Zero, -limit + Fix64::Epsilon)},
      {"+10 degrees", limit, Fix64Vec3(Fix64::Cos(limit), Fix64::Zero, Fix64::Sin(limit))},
      {"-10 degrees", -limit, Fix64Vec3(Fix64::Cos(-limit), Fix64::Zero, Fix64::Sin(-limit))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AngPowRandBreakModifier::QuickYRotate(v, c.rad), c.expected);
  }
  // The two forms differ at the switch: the small-angle form does not keep
  // the length.
  EXPECT_NE(Fix64::Cos(limit), Fix64::One);
  const Fix64Vec3 turned = AngPowRandBreakModifier::QuickYRotate(F3(2, 0, -1), Fix64(0.05f));
  EXPECT_EQ(turned, Fix64Vec3(Fix64(2) + Fix64(0.05f), Fix64::Zero, Fix64(-1) + Fix64(0.05f) * Fix64(2)));
}

TEST(AngPowRandBreakModifierTest, CopiesIntoAnotherEngine) {
  BreakTable table;
  table.modifier.SetRandomSeeds(7);
  table.modifier.SetAngRangDeg(Fix64(3));
  table.modifier.SetPowRangPrec(Fix64(10));
  table.modifier.SetEnabled(false);
  PoolEngine mirror;
  std::unique_ptr<IPoolFakeBreaker> clone = table.modifier.CloneFakeBreak(&mirror);
  auto* copy = dynamic_cast<AngPowRandBreakModifier*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Engine(), &mirror);
  EXPECT_FALSE(copy->Enabled());
  EXPECT_EQ(copy->RandomSeeds(), 7);
  EXPECT_EQ(copy->AngRangDeg(), Fix64(3));
  EXPECT_EQ(copy->PowRangPrec(), Fix64(10));
  EXPECT_EQ(copy->GenerateType(), PowerType::RandomAngle);
  ASSERT_TRUE(copy->AfterActions());

  AngPowRandBreakModifier other;
  other.SetRandomSeeds(3);
  EXPECT_TRUE(copy->TryCloneFrom(copy));
  EXPECT_EQ(copy->RandomSeeds(), 7);
  EXPECT_TRUE(copy->TryCloneFrom(&other));
  EXPECT_EQ(copy->RandomSeeds(), 3);
  EXPECT_TRUE(copy->Enabled());
  EXPECT_EQ(copy->GenerateType(), PowerType::Ancient);
  EXPECT_EQ(copy->Engine(), &mirror);
  EXPECT_FALSE(copy->TryCloneFrom(nullptr));
}

}  // namespace
