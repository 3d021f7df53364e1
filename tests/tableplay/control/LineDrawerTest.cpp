// The aim line on the standard table with a full rack: the four line
// renderers laid from the prediction's traces (a pot, a cushion-first shot,
// an illegal first ball), the ghost ring, power 0 drawn as half power, the
// clamp that keeps a path on the table, the redraw request of the cue state
// and the developer switch that keeps the lines through a strike.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/LineRenderer.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/CueStriker.h"
#include "tableplay/control/ControlScene.h"
#include "tableplay/control/DebugController.h"
#include "tableplay/control/LineDrawer.h"
#include "tableplay/match/InGameDriverStandIn.h"

namespace ControlTest {
namespace {

using Engine::Color;
using Engine::LineRenderer;
using Engine::Vector3;
using FixedMath::Fix64Vec3;
using Orvane::PoolControl::DebugController;
using Orvane::PoolControl::LineDrawer;
using Orvane::PoolPhysics::Fix64PhysImpulse;

// The tests place balls, let the physics predict a strike and compare the drawer's line renderers
// with the prediction's traces. Trace 0 is the cue ball's way to the first contact, trace 1 the
// object ball's and trace 2 the cue ball's after the contact. The fixture's Draw keeps copies of
// these traces before it draws, and ExpectPath and ExpectRing measure the lines against them.
// Later tests go through the cue state and the frame loop, where order matters, and the last two
// check the colour table and the clamp without a scene. Drawn points lie kLift above their trace.
constexpr float kLift = 0.01f;

void ExpectColor(Color actual, Color expected) {
  EXPECT_FLOAT_EQ(actual.r, expected.r);
  EXPECT_FLOAT_EQ(actual.g, expected.g);
  EXPECT_FLOAT_EQ(actual.b, expected.b);
  EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The bounds are inclusive and height plays no part. A coordinate that is not a number fails both
// comparisons, so such a point counts as off the table.
bool OnTable(Vector3 p) { return std::fabs(p.x) <= 11.3f && std::fabs(p.z) <= 19.5f; }

// Looks at the line object's own switch, not at those of its parents.
bool Shown(const LineRenderer* line) { return line->GetSceneObject()->ActiveSelf(); }

// The standard table, the 8-ball rules at the break with the full rack, and
// the controls with the real drawer.
class AimLine : public ControlScene {
 protected:
  void SetUp() override {
    BuildControls();
    BuildTable();
    // The rules come last, since they need the table with its rack; the drawer's four lines are
    // then kept as plain pointers.
    Build8BallRules();
    cueLine = drawer->aimline_cueBall_first.Get();
    ring = drawer->aimline_cueBall_collide.Get();
    afterLine = drawer->aimline_cueBall_second.Get();
    objectLine = drawer->aimline_objBall_first.Get();
  }

  // The cue ball at `from` (the object ball `ball` at `at` when given),
  // aimed along `direction`.
  void Place(Vector3 from, Vector3 direction, int ball = -1, Vector3 at = {}) {
    // The cue ball moves through the cue state, while an object ball is set directly. With the
    // default of -1 the rack stays as it is.
    cue->MoveCueBallAct(from);
    if (ball >= 0) ballsById[static_cast<std::size_t>(ball)]->SetPosition(Fix64Vec3(at.x, at.y, at.z));
    cue->SetAimDirection(direction);
  }

  // The prediction of a strike at `speed` along the aim, kept, then drawn.
  void Draw(float speed) {
    // A central strike with a level cue, so the prediction depends on speed and aim alone.
    const Fix64PhysImpulse impulse = Orvane::PoolPhysics::CueStriker::GetImpulse(
        speed, cue->AimDirection(), 0.0f, Engine::Vector2{0.0f, 0.0f}, 0.5f, cue->GameSetting.sidingMultiplier);
    // This is a reference to the cue state's own prediction, so the points are copied out before
    // the drawer is called with the same impulse.
    auto& info = cue->GetAimInfo(impulse.LinearImpulse, impulse.AngularImpulse);
    for (int t = 0; t < 3; ++t) traces[t] = info[t].Points();
    // Null when the path meets no ball first, as with a cushion.
    aimed = dynamic_cast<Orvane::PoolPhysics::Ball*>(info.AimedObject());
    drawer->DrawPhysicsAimLine(impulse.LinearImpulse, impulse.AngularImpulse);
  }

  // A path line: one position per trace point, width 1, the colour, flat on
  // its object; a point on the table drawn lifted, one off the table pulled
  // back onto it toward the point before.
  void ExpectPath(const LineRenderer* line, const std::vector<Vector3>& trace, Color color) {
    // The assertions in this helper end the helper and not the calling test, and they guard the
    // indexing below.
    ASSERT_TRUE(Shown(line));
    ASSERT_EQ(line->PositionCount(), trace.size());
    EXPECT_FLOAT_EQ(line->StartWidth(), 1.0f);
    EXPECT_FLOAT_EQ(line->EndWidth(), 1.0f);
    ExpectColor(line->StartColor(), color);
    ExpectColor(line->EndColor(), color);
    EXPECT_EQ(line->GetAlignment(), LineRenderer::Alignment::TransformZ);
    EXPECT_EQ(line->GetTextureMode(), LineRenderer::TextureMode::Tile);
    // A line aligned to its object's z axis faces along that axis; the turn of 90 degrees about x
    // lays it flat on the cloth.
    ExpectNear(line->GetSceneObject()->GetTransform().LocalEulerAngles(), {90.0f, 0.0f, 0.0f}, 1e-3f);
    for (std::size_t i = 0; i < trace.size(); ++i) {
      SCOPED_TRACE(i);
      const Vector3 drawn = line->GetPosition(i);
      EXPECT_TRUE(OnTable(drawn));
      if (OnTable(trace[i])) {
        if (line == cueLine) continue;  // its rise: see CueLineRisesFromTheCueBall...
        ExpectNear(drawn, trace[i] + Vector3(0.0f, kLift, 0.0f));
      } else {
        ASSERT_GT(i, 0u);
        // The clamp works from the previous drawn point, which may itself have been pulled back,
        // so the direction is measured from there and not from the trace.
        const Vector3 before = line->GetPosition(i - 1);
        const Vector3 along = (trace[i] - before).Normalized();
        // A cosine above 0.999 allows about 2.5 degrees, which leaves room for the small lift of
        // the drawn points.
        EXPECT_GT(Vector3::Dot((drawn - before).Normalized(), along), 0.999f) << "pulled back along the segment";
      }
    }
  }

  // The ring: 21 positions at 0.4 round the end of trace 0, lifted, the last
  // on the first, width 0.2, a loop, additive.
  void ExpectRing(Color color) {
    ASSERT_TRUE(Shown(ring));
    ASSERT_EQ(ring->PositionCount(), 21u);
    EXPECT_TRUE(ring->Loop());
    EXPECT_FLOAT_EQ(ring->StartWidth(), 0.2f);
    EXPECT_FLOAT_EQ(ring->EndWidth(), 0.2f);
    EXPECT_EQ(ring->GetMaterial().blend, Engine::BlendMode::Additive);
    ExpectColor(ring->StartColor(), color);
    // Trace 0 ends where the cue ball's centre stands at the contact, so the ring marks the ball's
    // place at that moment.
    const Vector3 centre = traces[0].back() + Vector3(0.0f, kLift, 0.0f);
    for (std::size_t i = 0; i < 21; ++i) {
      const Vector3 offset = ring->GetPosition(i) - centre;
      EXPECT_NEAR(offset.y, 0.0f, 1e-6f);
      EXPECT_NEAR(offset.Magnitude(), 0.4f, 1e-5f);
    }
    // The ring starts at +z and takes 20 steps of 18 degrees. Five steps make 90 degrees and reach
    // +x, and the twentieth closes the circle.
    ExpectNear(ring->GetPosition(0), centre + Vector3(0.0f, 0.0f, 0.4f));
    ExpectNear(ring->GetPosition(20), ring->GetPosition(0), 1e-6f);
    ExpectNear(ring->GetPosition(5), centre + Vector3(0.4f, 0.0f, 0.0f));  // a quarter turn toward +x
  }

  LineRenderer* cueLine = nullptr;
  LineRenderer* ring = nullptr;
  LineRenderer* afterLine = nullptr;
  LineRenderer* objectLine = nullptr;
  // Filled by Draw and read by the helpers, so Draw has to run before ExpectPath or ExpectRing.
  std::vector<Vector3> traces[3];
  Orvane::PoolPhysics::Ball* aimed = nullptr;
};

// Uses a second drawer, because the fixture's own may have drawn already. The four lines must
// share one parent and start hidden.
TEST_F(AimLine, ANewDrawerMakesItsFourLinesHiddenUnderOneObject) {
  auto* fresh = Engine::SceneObject::Create("FreshDrawer")->AddComponent<LineDrawer>();
  const LineRenderer* lines[] = {fresh->aimline_cueBall_first.Get(), fresh->aimline_cueBall_second.Get(),
                                 fresh->aimline_objBall_first.Get(), fresh->aimline_cueBall_collide.Get()};
  const char* names[] = {"aimline_cueball_first", "aimline_cueball_second", "aimline_objball_first",
                         "aimline_cueball_collide"};
  const Engine::Transform* root = lines[0]->GetTransform()->Parent();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetSceneObject().Name(), "LineRenderers");
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(lines[i]->GetTransform()->Parent(), root);
    EXPECT_EQ(lines[i]->Name(), names[i]);
    EXPECT_FALSE(Shown(lines[i]));
  }
  EXPECT_FALSE(fresh->IsAimBall());
}

TEST_F(AimLine, APotDrawsAllFourLinesAndKeepsTheDropOnTheTable) {
  // Cue ball, object ball and aim lie on one line along x, which makes the contact a full one.
  Place({-3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 3, {6.0f, 0.0f, 0.0f});  // into the right side pocket
  Draw(50.0f);
  ASSERT_NE(aimed, nullptr);
  ASSERT_EQ(aimed->BallID(), 3);
  ASSERT_GT(traces[1].size(), 1u);
  // Makes sure the trace really leaves the table, so that ExpectPath also checks the pulling back.
  ASSERT_FALSE(OnTable(traces[1].back()));  // the ball drops out of the table
  ExpectPath(cueLine, traces[0], {0.5f, 0.5f, 0.5f, 1.0f});
  ExpectPath(objectLine, traces[1], {0.79f, 0.0f, 0.0f, 1.0f});  // the 3's red
  ExpectPath(afterLine, traces[2], {0.5f, 0.5f, 0.5f, 1.0f});
  ExpectRing(Color::White());
  EXPECT_TRUE(drawer->IsAimBall());
}

TEST_F(AimLine, TheCueLineRisesFromTheCueBallToTheClothOneUnitAway) {
  Place({-3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 3, {6.0f, 0.0f, 0.0f});
  Draw(50.0f);
  ASSERT_GT(traces[0].size(), 3u);
  const Vector3 start = traces[0].front();
  for (std::size_t i = 0; i < traces[0].size(); ++i) {
    SCOPED_TRACE(i);
    const float e = Vector3::Distance(traces[0][i], start);
    // The height falls from 0.51 at the cue ball by half the distance: 0.31 at 0.4 away and 0.01
    // at 1. From there on it stays at the lift, so the two parts meet without a step.
    const float height = e < 1.0f ? 0.51f - 0.5f * e : 0.01f;
    ExpectNear(cueLine->GetPosition(i), {traces[0][i].x, height, traces[0][i].z});
  }
  EXPECT_NEAR(cueLine->GetPosition(0).y, 0.51f, 1e-6f);
}

TEST_F(AimLine, ACushionFirstShotDrawsNoObjectBallLine) {
  Place({-3.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, -0.5f});  // the left rail, away from every ball
  Draw(50.0f);
  // A trace of one point or none has no segment to draw, which is why the object line stays hidden
  // while the ring still marks the cushion contact.
  ASSERT_LE(traces[1].size(), 1u);
  ExpectPath(cueLine, traces[0], {0.5f, 0.5f, 0.5f, 1.0f});
  ExpectRing(Color::White());
  EXPECT_FALSE(Shown(objectLine));
  EXPECT_FALSE(drawer->IsAimBall());
  ASSERT_FALSE(OnTable(traces[2].back()));  // the path runs on far past the table
  ExpectPath(afterLine, traces[2], {0.5f, 0.5f, 0.5f, 1.0f});
}

TEST_F(AimLine, AnIllegalFirstBallIsRedAndNothingIsDrawnAfterTheContact) {
  auto* driver = Engine::SceneObject::Create("Driver")->AddComponent<MatchTest::InGameDriverStandIn>();
  // The driver's helper gives access to the rules, by which the first ball is judged legal or not.
  driver->rulesHelper.eightBall = rules;
  struct Case {
    const char* name;
    Orvane::Rules::PoolRules8Ball::PlayerPhase phase;
    bool legal;
  } cases[] = {
      {"the black at the break", Orvane::Rules::PoolRules8Ball::PlayerPhase::Break, false},
      {"the black at match point", Orvane::Rules::PoolRules8Ball::PlayerPhase::MatchPoint, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same balls and the same aim, so the change of colour and of the hidden
    // lines comes from the player's phase alone.
    rules->SetCurrentPlayerState(c.phase);
    Place({-3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 8, {6.0f, 0.0f, 0.0f});
    Draw(50.0f);
    ASSERT_NE(aimed, nullptr);
    ASSERT_EQ(aimed->BallID(), 8);
    const Color cueColor = c.legal ? Color(0.5f, 0.5f, 0.5f, 1.0f) : Color::Red();
    ExpectColor(cueLine->StartColor(), cueColor);
    ExpectColor(cueLine->EndColor(), cueColor);
    ExpectRing(c.legal ? Color::White() : Color::Red());
    EXPECT_EQ(Shown(objectLine), c.legal);
    EXPECT_EQ(Shown(afterLine), c.legal);
    if (c.legal) ExpectColor(objectLine->StartColor(), {0.5f, 0.5f, 0.5f, 1.0f});  // the black's grey
  }
}

TEST_F(AimLine, NoPowerDrawsTheLinesOfHalfPower) {
  cue->SetAimDirection({0.05f, 0.0f, 1.0f});
  auto drawnAt = [this](float power) {
    cue->SetAimPowerPerc(power);
    // Called without an impulse, the drawer takes the strike from the cue state, including the
    // power just set.
    drawer->DrawPhysicsAimLine();
    std::vector<std::vector<Vector3>> lines;
    for (const LineRenderer* line : {cueLine, ring, objectLine, afterLine}) lines.push_back(line->Positions());
    return lines;
  };
  const auto half = drawnAt(0.5f);
  const auto none = drawnAt(0.0f);
  const auto full = drawnAt(1.0f);
  ASSERT_GT(half[0].size(), 1u);
  EXPECT_EQ(none, half);
  // Full power must differ from half power; otherwise the equality above would hold even if the
  // power had no influence.
  EXPECT_NE(full, half);
}

TEST_F(AimLine, AChangeOfTheCueStateIsDrawnOnTheFrameAfterItsRequest) {
  Place({-3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 3, {6.0f, 0.0f, 0.0f});
  const int requests = drawer->record.Count("needDrawAimLine");
  // In a frame the drawer steps before the cue state asks, so the request stays open until the
  // next frame. The first frame therefore raises it and the second draws and clears it.
  Frame();  // the cue state asks, after the drawer's step
  EXPECT_EQ(drawer->record.Count("needDrawAimLine"), requests + 1);
  EXPECT_TRUE(drawer->NeedDrawAimLine());
  Frame();  // drawn, the request cleared
  EXPECT_FALSE(drawer->NeedDrawAimLine());
  EXPECT_TRUE(Shown(objectLine));
  EXPECT_NEAR(cueLine->GetPosition(0).x, -3.0f, 1e-5f);
}

TEST_F(AimLine, TheDashesRunAlongThePath) {
  Frames(30);
  const float t = Engine::Time::GameTime();
  for (const LineRenderer* line : {cueLine, objectLine, afterLine}) {
    // The texture moves by 0.75 a second against the line's direction: after 2 seconds the offset
    // is -1.5. The check for a time above zero keeps this from passing on a line that stands
    // still.
    EXPECT_FLOAT_EQ(line->GetMaterial().textureOffset.x, -0.75f * t);
    EXPECT_FLOAT_EQ(line->GetMaterial().textureOffset.y, 0.0f);
  }
  EXPECT_GT(t, 0.0f);
}

TEST_F(AimLine, TheDeveloperSwitchKeepsTheLinesThroughAStrike) {
  struct Case {
    const char* name;
    bool keep;
  } cases[] = {{"normal play", false}, {"switch on", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugController::Instance()->SetIsDebugDontHideAimLine(c.keep);
    cue->SetAimDirection({0.1f, 0.0f, 1.0f});
    drawer->DrawPhysicsAimLine();
    // The lines must be visible before the strike, or their absence afterwards would prove
    // nothing.
    ASSERT_TRUE(Shown(cueLine));
    ASSERT_TRUE(Shown(objectLine));
    // Without the needle the strike does not wait for its animation, so three frames are enough
    // for it to take effect.
    cue->SetStrikeNoiseEnabled(false);
    cue->Strike(0.0f, {});
    Frames(3);
    EXPECT_EQ(Shown(cueLine), c.keep);
    EXPECT_EQ(Shown(ring), c.keep);
    EXPECT_EQ(Shown(objectLine), c.keep);
  }
}

// Ball n and ball n + 8 share a colour for n from 1 to 7. The 8 is drawn grey, and the cue ball
// and the ids outside the rack, 16 and -1, come out white.
TEST(LineDrawerColors, EachPairOfBallsSharesOneColour) {
  struct Case {
    int id;
    Color color;
  } cases[] = {
      {1, {0.8f, 0.68f, 0.01f, 1.0f}}, {9, {0.8f, 0.68f, 0.01f, 1.0f}},  {2, {0.0f, 0.41f, 0.79f, 1.0f}},
      {10, {0.0f, 0.41f, 0.79f, 1.0f}}, {3, {0.79f, 0.0f, 0.0f, 1.0f}},   {11, {0.79f, 0.0f, 0.0f, 1.0f}},
      {4, {0.33f, 0.0f, 0.51f, 1.0f}},  {12, {0.33f, 0.0f, 0.51f, 1.0f}}, {5, {0.8f, 0.4f, 0.07f, 1.0f}},
      {13, {0.8f, 0.4f, 0.07f, 1.0f}},  {6, {0.1f, 0.8f, 0.06f, 1.0f}},   {14, {0.1f, 0.8f, 0.06f, 1.0f}},
      {7, {0.39f, 0.0f, 0.0f, 1.0f}},   {15, {0.39f, 0.0f, 0.0f, 1.0f}},  {8, {0.5f, 0.5f, 0.5f, 1.0f}},
      {0, Color::White()},              {16, Color::White()},             {-1, Color::White()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ExpectColor(LineDrawer::GetBallColor(c.id), c.color);
  }
}

// From 15, eleven steps of 0.33 reach 11.37, still outside 11.3, and the twelfth reaches 11.04.
// Along z, 21 needs five steps: 19.68 is outside 19.5 and 19.35 is inside. Without a point before
// there is nothing to pull toward, so the first point is returned even off the table.
TEST(LineDrawerClamp, APointOffTheTableIsPulledBackTowardThePointBefore) {
  struct Case {
    const char* name;
    bool hasLast;
    Vector3 last;
    Vector3 point;
    Vector3 expected;
  } cases[] = {
      {"the first point stands anywhere", false, {}, {15, 0, 0}, {15, 0, 0}},
      {"a point on the table stands", true, {10, 0, 0}, {11.3f, 0, -19.5f}, {11.3f, 0, -19.5f}},
      {"twelve steps of 0.33 back onto the table", true, {10, 0, 0}, {15, 0, 0}, {11.04f, 0, 0}},
      {"just outside and near: the point before", true, {11.0f, 0, 0}, {11.34f, 0, 0}, {11.0f, 0, 0}},
      {"past the foot rail", true, {0, 0, 19}, {0, 0, 21}, {0, 0, 19.35f}},
      {"not finite: the point before", true, {1, 0, 1}, {NAN, 0, 0}, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(LineDrawer::ClampAimPoint(c.hasLast, c.last, c.point), c.expected, 1e-4f);
  }
}

}  // namespace
}  // namespace ControlTest
