// Transforms in space: Euler angles and their handedness, directions,
// rotations, rotation about a point, look-at and local scale; the
// quaternion operations they rest on.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Quaternion.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace EngineTest {
namespace {

using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Space;
using Engine::Vector3;

constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(Vector3 got, Vector3 want, float eps = kEps) {
  if (std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps && std::fabs(got.z - want.z) <= eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

// The same rotation, whichever sign the quaternion has.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
  if (std::fabs(std::fabs(Quaternion::Dot(a, b)) - 1.0f) <= 1e-5f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "dot " << Quaternion::Dot(a, b);
}

TEST(QuaternionTest, EulerTurnsEachAxisByTheRightHandRule) {
  struct Case {
    std::string name;
    Vector3 euler;
    Vector3 in, out;
  };
  const Case cases[] = {
      {"yaw turns +z toward +x", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {"yaw turns +x toward -z", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {"pitch turns +y toward +z", {90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"pitch turns +z toward -y", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {"roll turns +x toward +y", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      // z first, then x, then y: +x rolls to +y, pitches to +z, yaws to +x.
      {"order z, x, y", {90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
      // +y rolls to -x, pitch keeps it, yaw turns -x to +z.
      {"order z, x, y on +y", {90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
      {"negative yaw", {0, -30, 0}, {0, 0, 2}, {-1.0f, 0, 1.7320508f}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out)) << c.name;
  }
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
  struct Case {
    std::string name;
    Vector3 in, out;
  };
  const Case cases[] = {
      {"zero", {0, 0, 0}, {0, 0, 0}},
      {"each axis", {10, 20, 30}, {10, 20, 30}},
      {"negative angles fold into 0..360", {-10, -20, -30}, {350, 340, 330}},
      {"large yaw", {45, 270, 120}, {45, 270, 120}},
      {"pitch beyond 90 reads as its twin", {100, 0, 0}, {80, 180, 180}},
      {"gimbal lock keeps z at 0", {90, 30, 0}, {90, 30, 0}},
  };
  for (const Case& c : cases) {
    const Vector3 e = Quaternion::Euler(c.in).EulerAngles();
    EXPECT_TRUE(Near(e, c.out, 2e-3f)) << c.name;
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in))) << c.name;
  }
}

TEST(QuaternionTest, AngleAxisLookRotationAndFromTo) {
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90.0f, {0, 1, 0}), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90.0f, {0, 0, 0}), Quaternion::Identity()));
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(-45.0f, {0, 0, 3}), Quaternion::Euler(0, 0, -45)));

  struct Case {
    std::string name;
    Vector3 forward, up;
    Vector3 wantForward, wantUp;
  };
  const Case cases[] = {
      {"along +x", {2, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {"down with +z up (a top camera)", {0, -1, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 1}},
      {"up along forward: the least aligned axis, x, stands in", {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}},
      {"slanted", {0, -1, 1}, {0, 1, 0}, {0, -0.70710678f, 0.70710678f}, {0, 0.70710678f, 0.70710678f}},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(Near(q * Vector3::Forward(), c.wantForward)) << c.name;
    EXPECT_TRUE(Near(q * Vector3::Up(), c.wantUp)) << c.name;
  }
  EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
  EXPECT_TRUE(Near(Quaternion::FromToRotation({1, 0, 0}, {0, 0, 1}) * Vector3(1, 0, 0), {0, 0, 1}));
  EXPECT_TRUE(Near(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3(1, 0, 0), {-1, 0, 0}));
}

TEST(QuaternionTest, SlerpAndRotateTowards) {
  const Quaternion a = Quaternion::Identity();
  const Quaternion b = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));  // t is clamped
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
  // The shorter arc: 350 degrees away is 10 degrees the other way.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, Quaternion::Euler(0, 350, 0), 0.5f), Quaternion::Euler(0, -5, 0)));

  struct Case {
    std::string name;
    float step;
    float wantYaw;
  };
  const Case cases[] = {
      {"a step short of the target", 30.0f, 30.0f},
      {"a step past the target lands on it", 120.0f, 90.0f},
      {"no step stays", 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const Quaternion r = Quaternion::RotateTowards(a, b, c.step);
    EXPECT_TRUE(SameRotation(r, Quaternion::Euler(0, c.wantYaw, 0))) << c.name;
  }
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
}

class TransformTest : public RuntimeFixture {};

TEST_F(TransformTest, DirectionsFollowTheRotation) {
  SceneObject* o = SceneObject::Create("O");
  Engine::Transform& t = o->GetTransform();
  t.SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(t.Forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(t.Right(), {0, 0, -1}));
  EXPECT_TRUE(Near(t.Up(), {0, 1, 0}));
  // A line object turned (90, 0, 0): its local x-y plane lies on the cloth.
  t.SetEulerAngles({90, 0, 0});
  EXPECT_TRUE(Near(t.TransformDirection({0, 1, 0}), {0, 0, 1}));
  EXPECT_TRUE(Near(t.TransformDirection({1, 0, 0}), {1, 0, 0}));
  EXPECT_TRUE(Near(t.EulerAngles(), {90, 0, 0}, 1e-3f));
}

TEST_F(TransformTest, RotateInSelfAndWorldSpace) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", &parent->GetTransform());
  parent->GetTransform().SetEulerAngles({0, 90, 0});
  Engine::Transform& t = child->GetTransform();

  // Self: about the child's own x, which the parent has turned to world -z.
  t.Rotate(Vector3{1, 0, 0}, 90.0f, Space::Self);
  EXPECT_TRUE(Near(t.Forward(), {0, -1, 0}));
  t.SetLocalRotation(Quaternion::Identity());
  // World: about world x.
  t.Rotate(Vector3{1, 0, 0}, 90.0f, Space::World);
  EXPECT_TRUE(Near(t.Forward(), {1, 0, 0}));  // +x is the axis: unchanged
  EXPECT_TRUE(Near(t.Up(), {0, 0, 1}));
  t.SetLocalRotation(Quaternion::Identity());
  t.Rotate({0, 0, 90}, Space::Self);
  EXPECT_TRUE(Near(t.Right(), {0, 1, 0}));
}

TEST_F(TransformTest, RotateAroundAPointMovesAndTurns) {
  struct Case {
    std::string name;
    Vector3 start, point, axis;
    float degrees;
    Vector3 wantPosition, wantForward;
  };
  const Case cases[] = {
      {"quarter turn about the origin", {0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 90.0f, {5, 0, 0}, {1, 0, 0}},
      {"half turn about an offset point", {2, 1, 0}, {1, 0, 0}, {0, 1, 0}, 180.0f, {0, 1, 0}, {0, 0, -1}},
      {"about a tilted axis", {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, 90.0f, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SceneObject* o = SceneObject::Create(c.name);
    o->GetTransform().SetPosition(c.start);
    o->GetTransform().RotateAround(c.point, c.axis, c.degrees);
    EXPECT_TRUE(Near(o->GetTransform().Position(), c.wantPosition)) << c.name;
    EXPECT_TRUE(Near(o->GetTransform().Forward(), c.wantForward)) << c.name;
  }
}

TEST_F(TransformTest, LookAtAimsForwardAtTheTarget) {
  SceneObject* o = SceneObject::Create("Camera");
  Engine::Transform& t = o->GetTransform();
  t.SetPosition({0, 10, 0});
  t.LookAt({0, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(Near(t.Forward(), {0, -1, 0}));
  EXPECT_TRUE(Near(t.Up(), {0, 0, 1}));
  EXPECT_TRUE(Near(t.Right(), {1, 0, 0}));  // looking down, screen right is +x
  const Quaternion before = t.Rotation();
  t.LookAt({0, 10, 0});  // the own position: unchanged
  EXPECT_EQ(t.Rotation(), before);
  t.SetPosition({3, 0, 4});
  t.LookAt({0, 0, 0});
  EXPECT_TRUE(Near(t.Forward(), {-0.6f, 0, -0.8f}));
  EXPECT_TRUE(Near(t.TransformPoint({0, 0, 5}), {0, 0, 0}));
}

TEST_F(TransformTest, ScaleReachesPointsAndChildren) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", &parent->GetTransform());
  Engine::Transform& p = parent->GetTransform();
  Engine::Transform& c = child->GetTransform();
  p.SetPosition({1, 0, 0});
  p.SetEulerAngles({0, 90, 0});
  p.SetLocalScale({2, 3, 4});
  c.SetLocalPosition({0, 1, 1});
  c.SetLocalScale({0.5f, 1, 1});

  struct Case {
    std::string name;
    Vector3 local, want;
  };
  // Parent: p -> (1,0,0) + yaw90 * (2x, 3y, 4z); yaw 90 maps (x,y,z) to (z,y,-x).
  const Case parentCases[] = {
      {"origin", {0, 0, 0}, {1, 0, 0}},
      {"along x", {1, 0, 0}, {1, 0, -2}},
      {"along y", {0, 1, 0}, {1, 3, 0}},
      {"along z", {0, 0, 1}, {5, 0, 0}},
  };
  for (const Case& k : parentCases) {
    EXPECT_TRUE(Near(p.TransformPoint(k.local), k.want)) << k.name;
    EXPECT_TRUE(Near(p.InverseTransformPoint(k.want), k.local)) << k.name;
  }
  EXPECT_TRUE(Near(c.Position(), {5, 3, 0}));
  // (2, 0, 0) * 0.5 = (1, 0, 0), + (0, 1, 1) in the parent; parent scale and yaw.
  EXPECT_TRUE(Near(c.TransformPoint({2, 0, 0}), {5, 3, -2}));
  EXPECT_TRUE(Near(c.InverseTransformPoint({5, 3, -2}), {2, 0, 0}));
  EXPECT_TRUE(Near(c.InverseTransformPoint({5, 3, -4}), {4, 0, 0}));
  EXPECT_TRUE(Near(c.LossyScale(), {1, 3, 4}));
  // A world position set under a scaled parent is read back.
  c.SetPosition({7, 1, 2});
  EXPECT_TRUE(Near(c.Position(), {7, 1, 2}));
}

TEST_F(TransformTest, AtScaleOneEveryBitIsKept) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", &parent->GetTransform());
  parent->GetTransform().SetPosition({0.3f, 1.7f, -2.9f});
  parent->GetTransform().SetLocalRotation(Quaternion(0.1f, 0.7f, 0.2f, 0.6782f).Normalized());
  child->GetTransform().SetLocalPosition({1.1f, -0.4f, 0.9f});
  child->GetTransform().SetLocalRotation(Quaternion(0.3f, 0.1f, 0.5f, 0.8062f).Normalized());
  const Engine::Transform& c = child->GetTransform();
  const Vector3 local{0.25f, -3.5f, 7.125f};
  // The recipe of an unscaled chain: world position + world rotation * p.
  const Vector3 want = c.Position() + c.Rotation() * local;
  EXPECT_EQ(c.TransformPoint(local), want);
  EXPECT_EQ(c.InverseTransformPoint(want), c.Rotation().Inverse() * (want - c.Position()));
}

}  // namespace
}  // namespace EngineTest
