// The generator's choice of the current aim line, its bank of lines, the
// release of replaced and remaining lines, and the line base's impulse
// setters.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64Vec3.h"
#include "simulator/aimlines/AimLine.h"
#include "simulator/aimlines/AimLineDefault.h"
#include "simulator/aimlines/AimLineGenerator.h"
#include "simulator/aimlines/AimLineMgr.h"
#include "simulator/aimlines/AimLineSimpleAntagonize.h"
#include "simulator/aimlines/AimLineSuper.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::AimLines::AimInfo;
using Orvane::PoolPhysics::AimLines::AimLine;
using Orvane::PoolPhysics::AimLines::AimLineDefault;
using Orvane::PoolPhysics::AimLines::AimLineGenerator;
using Orvane::PoolPhysics::AimLines::AimLineMgr;
using Orvane::PoolPhysics::AimLines::AimLineSimpleAntagonize;
using Orvane::PoolPhysics::AimLines::AimLineSuper;
using AimType = AimLine::AimType;

// The cast checks nothing, which lets the tables hold plain ints, among them 7 and -1, which match
// none of the kinds.
AimType Kind(int value) { return static_cast<AimType>(value); }

// A generator made with its scene data and started, as the scene starts it.
std::unique_ptr<AimLineGenerator> Started(AimType type, bool colliding, bool reflect) {
  auto generator = std::make_unique<AimLineGenerator>(type, colliding, reflect);
  // No scene runs in these plain tests, so the first selection is made by hand. Without this call
  // the generator would still have no current line and an empty bank.
  generator->UpdateAimLineByType();
  return generator;
}

TEST(AimLineGenerator, StartsWithoutALine) {
  AimLineGenerator generator;
  EXPECT_EQ(generator.Type(), AimType::Real);
  EXPECT_EQ(generator.CurrentAimLine(), nullptr);
  EXPECT_FALSE(generator.ShowRealCueBallColliding());
  EXPECT_FALSE(generator.ShowRealCueBallReflect());
  // The requested type is already Real, yet the answer is false: the fit is judged by the line in
  // use, and there is none before the first selection.
  EXPECT_FALSE(generator.IsTypeAimFit(AimType::Real));
  EXPECT_EQ(generator.BankCount(), 0);
}

TEST(AimLineGenerator, SelectsTheLineOfTheRequestedKindAndFlags) {
  struct Case {
    const char* name;
    int type;
    bool colliding;
    bool reflect;
    AimType current;       // the kind of the current line
    int bankKey;           // the key it is kept under
    bool reflectBall;      // its skill flags, when it is the Real line
    bool reflectCushion;
  };
  // A set flag turns the kinds 1 and 3 into the Real line, kept under key 0, while Super stays
  // Super. With no flag set the key is the requested value itself: 7 gives a Real line banked
  // under 7. With both flags set, -1 gives a Real line under 0, since the flags choose the Real
  // key before the odd value matters.
  const Case cases[] = {
      {"super, flags clear", 4, false, false, AimType::Super, 4, false, false},
      {"super ignores the flags", 4, true, true, AimType::Super, 4, false, false},
      {"real, flags clear", 0, false, false, AimType::Real, 0, false, false},
      {"real takes colliding", 0, true, false, AimType::Real, 0, true, false},
      {"real takes reflect", 0, false, true, AimType::Real, 0, false, true},
      {"simple", 1, false, false, AimType::AntagonizedSimple, 1, false, false},
      {"node function", 2, false, false, AimType::AntagonizedSimpleNodeFunc, 2, false, false},
      {"minimum length", 3, false, false, AimType::SimpleAntagonizeWithMinLength, 3, false, false},
      {"simple with colliding is real", 1, true, false, AimType::Real, 0, true, false},
      {"minimum length with reflect is real", 3, false, true, AimType::Real, 0, false, true},
      {"value outside the kinds is real", 7, false, false, AimType::Real, 7, false, false},
      {"negative value with both flags is real", -1, true, true, AimType::Real, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh generator, so a bank count of 1 also shows that one selection makes
    // one line and no spare.
    auto generator = Started(Kind(c.type), c.colliding, c.reflect);
    AimLine* line = generator->CurrentAimLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GenerateType(), c.current);
    EXPECT_TRUE(generator->IsTypeAimFit(c.current));
    EXPECT_EQ(generator->BankedLine(Kind(c.bankKey)), line);
    EXPECT_EQ(generator->BankCount(), 1);
    // The request is kept as given even when another kind is in use: type 1 with colliding still
    // answers 1 here while the current line is Real.
    EXPECT_EQ(generator->Type(), Kind(c.type));
    // Only the Real line carries skill flags. For the other kinds the cast gives null and the last
    // two columns of the row go unread.
    if (auto* real = dynamic_cast<AimLineDefault*>(line)) {
      EXPECT_EQ(real->Skill_RealReflectBall(), c.reflectBall);
      EXPECT_EQ(real->Skill_RealReflectCushion(), c.reflectCushion);
    }
  }
}

TEST(AimLineGenerator, ClearingTheFlagsCopiesThemToTheRealLineBeforeLeavingIt) {
  // The simple kind is requested, but both flags are set, so the current line is the Real one. The
  // request is remembered and decides again once the flags are clear.
  auto generator = Started(AimType::AntagonizedSimple, true, true);
  auto* real = dynamic_cast<AimLineDefault*>(generator->CurrentAimLine());
  ASSERT_NE(real, nullptr);
  generator->SetShowRealCueBallColliding(false);
  // One flag still set: the Real line stays, with the new flags.
  EXPECT_EQ(generator->CurrentAimLine(), real);
  EXPECT_FALSE(real->Skill_RealReflectBall());
  EXPECT_TRUE(real->Skill_RealReflectCushion());
  // This clears the last flag, so the selection moves back to the simple line. The flag has to
  // reach the Real line before that move; copied afterwards, it would miss the Real line, which
  // would sit in the bank with its reflect skill still on.
  generator->SetShowRealCueBallReflect(false);
  EXPECT_FALSE(real->Skill_RealReflectCushion());
  ASSERT_NE(generator->CurrentAimLine(), nullptr);
  EXPECT_EQ(generator->CurrentAimLine()->GenerateType(), AimType::AntagonizedSimple);
  // Both lines stay in the bank, each made once.
  EXPECT_EQ(generator->BankCount(), 2);
  // Setting a flag again must find the same Real object in the bank, not make a new one. The
  // pointer comparison and the unchanged count of 2 show it.
  generator->SetShowRealCueBallColliding(true);
  EXPECT_EQ(generator->CurrentAimLine(), real);
  EXPECT_TRUE(real->Skill_RealReflectBall());
  EXPECT_EQ(generator->BankCount(), 2);
}

TEST(AimLineGenerator, SuperRequestedKeepsItsLineWhateverTheFlags) {
  auto generator = Started(AimType::Real, false, false);
  // Setting the type selects at once, with no further call to UpdateAimLineByType.
  generator->SetType(AimType::Super);
  AimLine* super = generator->CurrentAimLine();
  ASSERT_NE(super, nullptr);
  EXPECT_EQ(super->GenerateType(), AimType::Super);
  // These flags are set while Super is in use, so no Real line is current to receive them. The
  // checks at the end show that they are remembered and handed over when Real is selected.
  generator->SetShowRealCueBallColliding(true);
  generator->SetShowRealCueBallReflect(true);
  EXPECT_EQ(generator->CurrentAimLine(), super);
  EXPECT_TRUE(generator->IsTypeAimFit(AimType::Super));
  EXPECT_FALSE(generator->IsTypeAimFit(AimType::Real));
  // Back to Real: the banked Real line, with the flags.
  generator->SetType(AimType::Real);
  auto* real = dynamic_cast<AimLineDefault*>(generator->CurrentAimLine());
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(real, generator->BankedLine(AimType::Real));
  EXPECT_TRUE(real->Skill_RealReflectBall());
  EXPECT_TRUE(real->Skill_RealReflectCushion());
}

TEST(AimLineGenerator, SettingTheCurrentLineKeepsReplacesOrAddsItInTheBank) {
  auto generator = Started(AimType::AntagonizedSimple, false, false);
  // A second owner keeps this line alive after the generator replaces it. Its state can then still
  // be read, which is how the release is seen below.
  std::shared_ptr<AimLine> banked = generator->CurrentAimLine()->shared_from_this();

  // Null is ignored.
  generator->SetCurrentAimLine(nullptr);
  EXPECT_EQ(generator->CurrentAimLine(), banked.get());

  // The same line: nothing more; it is not released.
  generator->SetCurrentAimLine(banked);
  EXPECT_EQ(generator->BankedLine(AimType::AntagonizedSimple), banked.get());
  // Release drops the answer of a simple line, so a non-null info here means the line was left
  // alone. Setting a line over itself must not release it, or the generator would go on with a
  // dead line.
  EXPECT_NE(banked->GetAimInfo(), nullptr);

  // Another line of the kind replaces it, and the old one is released.
  auto other = std::make_shared<AimLineSimpleAntagonize>();
  generator->SetCurrentAimLine(other);
  EXPECT_EQ(generator->CurrentAimLine(), other.get());
  EXPECT_EQ(generator->BankedLine(AimType::AntagonizedSimple), other.get());
  // Release is seen from outside as a null info. The new line must still have its own, so only the
  // replaced one was released.
  EXPECT_EQ(banked->GetAimInfo(), nullptr);
  EXPECT_NE(other->GetAimInfo(), nullptr);

  // A line of a kind the bank lacks is added; Type follows without a new
  // selection.
  auto super = std::make_shared<AimLineSuper>();
  generator->SetCurrentAimLine(super);
  EXPECT_EQ(generator->Type(), AimType::Super);
  EXPECT_EQ(generator->CurrentAimLine(), super.get());
  EXPECT_EQ(generator->BankedLine(AimType::Super), super.get());
  // The bank holds the second simple line and the Super line. The first simple line was replaced
  // under its key, so it does not count.
  EXPECT_EQ(generator->BankCount(), 2);
}

TEST(AimLineGenerator, ReleasesEveryLineWhenItGoes) {
  auto generator = Started(AimType::AntagonizedSimple, false, false);
  // Held here so that it outlives the generator. The simple line is the one to watch: a Super line
  // keeps its info through Release, so it could not show that it was released.
  std::shared_ptr<AimLine> cast = generator->CurrentAimLine()->shared_from_this();
  generator->SetType(AimType::Super);
  EXPECT_EQ(generator->BankCount(), 2);
  generator.reset();
  // The cast line was released: its answer is gone.
  EXPECT_EQ(cast->GetAimInfo(), nullptr);
}

// ---- the line base ----------------------------------------------------------------------

class CountingLine : public AimLine {
 public:
  float MaxLength() const override { return 1.0f; }
  void SetMaxLength(float) override {}
  AimType GenerateType() const override { return AimType::Super; }
  std::shared_ptr<AimInfo> GetAimInfo() override { return nullptr; }
  void Release() override {}
  void Update() override {
    // Update records the impulses as they stand at the moment of the call. A setter that updated
    // before storing would therefore leave the old values in the list.
    ++updates;
    seen.push_back({linearImpulse, angularImpulse});
  }
  int updates = 0;
  std::vector<std::pair<Fix64Vec3, Fix64Vec3>> seen;
};

TEST(AimLine, EachImpulseSetterStoresThenUpdatesOnce) {
  CountingLine line;
  // A new line has a unit linear impulse along x rather than zero, so the first recorded pair
  // below differs from the start only through the setter.
  EXPECT_EQ(line.LinearImpulse(), Fix64Vec3::UnitX);
  EXPECT_EQ(line.AngularImpulse(), Fix64Vec3::Zeros);
  EXPECT_TRUE(line.Active());
  const Fix64Vec3 a(Fix64(3), Fix64::Zero, Fix64(4));
  const Fix64Vec3 b(Fix64::Zero, Fix64(2), Fix64::Zero);
  line.SetLinearImpulse(a);
  line.SetAngularImpulse(b);
  // Both values change in one call with a single update. Two updates would make the count 4 and
  // would let a line work with a mixed pair, one new value beside one old.
  line.SetImpulse(b, a);
  ASSERT_EQ(line.updates, 3);
  EXPECT_EQ(line.seen[0], std::make_pair(a, Fix64Vec3::Zeros));
  EXPECT_EQ(line.seen[1], std::make_pair(a, b));
  EXPECT_EQ(line.seen[2], std::make_pair(b, a));
  line.SetActive(false);
  EXPECT_FALSE(line.Active());
  // Switching the line off does not run an update, so the count stays at the three setter calls.
  EXPECT_EQ(line.updates, 3);
}

TEST(AimLineMgr, WithoutARuntimeAnswersItsOwnEmptyInfo) {
  AimLineMgr mgr;
  AimInfo& before = mgr.CurrentAimInfo();
  AimInfo& answer = mgr.GetAim(Fix64Vec3::UnitZ, Fix64Vec3::Zeros);
  // Addresses are compared, not contents: without a runtime the query hands back the manager's own
  // info object, the same one as before the call.
  EXPECT_EQ(&answer, &before);
  EXPECT_EQ(answer.Traces().size(), 0u);
  // The list of traces is empty, yet index 0 may be read and gives a trace without points.
  EXPECT_EQ(answer[0].Count(), 0);
}

TEST(SuperAndRealLines, KeepTheirSettings) {
  AimLineSuper super;
  EXPECT_EQ(super.GenerateType(), AimType::Super);
  EXPECT_FLOAT_EQ(super.MaxLength(), 1.0f);
  EXPECT_FLOAT_EQ(super.AdditionLength(), 50.0f);
  EXPECT_EQ(super.CueBallId(), 0);
  ASSERT_NE(super.GetAimInfo(), nullptr);
  // Without a simulator the update changes nothing.
  super.GetAimInfo()->GetTrace(0).Add({1, 2, 3});
  super.SetImpulse(Fix64Vec3::UnitZ, Fix64Vec3::Zeros);
  EXPECT_EQ(super.GetAimInfo()->GetTrace(0).Count(), 1);
  EXPECT_EQ(AimLineSuper::GetMirror(), nullptr);
  super.Release();
  // Unlike the simple line, whose info is null after Release, the Super line keeps its info.
  EXPECT_NE(super.GetAimInfo(), nullptr);

  AimLineDefault real;
  EXPECT_EQ(real.GenerateType(), AimType::Real);
  EXPECT_FLOAT_EQ(real.MaxLength(), 1.0f);
  EXPECT_FALSE(real.Skill_RealReflectBall());
  EXPECT_FALSE(real.Skill_RealReflectCushion());
  EXPECT_EQ(real.CueBallId(), 0);
  EXPECT_EQ(AimLineDefault::GetMirror(), nullptr);
}

// ---- in a scene ------------------------------------------------------------------------------

class GeneratorInScene : public EngineTest::RuntimeFixture {};

TEST_F(GeneratorInScene, SelectsAtSceneStartAndReleasesItsLinesWithTheScene) {
  Engine::SceneManager::RegisterScene("Aim", [](Engine::Scene&) {
    Engine::SceneObject::Create("AimLineGenerator")
        ->AddComponent<AimLineGenerator>(AimType::AntagonizedSimple, true, false);
  });
  Engine::SceneManager::LoadScene("Aim");
  AimLineGenerator* generator = AimLineGenerator::Instance();
  ASSERT_NE(generator, nullptr);
  // The generator can be found as soon as the scene is loaded, but its line is looked for only
  // after a frame, because the selection is made when the component starts.
  Frame();
  auto* real = dynamic_cast<AimLineDefault*>(generator->CurrentAimLine());
  ASSERT_NE(real, nullptr);
  EXPECT_TRUE(real->Skill_RealReflectBall());
  EXPECT_FALSE(real->Skill_RealReflectCushion());

  // The reflect flag was never set, so clearing this one leaves no flag and the requested simple
  // line comes into use. That line is then held by the test, to be read after the scene is gone.
  generator->SetShowRealCueBallColliding(false);
  std::shared_ptr<AimLine> cast = generator->CurrentAimLine()->shared_from_this();
  ASSERT_EQ(cast->GenerateType(), AimType::AntagonizedSimple);
  ASSERT_NE(cast->GetAimInfo(), nullptr);

  Engine::SceneManager::RegisterScene("Next", [](Engine::Scene&) {});
  // Loading a scene without a generator takes the old one away. After one more frame its line must
  // be released and the static instance must be null again.
  Engine::SceneManager::LoadScene("Next");
  Frame();
  EXPECT_EQ(cast->GetAimInfo(), nullptr);
  EXPECT_TRUE(AimLineGenerator::IsNull());
}

}  // namespace
