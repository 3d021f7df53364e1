// The shot search's data types: the verdict flags and their names, a
// candidate's defaults, text and strike, the aim window of a pocket target,
// and the pocket-target component with its registry.

#include <gtest/gtest.h>

#include <string>

#include "AiTestTable.h"
#include "engine/SceneObject.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/PhysicsConstants.h"
#include "rules/ai/AimTargetXZ.h"
#include "rules/ai/PoolAIPocketTarget.h"
#include "rules/ai/ShotType.h"
#include "rules/ai/StrikeUnit.h"

namespace {

using namespace AiTest;
using Orvane::AI::AimTargetXZ;
using Orvane::AI::PoolAIPocketTarget;
using Orvane::AI::ShotType;
using Orvane::AI::ShotTypeNames;
using Orvane::AI::StrikeUnit;
using Orvane::PoolPhysics::CueStriker;
using Orvane::PoolPhysics::PhysicsConstants;

// Names are joined by ", " in the order of the flags' values, not the order they are combined in:
// Kiss | Bank | Kick comes out as Bank, Kick, Kiss. Undefine leads in each row, even where only
// other flags were set.
TEST(ShotTypeTest, NamesEveryFlagHeldInAscendingOrderUndefineFirst) {
  struct Row {
    ShotType value;
    const char* names;
  };
  const Row rows[] = {
      {ShotType::Undefine, "Undefine"},
      {ShotType::Failure, "Undefine, Failure"},
      {ShotType::Success | ShotType::Direct, "Undefine, Success, Direct"},
      {ShotType::Failure | ShotType::Direct, "Undefine, Failure, Direct"},
      {ShotType::Kiss | ShotType::Bank | ShotType::Kick, "Undefine, Bank, Kick, Kiss"},
  };
  for (const Row& r : rows) EXPECT_EQ(ShotTypeNames(r.value), r.names);
}

// A fresh candidate must read as a failure on its own, so code that forgets to fill one in cannot
// pass it off as a shot. Score and both target indices start at -1 because 0 is a usable index, as
// the pocket tests below show with pockets[0].
TEST(StrikeUnitTest, ANewCandidateIsAFailureWithFullPowerAtEighty) {
  const StrikeUnit unit;
  EXPECT_EQ(unit.Score, -1);
  EXPECT_EQ(unit.shotType, ShotType::Failure);
  EXPECT_FALSE(unit.IsSuccess());
  EXPECT_EQ(unit.targetBall, -1);
  EXPECT_EQ(unit.targetPocket, -1);
  EXPECT_EQ(unit.cueBallPos, Fix64Vec3::Zeros);
  EXPECT_EQ(unit.directShotHitPos, Fix64Vec3::Zeros);
  EXPECT_EQ(unit.siding.x.RawValue(), 0);
  EXPECT_EQ(unit.powerPerc, Fix64::One);
  EXPECT_EQ(unit.power, Fix64(80));
}

TEST(StrikeUnitTest, TextNamesTheFlagsTheTargetsAndTheContactPoint) {
  StrikeUnit unit;
  unit.shotType = ShotType::Success | ShotType::Direct;
  unit.targetBall = 3;
  unit.targetPocket = 5;
  // Coordinates are printed with at most one decimal and no trailing zeros, so 1.24 becomes 1.2
  // and -3.96 rounds to -4.
  unit.directShotHitPos = Fix64Vec3(1.24f, 0.0f, -3.96f);
  EXPECT_EQ(unit.ToString(),
            "[StrikeUnit] shotType = Undefine, Success, Direct\nTarget Ball = 3, Target Pocket = 5\n"
            "Direct Shot Hit Pos = (1.2, 0, -4)");
  // The argument replaces both line breaks, the one after the flags and the one after the targets;
  // the rest of the text stays the same.
  EXPECT_EQ(unit.ToString(" | "),
            "[StrikeUnit] shotType = Undefine, Success, Direct | Target Ball = 3, Target Pocket = 5 | "
            "Direct Shot Hit Pos = (1.2, 0, -4)");
}

TEST(StrikeUnitTest, TheStrikeAimsFromTheCueBallAtTheContactPointWithTheStrikersImpulse) {
  StrikeUnit unit;
  unit.cueBallPos = At(1.0f, -9.0f);
  unit.directShotHitPos = At(4.0f, -5.0f);  // 3-4-5: the unit aim is (0.6, 0, 0.8)
  unit.power = Fix64(50);
  unit.powerPerc = Fix64(0.5f);
  Fix64Vec3 cue;
  Engine::Vector3 aim;
  // The output variables start at values the call must overwrite: siding, depressed and timing
  // hold 1 and have to come back as 0. Had they started at 0, an output left unwritten would go
  // unnoticed.
  Engine::Vector2 siding(1.0f, 1.0f);
  float depressed = 1.0f;
  float power = 0.0f;
  float timing = 1.0f;
  Orvane::PoolPhysics::Fix64PhysImpulse impulse;
  EXPECT_TRUE(unit.ToStrikeAction(cue, aim, siding, depressed, power, timing, impulse));
  EXPECT_EQ(cue, unit.cueBallPos);
  // The same fixed-point steps are repeated here so that x and z can be compared exactly after the
  // cast to float. The check against 0.6 needs a tolerance, since 0.6 has no exact binary form.
  const Fix64Vec3 direction = (unit.directShotHitPos - unit.cueBallPos).Normalize();
  EXPECT_EQ(aim.x, static_cast<float>(direction.x));
  EXPECT_EQ(aim.z, static_cast<float>(direction.z));
  EXPECT_NEAR(aim.x, 0.6f, 1e-6f);
  EXPECT_EQ(siding.x, 0.0f);
  EXPECT_EQ(siding.y, 0.0f);
  EXPECT_EQ(depressed, 0.0f);
  // The power handed out is the fraction powerPerc, 0.5, while the impulse below is built from the
  // absolute power of 50. Mixing up the two would change the strike a hundredfold.
  EXPECT_EQ(power, 0.5f);
  EXPECT_EQ(timing, 0.0f);
  // The expected impulse has no cue elevation and no side spin. ToStrikeAction and
  // ToFix64PhysImpulse must both equal it exactly, so the two ways to a strike cannot drift apart.
  const auto expected = CueStriker::GetImpulse(Fix64(50), direction, Fix64::Zero, FixedMath::Fix64Vec2::Zeros,
                                               PhysicsConstants::DEFAULT_RADIUS);
  EXPECT_EQ(impulse, expected);
  EXPECT_EQ(unit.ToFix64PhysImpulse(), expected);
}

// The window runs along the surface, one error to either side of the target: L = target - surface
// * error and R = target + surface * error. With the target at x = 1, an error of 2 and the
// surface along x, that gives -1 and 3.
TEST(AimTargetXZTest, ErrorNeverBelowZeroAndTheFaceGivesTheWindow) {
  AimTargetXZ aim;
  aim.SetError(Fix64(-2));
  EXPECT_EQ(aim.Error(), Fix64::Zero);
  aim.SetError(Fix64(2));
  EXPECT_EQ(aim.Error(), Fix64(2));
  aim.target = At(1.0f, 1.0f);

  // A face along z (x zero): face (0, 0, 1), surface (1, 0, 0); y is dropped.
  aim.SetFace(Fix64Vec3(Fix64::Zero, Fix64(7), Fix64(3)));
  EXPECT_EQ(aim.Face(), Fix64Vec3::UnitZ);
  EXPECT_EQ(aim.Surface(), Fix64Vec3::UnitX);
  EXPECT_EQ(aim.PointL(), At(-1.0f, 1.0f));
  EXPECT_EQ(aim.PointR(), At(3.0f, 1.0f));

  // Along x: the surface is (0, 0, -1).
  aim.SetFace(Fix64Vec3(Fix64(4), Fix64::Zero, Fix64::Zero));
  EXPECT_EQ(aim.Face(), Fix64Vec3::UnitX);
  // The surface is the face turned by a quarter in the xz plane, (x, z) to (z, -x): face (0, 1)
  // gives (1, 0) above, and face (1, 0) gives (0, -1) here.
  EXPECT_EQ(aim.Surface(), Fix64Vec3(Fix64::Zero, Fix64::Zero, -Fix64::One));

  // x and z both zero clears face and surface, whatever y is.
  aim.SetFace(Fix64Vec3(Fix64::Zero, Fix64(5), Fix64::Zero));
  EXPECT_EQ(aim.Face(), Fix64Vec3::Zeros);
  EXPECT_EQ(aim.Surface(), Fix64Vec3::Zeros);
  // The error is still 2 at this point, but with a zero surface the window shrinks to the target
  // itself.
  EXPECT_EQ(aim.PointL(), aim.target);
}

class PocketTargetScene : public AiTable {};

TEST_F(PocketTargetScene, MadeOnAPocketItTakesItAndRegistersWhileEnabled) {
  Orvane::PoolPhysics::Pocket* pocket = table->Table().pockets[1];
  // The registry is static and outlives a single test, so a target left over from an earlier test
  // would show up here and spoil the counts below.
  ASSERT_EQ(PoolAIPocketTarget::RegisteredCount(), 0u);
  auto* target = pocket->GetSceneObject()->AddComponent<PoolAIPocketTarget>();
  EXPECT_EQ(target->Parent(), pocket);
  EXPECT_EQ(target->AimTarget().target, pocket->Position());
  // The allowed error is half the pocket's radius; the 0.55 in the text further down corresponds
  // to a radius of about 1.1.
  EXPECT_EQ(target->AimTarget().Error(), pocket->Radius() / Fix64(2));
  EXPECT_TRUE(target->WithDirection());
  EXPECT_EQ(target->AimTarget().Face(), Fix64Vec3::UnitX);
  EXPECT_TRUE(target->Features().empty());

  PoolAIPocketTarget* found = nullptr;
  ASSERT_TRUE(PoolAIPocketTarget::TryGetTarget(pocket, found));
  EXPECT_EQ(found, target);
  EXPECT_FALSE(PoolAIPocketTarget::TryGetTarget(table->Table().pockets[0], found));
  // A null pocket is a plain miss that returns false, so callers need no check of their own before
  // the lookup.
  EXPECT_FALSE(PoolAIPocketTarget::TryGetTarget(nullptr, found));

  // Switching the direction off clears the face, and the text then reports NoDirect. Switching it
  // on again works the face out anew, without the pocket being set a second time.
  target->SetWithDirection(false);
  EXPECT_EQ(target->AimTarget().Face(), Fix64Vec3::Zeros);
  EXPECT_NE(target->ToString().find("[Pocket Terrain] Parent = "), std::string::npos);
  EXPECT_NE(target->ToString().find(", Type = NoDirect, Aim Target = (10.2, 0, 0), ErrorRange = 0.55"),
            std::string::npos)
      << target->ToString();
  target->SetWithDirection(true);
  EXPECT_NE(target->ToString().find(", Face = (1, 0, 0)"), std::string::npos);

  // Another pocket moves the registration; disabling and releasing drop it.
  target->SetParent(table->Table().pockets[2]);
  // The pocket is the registry's key, so a change of parent has to drop the old entry as well as
  // add the new one; otherwise one target would answer for two pockets.
  EXPECT_FALSE(PoolAIPocketTarget::TryGetTarget(pocket, found));
  EXPECT_TRUE(PoolAIPocketTarget::TryGetTarget(table->Table().pockets[2], found));
  target->SetEnabled(false);
  EXPECT_EQ(PoolAIPocketTarget::RegisteredCount(), 0u);
  // Disabling only takes the target out of the registry. It can register again here without
  // another SetParent, whereas Release also clears the parent.
  target->SetEnabled(true);
  EXPECT_EQ(PoolAIPocketTarget::RegisteredCount(), 1u);
  target->Release();
  EXPECT_EQ(target->Parent(), nullptr);
  EXPECT_EQ(PoolAIPocketTarget::RegisteredCount(), 0u);
}

TEST_F(PocketTargetScene, TheRegistryForgetsATargetWhoseObjectIsDestroyed) {
  Orvane::PoolPhysics::Pocket* pocket = table->Table().pockets[4];
  pocket->GetSceneObject()->AddComponent<PoolAIPocketTarget>();
  ASSERT_EQ(PoolAIPocketTarget::RegisteredCount(), 1u);
  // Destroying the scene has to unregister the component, or the static registry would hold a
  // pointer to freed memory. The local pocket pointer dangles from here on, so only the count is
  // checked.
  table.reset();  // the scene goes with its runtime
  EXPECT_EQ(PoolAIPocketTarget::RegisteredCount(), 0u);
}

}  // namespace
