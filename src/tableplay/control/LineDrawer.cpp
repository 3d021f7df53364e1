/*
 * Draws the predicted course of the shot on the table: the cue ball's path to its first contact, a
 * ring at that contact, the object ball's path and the cue ball's path afterwards. OnCreate builds
 * the four hidden lines that everything else works on. When a redraw is wanted, OnUpdate has the
 * present cue state turned into an impulse, PoolActManager turns that into traces, and DrawAimInfo
 * decides which lines show, in which colours, and lays their points. The path lines share the
 * material lineTexture, whose offset moves with the game time so that the dashes run.
 */
#include "tableplay/control/LineDrawer.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Vector2.h"
#include "engine/render/Texture.h"
#include "poolphysics/Ball.h"
#include "poolphysics/CueStriker.h"
#include "simulator/aimlines/TraceInfo.h"
#include "tableplay/control/DebugController.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/match/InGamePoolRulesHelper.h"

namespace Orvane::PoolControl {
namespace {

using Engine::Color;
using Engine::LineRenderer;
using Engine::Vector3;

// Added to every position handed to a line, which keeps the lines off the plane of the traced
// points.
constexpr Vector3 kLiftVector{0.0f, LineDrawer::kLift, 0.0f};
// The ball the prediction uses: radius 0.5 in display units.
constexpr float kBallRadius = 0.5f;
constexpr float kTwoPi = 6.2831855f;

// The edges count as inside and the height is not tested. A coordinate that is not a number fails
// the comparisons and so counts as outside.
bool InsideTable(Vector3 p) {
  return p.x >= -LineDrawer::kTableHalfWidth && p.x <= LineDrawer::kTableHalfWidth &&
         p.z >= -LineDrawer::kTableHalfLength && p.z <= LineDrawer::kTableHalfLength;
}

// The plain dash of a drawer made without a path material: one repeat is
// an opaque half and a clear half, repeated along the line.
Engine::Material DashMaterial() {
  // Columns 0 to 7 stay opaque and 8 to 15 become clear. The clear half keeps the colour white, so
  // the two halves differ in opacity alone. Repeat lets ScrollTextures push the offset past 1
  // without an end.
  auto texture = std::make_shared<Engine::Texture>(16, 4, Color(1.0f, 1.0f, 1.0f, 1.0f), Engine::Texture::Wrap::Repeat);
  for (int x = 8; x < 16; ++x) {
    for (int y = 0; y < 4; ++y) texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, 0.0f));
  }
  Engine::Material m = Engine::Material::Unlit(Color::White(), Engine::BlendMode::Blended);
  m.texture = std::move(texture);
  return m;
}

}  // namespace

// ---- creation and the frame ------------------------------------------------------------

void LineDrawer::OnCreate() {
  // A material that already has a texture is kept. This comes before the MakeLine calls, which are
  // given the material.
  if (!lineTexture.texture) lineTexture = DashMaterial();
  Engine::SceneObject* root = Engine::SceneObject::Create(std::string(ROOT_NAME));
  // Must be set before the first MakeLine, which hangs its object under this root.
  root_ = root;
  aimline_cueBall_first = MakeLine("aimline_cueball_first", lineTexture);
  aimline_cueBall_second = MakeLine("aimline_cueball_second", lineTexture);
  aimline_objBall_first = MakeLine("aimline_objball_first", lineTexture);
  aimline_cueBall_collide =
      MakeLine("aimline_cueball_collide", Engine::Material::Unlit(Color::White(), Engine::BlendMode::Additive));
  for (LineRenderer* path : {aimline_cueBall_first.Get(), aimline_cueBall_second.Get(), aimline_objBall_first.Get()}) {
    path->SetTextureMode(LineRenderer::TextureMode::Tile);
    path->SetWidths(kPathWidth, kPathWidth);
  }
  aimline_cueBall_collide->SetWidths(kRingWidth, kRingWidth);
  aimline_cueBall_collide->SetLoop(true);
}

// The turn of 90 degrees about x stands the local z axis upright, and with TransformZ alignment
// the ribbon then lies flat on the table. Positions are in world space, so the root's place does
// not shift them. The object stays hidden until DrawAimInfo shows it.
LineRenderer* LineDrawer::MakeLine(std::string_view name, const Engine::Material& material) {
  Engine::SceneObject* object = Engine::SceneObject::Create(std::string(name), &root_->GetTransform());
  object->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  LineRenderer* line = object->AddComponent<LineRenderer>();
  line->SetMaterial(material);
  line->SetUseWorldSpace(true);
  line->SetAlignment(LineRenderer::Alignment::TransformZ);
  object->SetActive(false);
  return line;
}

void LineDrawer::OnUpdate() {
  // Runs on every frame, also when nothing is redrawn, or the dashes would stand still between
  // predictions.
  ScrollTextures();
  if (!needDrawAimLine_) return;
  // Cleared first: a prediction that fails is not retried every frame.
  needDrawAimLine_ = false;
  DrawPhysicsAimLine();
}

void LineDrawer::OnDestroy() {
  // The root was created without a parent, so it is destroyed here explicitly, and the lines below
  // it go with it.
  if (Engine::SceneObject* root = root_.Get()) root->Destroy();
}

void LineDrawer::ScrollTextures() {
  // Computed from the absolute time and not added up, so a second call in the same frame, as from
  // DrawAimInfo, does not move the dashes further. The offset is kept in lineTexture too, so a
  // line given that material again starts from it.
  lineTexture.textureOffset = Engine::Vector2(-1.0f, 0.0f) * (Engine::Time::GameTime() * kScrollSpeed);
  for (LineRenderer* path : {aimline_cueBall_first.Get(), aimline_cueBall_second.Get(), aimline_objBall_first.Get()}) {
    if (path != nullptr) path->MutableMaterial().textureOffset = lineTexture.textureOffset;
  }
}

void LineDrawer::Show(const Engine::Handle<LineRenderer>& line, bool shown) {
  if (LineRenderer* l = line.Get()) {
    if (Engine::SceneObject* object = l->GetSceneObject()) object->SetActive(shown);
  }
}

// ---- drawing ----------------------------------------------------------------------------

void LineDrawer::DrawPhysicsAimLine() {
  PoolActManager* cue = PoolActManager::Instance();
  if (cue == nullptr) return;
  // At power 0 the ball would not move and there would be no path to show, so the preview assumes
  // half power: with a strikeForce of 100 that is a speed of 50. The aim used is the player's own,
  // without the deflection a strike may add.
  const float power = cue->AimPowerPerc() == 0.0f ? 0.5f : cue->AimPowerPerc();
  const PoolPhysics::Fix64PhysImpulse impulse =
      PoolPhysics::CueStriker::GetImpulse(power * cue->GameSetting.strikeForce, cue->AimDirection(), cue->CueAngle(),
                                          cue->SidingPoint(), kBallRadius, cue->GameSetting.sidingMultiplier);
  DrawPhysicsAimLine(impulse.LinearImpulse, impulse.AngularImpulse);
}

void LineDrawer::DrawPhysicsAimLine(const Fix64Vec3& linearVelocity, const Fix64Vec3& angularVelocity) {
  PoolActManager* cue = PoolActManager::Instance();
  if (cue == nullptr) return;
  DrawAimInfo(cue->GetAimInfo(linearVelocity, angularVelocity));
}

// The traces come in a fixed order: to the contact, the object ball, and the cue ball after it. A
// trace needs at least two points to be drawn. If the rules reject the aimed ball, the first line
// and the ring turn red and the other two lines stay hidden. When the aimed object is not a ball
// the cast gives null and the shot is never marked so.
void LineDrawer::DrawAimInfo(AimInfo& info) {
  const std::vector<Vector3>& cueTrace = info[0].Points();
  const std::vector<Vector3>& objectTrace = info[1].Points();
  const std::vector<Vector3>& afterTrace = info[2].Points();
  const PoolPhysics::Ball* aimedBall = dynamic_cast<const PoolPhysics::Ball*>(info.AimedObject());
  const bool illegal =
      aimedBall != nullptr && objectTrace.size() > 1 && !InGamePoolRulesHelper::IsCurrentBallValid(aimedBall);

  // The cue ball's line to its first contact.
  LineRenderer* cueLine = aimline_cueBall_first.Get();
  const bool cueShown = cueTrace.size() > 1;
  Show(aimline_cueBall_first, cueShown);
  if (cueShown && cueLine != nullptr) {
    cueLine->SetMaterial(lineTexture);
    cueLine->SetAlignment(LineRenderer::Alignment::TransformZ);
    const Color color = illegal ? kRed : kGrey;
    cueLine->SetColors(color, color);
  }

  // The object ball's line.
  LineRenderer* objectLine = aimline_objBall_first.Get();
  const bool objectShown = !illegal && objectTrace.size() > 1;
  Show(aimline_objBall_first, objectShown);
  if (objectShown && objectLine != nullptr) {
    objectLine->SetMaterial(lineTexture);
    objectLine->SetAlignment(LineRenderer::Alignment::TransformZ);
    const Color color = aimedBall != nullptr ? GetBallColor(aimedBall->BallID()) : kWhite;
    objectLine->SetColors(color, color);
  }

  // The ghost ring round the end of the cue ball's first path.
  LineRenderer* ring = aimline_cueBall_collide.Get();
  if (cueShown && ring != nullptr) {
    const Vector3 centre = cueTrace.back() + kLiftVector;
    Show(aimline_cueBall_collide, true);
    ring->SetPositionCount(kRingPositions);
    ring->SetLoop(true);
    ring->SetAlignment(LineRenderer::Alignment::TransformZ);
    const Color color = illegal ? kRed : kWhite;
    ring->SetColors(color, color);
    for (int i = 0; i + 1 < kRingPositions; ++i) {
      // The angle starts at +z and runs towards +x. Dividing by one less than the count leaves the
      // last position for closing the ring: with 5 positions the loop would set 0, 90, 180 and 270
      // degrees.
      const float theta = static_cast<float>(i) / static_cast<float>(kRingPositions - 1) * kTwoPi;
      ring->SetPosition(static_cast<std::size_t>(i),
                        centre + Vector3(std::sin(theta) * kRingRadius, 0.0f, std::cos(theta) * kRingRadius));
    }
    // Written out as the starting point, since the sine of a rounded full turn is not exactly 0
    // and would leave a tiny gap.
    ring->SetPosition(kRingPositions - 1, centre + Vector3(0.0f, 0.0f, kRingRadius));
  }

  // The cue ball's line after the contact.
  LineRenderer* afterLine = aimline_cueBall_second.Get();
  const bool afterShown = !illegal && afterTrace.size() > 1;
  Show(aimline_cueBall_second, afterShown);
  if (afterShown && afterLine != nullptr) {
    afterLine->SetMaterial(lineTexture);
    afterLine->SetAlignment(LineRenderer::Alignment::TransformZ);
    afterLine->SetColors(kGrey, kGrey);
  }

  // Follows the SetMaterial calls above, so the lines carry the offset of this moment as soon as
  // they are shown.
  ScrollTextures();

  // The cue ball's positions: from 0.5 above the cloth at the cue ball down
  // to the cloth one unit away.
  if (cueShown && cueLine != nullptr) {
    cueLine->SetPositionCount(cueTrace.size());
    const Vector3 start = cueTrace.front();
    Vector3 q;
    for (std::size_t i = 0; i < cueTrace.size(); ++i) {
      // The previous point is passed as it was drawn, after clamping, so the line goes on from
      // where it really ended. The first point has no predecessor and is taken unchanged.
      q = ClampAimPoint(i > 0, q, cueTrace[i]);
      const float e = Vector3::Distance(q, start);
      // Falls evenly with the distance from the start: the full kCueLineRise at 0, half of it at
      // 0.5, nothing from 1 on.
      const float rise = e < 1.0f ? kCueLineRise - kCueLineRise * e : 0.0f;
      cueLine->SetPosition(i, q + kLiftVector + Vector3(0.0f, rise, 0.0f));
    }
  }
  if (illegal) return;
  if (objectShown && objectLine != nullptr) LayTrace(*objectLine, objectTrace);
  if (afterShown && afterLine != nullptr) LayTrace(*afterLine, afterTrace);
}

void LineDrawer::LayTrace(LineRenderer& line, const std::vector<Vector3>& points) {
  line.SetPositionCount(points.size());
  Vector3 q;
  for (std::size_t i = 0; i < points.size(); ++i) {
    q = ClampAimPoint(i > 0, q, points[i]);
    line.SetPosition(i, q + kLiftVector);
  }
}

void LineDrawer::HidePhysicsAimLine() {
  // Noted before the switch is tested, so the record also holds the calls that hide nothing.
  record.Note("HidePhysicsAimLine");
  if (DebugController::Instance()->IsDebugDontHideAimLine()) return;
  Show(aimline_cueBall_first, false);
  Show(aimline_cueBall_collide, false);
  Show(aimline_cueBall_second, false);
  Show(aimline_objBall_first, false);
}

// Answers from the visibility of the object ball's line, not from the prediction. It is therefore
// false for a ball the rules reject and after the lines were hidden, and a change to when that
// line shows changes this answer.
bool LineDrawer::IsAimBall() const {
  const LineRenderer* line = aimline_objBall_first.Get();
  const Engine::SceneObject* object = line != nullptr ? line->GetSceneObject() : nullptr;
  return object != nullptr && object->ActiveSelf();
}

// ---- colours and the table's edge ------------------------------------------------------

Color LineDrawer::GetBallColor(int ballId) {
  switch (ballId) {
    case 1:
    case 9: return {0.8f, 0.68f, 0.01f, 1.0f};
    case 2:
    case 10: return {0.0f, 0.41f, 0.79f, 1.0f};
    case 3:
    case 11: return {0.79f, 0.0f, 0.0f, 1.0f};
    case 4:
    case 12: return {0.33f, 0.0f, 0.51f, 1.0f};
    case 5:
    case 13: return {0.8f, 0.4f, 0.07f, 1.0f};
    case 6:
    case 14: return {0.1f, 0.8f, 0.06f, 1.0f};
    case 7:
    case 15: return {0.39f, 0.0f, 0.0f, 1.0f};
    case 8: return kGrey;
    default: return kWhite;
  }
}

// A point outside the table is pulled back along the segment from the last
// point, kClampStep at a time, until it lies inside; when less than
// kClampRest of the segment would be left the last point itself stands. A
// point that is not finite gives a length that fails every comparison: it is
// taken for no segment left, so the walk always ends.
Vector3 LineDrawer::ClampAimPoint(bool hasLast, Vector3 last_p, Vector3 this_p) {
  Vector3 p = this_p;
  for (;;) {
    // Without a last point there is no segment to walk back along, so the point is returned even
    // if it lies outside.
    if (!hasLast || InsideTable(p)) return p;
    const Vector3 segment = p - last_p;
    const float left = segment.Magnitude() - kClampStep;
    // Written as a negated comparison so that a length that is not a number also ends the walk; a
    // plain less-than would let it through.
    if (!(left >= kClampRest)) return last_p;
    // The segment is measured anew from the shortened point on each pass, so a length of L is
    // tried at L - kClampStep, then at L - 2 * kClampStep, and so on in the same direction.
    p = last_p + segment.Normalized() * left;
  }
}

}  // namespace Orvane::PoolControl
