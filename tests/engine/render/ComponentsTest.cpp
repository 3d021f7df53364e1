// Renderer components with no window: camera projection both ways, the
// main camera, material copies, blend shape weights, line geometry, the
// particle burst.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/Screen.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"

namespace EngineTest {
namespace {

using Engine::Camera;
using Engine::Color;
using Engine::SceneObject;
using Engine::Vector3;

class ComponentsTest : public RuntimeFixture {
 protected:
  // The screen size is static and outlives a test, so it is put back here. In the destructor this
  // also happens when a failed ASSERT leaves the test body early.
  ~ComponentsTest() override { Engine::Screen::SetSize(720, 1280); }
  Camera* MakeTopCamera(bool orthographic) {
    SceneObject* o = SceneObject::Create("Top");
    o->GetTransform().SetPosition({0, 43, 0});
    // The camera looks straight down the y axis, so y cannot serve as its up direction; +z is
    // given and becomes the top of the screen.
    o->GetTransform().LookAt({0, 0, 0}, {0, 0, 1});
    Camera* c = o->AddComponent<Camera>();
    c->SetProjection(orthographic ? Camera::Projection::Orthographic : Camera::Projection::Perspective);
    c->SetOrthographicSize(26.67f);
    return c;
  }
};

TEST_F(ComponentsTest, WorldToScreenAndBackRoundTripWithinAPixel) {
  struct Case {
    std::string name;
    bool orthographic;
    int width, height;
  };
  const Case cases[] = {
      {"orthographic portrait", true, 720, 1280},
      {"perspective portrait", false, 720, 1280},
      {"orthographic landscape", true, 1280, 720},
      {"perspective small", false, 300, 500},
  };
  for (const Case& c : cases) {
    Engine::Screen::SetSize(c.width, c.height);
    Camera* cam = MakeTopCamera(c.orthographic);
    // The centre of the table is the centre of the screen; +x is screen right, +z screen up.
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, static_cast<float>(c.width) / 2.0f, 1e-3f) << c.name;
    EXPECT_NEAR(centre.y, static_cast<float>(c.height) / 2.0f, 1e-3f) << c.name;
    // The z of a screen point is its depth in world units along the view, here the camera's height
    // of 43, in both projections.
    EXPECT_NEAR(centre.z, 43.0f, 1e-4f) << c.name;
    const Vector3 right = cam->WorldToScreenPoint({5, 0, 0});
    const Vector3 up = cam->WorldToScreenPoint({0, 0, 5});
    EXPECT_GT(right.x, centre.x) << c.name;
    EXPECT_NEAR(right.y, centre.y, 1e-3f) << c.name;
    EXPECT_GT(up.y, centre.y) << c.name;
    for (const Vector3 world : {Vector3{3.5f, 0, -12.25f}, Vector3{-11, 0.5f, 19}, Vector3{0.01f, 0, 0}}) {
      const Vector3 s = cam->WorldToScreenPoint(world);
      // The screen point goes back with its own depth in z. Without it a perspective camera could
      // not tell which point along the ray was meant.
      const Vector3 back = cam->ScreenToWorldPoint(s);
      EXPECT_NEAR(back.x, world.x, 1e-3f) << c.name;
      EXPECT_NEAR(back.y, world.y, 1e-3f) << c.name;
      EXPECT_NEAR(back.z, world.z, 1e-3f) << c.name;
      // And from the screen: a pixel maps to a world point at that depth and back onto the pixel.
      const Vector3 pixel{s.x + 0.5f, s.y - 0.5f, 43.0f};
      const Vector3 again = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(pixel));
      EXPECT_LT(std::fabs(again.x - pixel.x), 1.0f) << c.name;
      EXPECT_LT(std::fabs(again.y - pixel.y), 1.0f) << c.name;
    }
    // Every case makes a camera of its own, so the old one is removed and a frame is run before
    // the screen size changes again.
    cam->GetSceneObject()->Destroy();
    Frame();
  }
}

TEST_F(ComponentsTest, OrthographicSizeIsHalfTheVisibleHeight) {
  Engine::Screen::SetSize(720, 1280);
  Camera* cam = MakeTopCamera(true);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 26.67f}).y, 1280.0f, 1e-2f);
  // The visible half width follows from the aspect: 26.67 * 720 / 1280 is about 15, and that point
  // lands on the right edge at x = 720. Screen y grows upwards, so the top edge is 1280.
  EXPECT_NEAR(cam->WorldToScreenPoint({26.67f * 720.0f / 1280.0f, 0, 0}).x, 720.0f, 1e-2f);
}

TEST_F(ComponentsTest, TheMainCameraIsTheFirstEnabledTaggedOne) {
  EXPECT_EQ(Camera::Main(), nullptr);
  // This camera is created first and stays enabled throughout, so the checks below also show that
  // an untagged camera is not used as a fallback, even when no tagged one is left.
  Camera* untagged = SceneObject::Create("Plain")->AddComponent<Camera>();
  SceneObject* a = SceneObject::Create("A");
  a->SetTag("MainCamera");
  Camera* first = a->AddComponent<Camera>();
  SceneObject* b = SceneObject::Create("B");
  b->SetTag("MainCamera");
  Camera* second = b->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  b->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  (void)untagged;
}

TEST_F(ComponentsTest, AssigningAMaterialCopiesIt) {
  auto mesh = Engine::MeshBuilder::Box({1, 1, 1});
  auto* a = SceneObject::Create("A")->AddComponent<Engine::MeshRenderer>();
  auto* b = SceneObject::Create("B")->AddComponent<Engine::MeshRenderer>();
  Engine::Material shared;
  shared.color = Color::Green();
  a->SetMaterial(shared);
  // Two copies are made here: green goes from shared into a, then from a into b. Later changes to
  // a or to shared must therefore leave b green.
  b->SetMaterial(a->GetMaterial());
  a->MutableMaterial().color = Color::Red();
  shared.color = Color::Blue();
  EXPECT_EQ(a->GetMaterial().color, Color::Red());
  EXPECT_EQ(b->GetMaterial().color, Color::Green());
}

TEST_F(ComponentsTest, BlendShapeWeightsMixTheVertices) {
  auto mesh = std::make_shared<Engine::Mesh>();
  mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  mesh->indices = {0, 1, 2};
  // The shape holds offsets, not target positions. At weight 50 the second vertex gets x = 1 + 0.5
  // * 1 = 1.5 and the third z = 1 + 0.5 * 3 = 2.5.
  mesh->blendShapes.push_back({"grow", {{0, 0, 0}, {1, 0, 0}, {0, 0, 3}}, {}});
  auto* r = SceneObject::Create("Shape")->AddComponent<Engine::MeshRenderer>();
  r->SetMesh(mesh);
  Camera* cam = MakeTopCamera(true);
  Engine::DrawList list;
  struct Case {
    std::string name;
    float weight;
    bool streamed;
    float x1, z2;
  };
  const Case cases[] = {
      {"weight 0 draws the mesh as it is", 0.0f, false, 1.0f, 1.0f},
      {"weight 50 adds half the shape", 50.0f, true, 1.5f, 2.5f},
      {"weight 100 adds all of it", 100.0f, true, 2.0f, 4.0f},
      {"weights above 100 are clamped", 250.0f, true, 2.0f, 4.0f},
  };
  for (const Case& c : cases) {
    r->SetBlendShapeWeight(0, c.weight);
    // The list is reused, so without this the items of the last case would still be counted.
    list.Clear();
    r->Collect(list, *cam, 0);
    list.Finish();
    ASSERT_EQ(list.Items().size(), 1u) << c.name;
    // An item without a mesh draws from vertices written into the list itself. That is needed only
    // when a weight changes the shape; at weight 0 the shared mesh is drawn and the list's
    // vertices are not read.
    EXPECT_EQ(list.Items()[0].mesh == nullptr, c.streamed) << c.name;
    if (c.streamed) {
      EXPECT_FLOAT_EQ(list.Vertices()[1].position.x, c.x1) << c.name;
      EXPECT_FLOAT_EQ(list.Vertices()[2].position.z, c.z2) << c.name;
    }
  }
  // The mesh has one blend shape, so 0 is the only valid index.
  EXPECT_THROW(r->SetBlendShapeWeight(1, 10.0f), Orvane::ArgumentOutOfRangeException);
}

TEST_F(ComponentsTest, LineStripsAlignToTheViewOrToTheirObject) {
  Camera* cam = MakeTopCamera(false);
  SceneObject* o = SceneObject::Create("Line");
  // A quarter turn about x stands the object's z axis upright, which lays its xy plane flat on the
  // ground. The line runs along x and keeps its direction.
  o->GetTransform().SetLocalEulerAngles({90, 0, 0});
  auto* line = o->AddComponent<Engine::LineRenderer>();
  line->SetPositions({{0, 0, 0}, {4, 0, 0}});
  line->SetWidths(1.0f, 0.5f);
  line->SetColors(Color::Red(), Color::Blue());
  struct Case {
    std::string name;
    Engine::LineRenderer::Alignment alignment;
    Vector3 wantSide;  // from the first point to its second vertex, per unit width
  };
  // Flat: the width lies on the cloth, across the line (along z). Facing a
  // camera straight above, the width is also across the line on the cloth.
  const Case cases[] = {
      {"in the object's plane", Engine::LineRenderer::Alignment::TransformZ, {0, 0, 1}},
      {"facing the camera", Engine::LineRenderer::Alignment::View, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    line->SetAlignment(c.alignment);
    Engine::DrawList list;
    line->Collect(list, *cam, 0);
    list.Finish();
    // Each point gives two vertices, one on each side of the line: 0 and 1 belong to the start, 2
    // and 3 to the end. The single segment is two triangles, hence six indices.
    ASSERT_EQ(list.Vertices().size(), 4u) << c.name;
    const Vector3 side = list.Vertices()[1].position - list.Vertices()[0].position;
    // The absolute value accepts either side as the first vertex; only the direction and length of
    // the width matter here.
    EXPECT_NEAR(std::fabs(side.z), 1.0f, 1e-5f) << c.name;  // start width 1
    EXPECT_NEAR(side.y, 0.0f, 1e-5f) << c.name;
    const Vector3 endSide = list.Vertices()[3].position - list.Vertices()[2].position;
    EXPECT_NEAR(endSide.Magnitude(), 0.5f, 1e-5f) << c.name;  // end width 0.5
    EXPECT_EQ(list.Vertices()[0].color, Color::Red()) << c.name;
    EXPECT_EQ(list.Vertices()[2].color, Color::Blue()) << c.name;
    EXPECT_EQ(list.Indices().size(), 6u) << c.name;
  }
  // A closed loop of 3 points draws 4 points (back to the first) and 3 segments.
  line->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  line->SetLoop(true);
  Engine::DrawList list;
  line->Collect(list, *cam, 0);
  EXPECT_EQ(list.Vertices().size(), 8u);
  EXPECT_EQ(list.Indices().size(), 18u);
  // Tiled: u runs in world units; a width curve with a multiplier.
  line->SetLoop(false);
  line->SetPositions({{0, 0, 0}, {3, 0, 0}});
  line->SetTextureMode(Engine::LineRenderer::TextureMode::Tile);
  line->SetWidthCurve(Engine::Curve::Constant(0, 1, 0.5f));
  line->SetWidthMultiplier(4.0f);
  // The closed loop's eight vertices are still in the list and would be the ones read by index
  // below.
  list.Clear();
  line->Collect(list, *cam, 0);
  EXPECT_FLOAT_EQ(list.Vertices()[2].uv.x, 3.0f);
  // The curve takes the place of the earlier start and end widths: 0.5 from the curve times the
  // multiplier 4 gives 2.
  EXPECT_NEAR((list.Vertices()[1].position - list.Vertices()[0].position).Magnitude(), 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(line->StartWidth(), 2.0f);
}

TEST_F(ComponentsTest, BlendedDrawsFollowSiblingOrderAndOpaqueOnesComeFirst) {
  Camera* cam = MakeTopCamera(true);
  SceneObject* hud = SceneObject::Create("Hud");
  auto* back = SceneObject::Create("Back", &hud->GetTransform())->AddComponent<Engine::SpriteRenderer>();
  auto* front = SceneObject::Create("Front", &hud->GetTransform())->AddComponent<Engine::SpriteRenderer>();
  auto* solid = SceneObject::Create("Solid")->AddComponent<Engine::MeshRenderer>();
  solid->SetMesh(Engine::MeshBuilder::Box({1, 1, 1}));
  back->SetColor(Color::Red());
  front->SetColor(Color::Blue());
  const auto order = [&] {
    Engine::DrawList list;
    // Collected in an order of their own: the draw order must not depend on it.
    for (const Engine::Renderer* r : std::vector<const Engine::Renderer*>{front, solid, back}) {
      r->Collect(list, *cam, r->HierarchyOrder());
    }
    list.Finish();
    std::vector<Color> colors;
    for (const auto& item : list.Items()) colors.push_back(item.material->color);
    return colors;
  };
  EXPECT_EQ(order(), (std::vector<Color>{Color::White(), Color::Red(), Color::Blue()}));
  // Moving the sibling must show in the very next collection, so an order worked out once and kept
  // would fail. The opaque box stays first, as the hierarchy ranks only the blended draws here.
  front->GetTransform()->SetAsFirstSibling();
  EXPECT_EQ(order(), (std::vector<Color>{Color::White(), Color::Blue(), Color::Red()}));
}

TEST_F(ComponentsTest, AParticleBurstFliesFallsAndEnds) {
  auto* burst = SceneObject::Create("Burst")->AddComponent<Engine::ParticleBurst>();
  // A cone of zero angle and equal speed limits take the spread out of the burst, so the first
  // particle can stand for all ten.
  burst->SetConeAngle(0.0f);
  burst->SetSpeed(2.0f, 2.0f);
  burst->SetLifetime(1.0f);
  burst->SetGravity({0, -1, 0});
  burst->SetSizeOverLife(Engine::Curve::Linear(0, 1, 1, 0));
  burst->SetColorOverLife(Engine::Gradient::Between(Color::White(), Color::Clear()));
  burst->Emit(10);
  ASSERT_EQ(burst->AliveCount(), 10u);
  burst->Advance(0.5f);
  const auto& p = burst->Particles()[0];
  EXPECT_NEAR(p.velocity.y, 1.5f, 1e-5f);
  // Gravity changes the velocity before the particle moves: 2 - 1 * 0.5 = 1.5, then 1.5 * 0.5 =
  // 0.75. Moving first would give 1, and the exact curve 0.875, so this value depends on the order
  // of the two steps.
  EXPECT_NEAR(p.position.y, 0.75f, 1e-5f);
  // At half its life the curve gives 0.5 and the gradient half the alpha. A size of 0.1 then means
  // a starting size of 0.2, which this test leaves at its default.
  EXPECT_NEAR(burst->SizeAt(p), 0.1f, 1e-6f);
  EXPECT_NEAR(burst->ColorAt(p).a, 0.5f, 1e-6f);
  burst->Advance(0.5f);
  // A particle ends when its age reaches its lifetime, not after it: 0.5 + 0.5 is exactly 1 in
  // floating point, so no rounding blurs the limit.
  EXPECT_EQ(burst->AliveCount(), 0u);
}

TEST_F(ComponentsTest, EveryRendererIsAColourTargetForItsMaterialsColour) {
  struct Case {
    const char* name;
    // Lambdas that capture nothing convert to this plain function pointer, so one table can add
    // components of different types and return them all as renderers.
    Engine::Renderer* (*add)(SceneObject&);
  };
  const Case cases[] = {
      {"sprite", [](SceneObject& o) -> Engine::Renderer* { return o.AddComponent<Engine::SpriteRenderer>(); }},
      {"mesh", [](SceneObject& o) -> Engine::Renderer* { return o.AddComponent<Engine::MeshRenderer>(); }},
      {"line", [](SceneObject& o) -> Engine::Renderer* { return o.AddComponent<Engine::LineRenderer>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* object = SceneObject::Create(c.name);
    Engine::Renderer* renderer = c.add(*object);
    // Found through the interface alone, as animation and tweens find it.
    auto* target = object->GetComponent<Engine::ColorTarget>();
    // Both sides are compared as the interface type, because a base class pointer may hold another
    // address than the object's own. The test stops here on a mismatch, since target is used next.
    ASSERT_EQ(target, static_cast<Engine::ColorTarget*>(renderer));
    target->SetColor(Color(0.25f, 0.5f, 0.75f, 1.0f));
    target->SetAlpha(0.5f);
    // SetAlpha replaces only the alpha and leaves the three colour channels alone. These fractions
    // are exact in binary, so plain equality holds.
    EXPECT_EQ(renderer->GetMaterial().color, Color(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_FLOAT_EQ(target->GetAlpha(), 0.5f);
  }
}

}  // namespace
}  // namespace EngineTest
