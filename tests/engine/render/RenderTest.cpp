// Drawing through the offscreen driver: pixel probes of a small table scene
// from a top camera (cloth, balls, pockets, flat and camera-facing lines),
// the round trip of screen points with a window, the fixed clock's one step
// per frame, screenshots that repeat byte for byte and follow the screen
// size, and the errors of a screenshot that cannot be written.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/Screen.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlTestFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PlatformError.h"
#include "engine/render/RenderHost.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/DebugDraw.h"
#include "engine/Routine.h"
#include "fixedmath/Region3/FixRegion3.h"

namespace EngineTest {
namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Vector3;

class RenderTest : public GlTestFixture {
 protected:
  // Each test calls this first: it sets camera_, which Probe dereferences. The surfaces are
  // stacked by small heights, cloth at 0, pocket at 0.01 and lines at 0.02, so the camera above
  // sees the later ones over the cloth.
  void BuildScene() {
    SceneObject* cam = SceneObject::Create("TopCamera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 43, 0});
    // The view runs straight down the y axis, so the up direction has to be another one; +z puts
    // greater z higher on the screen.
    cam->GetTransform().LookAt({0, 0, 0}, {0, 0, 1});
    camera_ = cam->AddComponent<Engine::Camera>();
    camera_->SetProjection(Engine::Camera::Projection::Orthographic);
    // Half the height of the view: 2 * 26.67 / 1280 is about 0.042 world units a pixel. At 720
    // pixels wide the view reaches x = 15 on both sides, so the probe at x = 13 is on screen but
    // past the cloth's edge at 11.3.
    camera_->SetOrthographicSize(26.67f);
    camera_->SetBackgroundColor(Color::Black());

    SceneObject* light = SceneObject::Create("Light");
    // Surfaces that face up are lit head-on, which lets the probes expect the plain material
    // colours of the cloth and of the balls' tops.
    light->GetTransform().SetEulerAngles({90, 0, 0});  // straight down
    light->AddComponent<Engine::DirectionalLight>();

    auto* cloth = SceneObject::Create("Cloth")->AddComponent<Engine::MeshRenderer>();
    cloth->SetMesh(Engine::MeshBuilder::Plane(22.6f, 39.0f));
    cloth->MutableMaterial().color = kCloth;

    auto* pocket = SceneObject::Create("Pocket")->AddComponent<Engine::MeshRenderer>();
    // The centre is the cloth's corner, as 22.6 / 2 = 11.3 and 39 / 2 = 19.5.
    pocket->GetTransform()->SetPosition({-11.3f, 0.01f, -19.5f});
    pocket->SetMesh(Engine::MeshBuilder::Disc(1.0f, 24));
    pocket->MutableMaterial() = Engine::Material::Unlit({0.02f, 0.02f, 0.02f});

    for (std::size_t i = 0; i < kBalls.size(); ++i) {
      auto* ball = SceneObject::Create("Ball")->AddComponent<Engine::MeshRenderer>();
      // The height 0.5 equals the radius, so each ball rests on the cloth.
      ball->GetTransform()->SetPosition(kBalls[i].position);
      ball->SetMesh(Engine::MeshBuilder::Sphere(0.5f, 16, 24));
      ball->MutableMaterial().color = kBalls[i].color;
    }

    SceneObject* flat = SceneObject::Create("FlatLine");
    // With the TransformZ alignment the strip faces along the object's z axis; this turn makes
    // that axis vertical and lays the strip flat.
    flat->GetTransform().SetLocalEulerAngles({90, 0, 0});
    auto* line = flat->AddComponent<Engine::LineRenderer>();
    line->SetAlignment(Engine::LineRenderer::Alignment::TransformZ);
    line->SetPositions({{-8, 0.02f, 10}, {8, 0.02f, 10}, {8, 0.02f, 14}});
    line->SetWidths(0.6f, 0.6f);
    line->SetColors(Color::Red(), Color::Red());

    auto* facing = SceneObject::Create("FacingLine")->AddComponent<Engine::LineRenderer>();
    // The alignment is left at its default here. A width of 0.6 covers z from -10.3 to -9.7, so
    // the probe at z = -11 must find cloth.
    facing->SetPositions({{-8, 0.02f, -10}, {6, 0.02f, -10}});
    facing->SetWidths(0.6f, 0.6f);
    facing->SetColors(Color::Blue(), Color::Blue());
  }

  // Reads the frame last drawn, so a change to the scene shows only after another host_->Frame().
  Rgb Probe(Vector3 world) const { return PixelAt(*camera_, world); }
  // Gives an empty vector when the file cannot be opened, so callers check the size before they
  // use the bytes.
  static std::vector<char> Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  struct Ball {
    Vector3 position;
    Color color;
  };
  static constexpr Color kCloth{0.1f, 0.45f, 0.2f};
  const std::vector<Ball> kBalls = {
      {{0, 0.5f, -5}, {0.8f, 0.68f, 0.01f}}, {{2, 0.5f, 5}, {0.0f, 0.41f, 0.79f}}, {{-3, 0.5f, 0}, {0.79f, 0.0f, 0.0f}}};
  // Null until BuildScene has run.
  Engine::Camera* camera_ = nullptr;
  TemporaryDataHome files_;
};

TEST_F(RenderTest, ProbesOfTheTableFromTheTopCamera) {
  BuildScene();
  host_->Frame();
  EXPECT_EQ(Engine::Screen::Width(), 720);
  EXPECT_EQ(Engine::Screen::Height(), 1280);
  struct Case {
    std::string name;
    Vector3 at;
    Color want;
  };
  // Each point is clear of its shape's border, so smoothed edges do not matter. The pocket's point
  // is 0.3 from the centre on both axes, about 0.42 away and inside the radius of 1.
  const Case cases[] = {
      {"cloth at the centre", {0, 0, 0}, kCloth},
      {"cloth off the balls", {6, 0, 3}, kCloth},
      {"yellow ball", {0, 0.5f, -5}, kBalls[0].color},
      {"blue ball", {2, 0.5f, 5}, kBalls[1].color},
      {"red ball", {-3, 0.5f, 0}, kBalls[2].color},
      {"dark pocket", {-11.0f, 0, -19.2f}, {0.02f, 0.02f, 0.02f}},
      {"flat line, first segment", {0, 0, 10}, Color::Red()},
      {"flat line, second segment", {8, 0, 12}, Color::Red()},
      {"camera-facing line", {-2, 0, -10}, Color::Blue()},
      {"beside the camera-facing line", {-2, 0, -11}, kCloth},
      {"outside the table", {13, 0, 0}, Color::Black()},
  };
  for (const Case& c : cases) EXPECT_TRUE(Close(Probe(c.at), c.want)) << c.name;
}

TEST_F(RenderTest, ScreenPointsRoundTripWithAWindow) {
  BuildScene();
  host_->Frame();
  // Only x and z are compared, since the camera looks along y; the third point lies above the
  // cloth to show that height does not shift the result.
  for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{-10.5f, 0, 18.25f}, Vector3{7, 1, -3}}) {
    const Vector3 back = camera_->ScreenToWorldPoint(camera_->WorldToScreenPoint(p));
    EXPECT_NEAR(back.x, p.x, 0.04f);  // well inside a pixel (0.042 world units)
    EXPECT_NEAR(back.z, p.z, 0.04f);
  }
}

TEST_F(RenderTest, TheFixedClockTakesOneStepPerFrameAndRepeatsTheScreenshot) {
  BuildScene();
  int fixedSteps = 0;
  Runtime().EventOnFixedStep().Add(this, [&fixedSteps] { ++fixedSteps; });
  EXPECT_EQ(Engine::Time::FixedDeltaTime(), Engine::RenderHost::GAME_FIXED_DELTA_TIME);
  auto* moving = SceneObject::Create("Moving")->AddComponent<Engine::MeshRenderer>();
  moving->SetMesh(Engine::MeshBuilder::Sphere(0.5f, 12, 16));
  // Replays the same ten positions, x from 0 to 2.7, and saves the last frame. The second run
  // starts ten frames later on the clock, so equal files also show that the picture does not
  // depend on the time.
  const auto run = [&](const std::filesystem::path& file) {
    for (int i = 0; i < 10; ++i) {
      moving->GetTransform()->SetPosition({static_cast<float>(i) * 0.3f, 0.5f, 8});
      host_->Frame();
    }
    host_->Screenshot(file);
  };
  const auto a = files_.Path() / "a.png", b = files_.Path() / "b.png";
  run(a);
  EXPECT_EQ(fixedSteps, 10);
  run(b);
  EXPECT_EQ(fixedSteps, 20);
  // Twenty frames for two runs of ten: taking a screenshot does not count as a frame.
  EXPECT_EQ(Engine::Time::FrameCount(), 20);
  const std::vector<char> first = Bytes(a), second = Bytes(b);
  // Stops two empty results from passing as equal.
  ASSERT_GT(first.size(), 1000u);
  EXPECT_EQ(first, second);
  Runtime().EventOnFixedStep().Remove(this);
}

TEST_F(RenderTest, AScreenshotAtASecondSizeHasThatSize) {
  BuildScene();
  GlWindowEnvironment::Get().SetSize(400, 600);
  host_->Frame();
  const auto file = files_.Path() / "small.png";
  host_->Screenshot(file);
  const std::vector<char> png = Bytes(file);
  ASSERT_GT(png.size(), 24u);
  // PNG numbers are big-endian: 400 is stored as 0, 0, 1, 144, and 1 * 256 + 144 = 400. The cast
  // to unsigned char keeps a byte such as 144 from becoming negative where char is signed.
  const auto be32 = [&png](std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 3]));
  };
  // The 8-byte signature, the 4-byte chunk length and the 4-byte chunk type come before the width,
  // which puts it at offset 16.
  EXPECT_EQ(be32(16), 400u);  // the IHDR width and height
  EXPECT_EQ(be32(20), 600u);
  EXPECT_EQ(Engine::Screen::Width(), 400);
  // Probes go through the camera, so the same world points serve at the new size although their
  // pixels differ.
  EXPECT_TRUE(Close(Probe({0, 0, 0}), kCloth));
  EXPECT_TRUE(Close(Probe({2, 0.5f, 5}), kBalls[1].color));
  EXPECT_TRUE(Close(Probe({-11.0f, 0, -19.2f}), {0.02f, 0.02f, 0.02f}));
  // The window is shared by the whole program, so the size is put back.
  GlWindowEnvironment::Get().SetSize(720, 1280);
}

// Moves a ball in its frame step and, at the end of the frame, reads the
// frame where the ball now is; also draws a debug box in its frame step.
class EndOfFrameReader : public Engine::Component {
 public:
  // Both functions must be set before the first frame that updates this component, since calling
  // an empty std::function throws.
  std::function<void()> update;
  std::function<void()> atEnd;

 protected:
  void OnUpdate() override {
    update();
    StartRoutine(Read());
  }

 private:
  // Started anew by each update, it waits once, calls atEnd once and finishes, so there is one
  // reading per frame.
  Engine::Routine Read() {
    co_await Engine::EndOfFrame{};
    atEnd();
  }
};

TEST_F(RenderTest, EndOfFrameRoutinesSeeTheFinishedFrameWithItsDebugBoxes) {
  BuildScene();
  // Draws a frame without the ball and the box. A probe that read this older picture would find
  // cloth at their places, not white or red.
  host_->Frame();
  auto* ball = SceneObject::Create("Moved")->AddComponent<Engine::MeshRenderer>();
  ball->SetMesh(Engine::MeshBuilder::Sphere(0.5f, 16, 24));
  ball->MutableMaterial() = Engine::Material::Unlit(Color::White());
  // Spans x 3 to 7, y 0 to 1 and z -7 to -3, so (5, 1, -3) is the middle of a top edge and (5, -5)
  // is the centre seen from above.
  const FixedMath::Region3::FixRegion3 box(FixedMath::Fix64Vec3(3.0f, 0.0f, -7.0f), FixedMath::Fix64Vec3(7.0f, 1.0f, -3.0f));
  auto* reader = SceneObject::Create("Reader")->AddComponent<EndOfFrameReader>();
  std::vector<Rgb> seen;
  // Both functions refer to locals of this test, and they run inside the one Frame call below,
  // while those locals are alive.
  reader->update = [&] {
    ball->GetTransform()->SetPosition({-6, 0.5f, 4});
    Engine::DebugDraw::DrawBox(&box, Color::Red());
  };
  reader->atEnd = [&] {
    seen.push_back(Probe({-6, 0.5f, 4}));
    seen.push_back(Probe({5, 1.0f, -3}));  // an edge of the box
    seen.push_back(Probe({5, 0.5f, -5}));  // inside it: cloth
  };
  host_->Frame();
  // The next lines index seen, so a wrong count must stop the test; three entries also mean that
  // atEnd ran exactly once.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(Close(seen[0], Color::White()));
  EXPECT_TRUE(Close(seen[1], Color::Red()));
  EXPECT_TRUE(Close(seen[2], kCloth));
}

TEST_F(RenderTest, SpritesBlendAndParticlesAdd) {
  BuildScene();
  // A sprite lying on the cloth, half transparent white over green; its
  // texture's left half is opaque blue.
  auto texture = std::make_shared<Engine::Texture>(4, 4, Color(1, 1, 1, 0.5f));
  // Without smoothing the two halves do not mix at their border. Four texels over four units make
  // each one unit wide, so x = 5 falls in the blue half and x = 7 in the white one.
  texture->SetSmooth(false);
  for (int y = 0; y < 4; ++y) {
    texture->SetPixel(0, y, Color::Blue());
    texture->SetPixel(1, y, Color::Blue());
  }
  SceneObject* s = SceneObject::Create("Sprite");
  s->GetTransform().SetPosition({6, 0.1f, -14});
  s->GetTransform().SetLocalEulerAngles({90, 0, 0});
  auto* sprite = s->AddComponent<Engine::SpriteRenderer>();
  sprite->SetSprite(texture);
  sprite->SetSize({4, 4});
  // A burst frozen in place: one additive red square over the cloth.
  SceneObject* b = SceneObject::Create("Burst");
  b->GetTransform().SetPosition({-6, 1, -14});
  auto* burst = b->AddComponent<Engine::ParticleBurst>();
  // No speed keeps the particle at its origin, and the long lifetime leaves it practically unaged
  // after one frame.
  burst->SetSpeed(0, 0);
  burst->SetStartSize(2.0f);
  burst->SetLifetime(100.0f);
  burst->MutableMaterial().color = Color(0.5f, 0, 0);
  burst->Emit(1);
  host_->Frame();
  // Half of the cloth plus half of white: 0.1 * 0.5 + 0.5 = 0.55, 0.45 * 0.5 + 0.5 = 0.725 and 0.2
  // * 0.5 + 0.5 = 0.6.
  EXPECT_TRUE(Close(Probe({7, 0.1f, -14}), {0.55f, 0.725f, 0.6f})) << "half white over the cloth";
  EXPECT_TRUE(Close(Probe({5, 0.1f, -14}), Color::Blue())) << "the opaque half";
  // Adding leaves the cloth in full: red is 0.1 + 0.5 = 0.6, green and blue stay as they are.
  EXPECT_TRUE(Close(Probe({-6, 1, -14}), {0.6f, 0.45f, 0.2f})) << "red added to the cloth";
}

TEST_F(RenderTest, AScreenshotThatCannotBeWrittenNamesTheFile) {
  BuildScene();
  host_->Frame();
  // The folder is never created, so the file cannot be opened for writing.
  const auto bad = files_.Path() / "missing-folder" / "shot.png";
  try {
    host_->Screenshot(bad);
    FAIL() << "no error";
  } catch (const Engine::PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace EngineTest
