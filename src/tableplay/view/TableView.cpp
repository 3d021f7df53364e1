/*
 * Turns a table layout into scene objects under one root and hands back pointers to those that are
 * used later. The cushion points come first, since their bounding box gives the centre and the
 * extent that the frame, cloth, cushions and camera are placed by. Heights are counted from the
 * ball centres at y 0, so the cloth lies at -0.5. The cue and the camera get their components in
 * an order that matters.
 */
#include "tableplay/view/TableView.h"

#include <algorithm>
#include <limits>

#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshBuilder.h"
#include "tableplay/view/BallTexture.h"
#include "tableplay/view/CameraResizer.h"

namespace Orvane::PoolControl {

using Engine::Material;
using Engine::MeshBuilder;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {

Engine::MeshRenderer* AddMesh(const char* name, Engine::Transform* parent, std::shared_ptr<const Engine::Mesh> mesh,
                              Engine::Color color) {
  SceneObject* o = SceneObject::Create(name, parent);
  auto* r = o->AddComponent<Engine::MeshRenderer>();
  r->SetMesh(std::move(mesh));
  r->MutableMaterial().color = color;
  return r;
}

}  // namespace

TableView::Objects TableView::Build(const PoolPhysics::TableLayout& layout, Engine::Transform* parent) {
  Objects out;
  out.root = SceneObject::Create(layout.name + "View", parent);
  Engine::Transform* root = &out.root->GetTransform();

  // The playing area: the box of the cushion points.
  float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
  // The limits start inverted, so the first point replaces all four of them.
  for (const auto& c : layout.cushions) {
    for (const Vector3& p : c.points) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z);
      maxZ = std::max(maxZ, p.z);
    }
  }
  const Vector3 centre{(minX + maxX) * 0.5f, 0.0f, (minZ + maxZ) * 0.5f};
  const float bed = -BALL_RADIUS;

  Engine::MeshRenderer* frame =
      AddMesh("Frame", root, MeshBuilder::Box({maxX - minX + 4.0f, 1.0f, maxZ - minZ + 4.0f}), FRAME_COLOR);
  // For a box centred on its origin, this puts the top 0.02 under the cloth, so the two surfaces
  // do not coincide.
  frame->GetTransform()->SetLocalPosition({centre.x, bed - 0.52f, centre.z});
  out.cloth = AddMesh("Cloth", root, MeshBuilder::Plane(maxX - minX + 1.2f, maxZ - minZ + 1.2f), CLOTH_COLOR);
  out.cloth->GetTransform()->SetLocalPosition({centre.x, bed, centre.z});

  for (const auto& c : layout.cushions) {
    // A single point has no direction to extrude from.
    if (c.points.size() < 2) continue;
    std::vector<Vector2> line;
    for (const Vector3& p : c.points) line.push_back({p.x, p.z});
    // Extrude away from the table's centre: the left of the first long
    // segment's direction, or its right when the left faces inward.
    const Vector2 a = line[line.size() / 2 - (line.size() > 2 ? 1 : 0)], b = line[line.size() / 2];
    const Vector2 d = (b - a).Normalized();
    const Vector2 left{-d.y, d.x};
    const Vector2 mid = (a + b) * 0.5f;
    // The sign tells whether left points away from the centre. A segment at z 10 running toward +x
    // has left (0, 1) and gives +1; running toward -x, its left is (0, -1) and gives -1.
    const float outward = Vector2::Dot(left, mid - Vector2{centre.x, centre.z}) >= 0.0f ? 1.0f : -1.0f;
    Engine::MeshRenderer* r = AddMesh("Cushion", root, MeshBuilder::Extrude(line, 0.9f * outward, CUSHION_TOP - bed), CUSHION_COLOR);
    // The outline already holds the layout's x and z, so only the height moves; 0.7 of extrusion
    // from -0.5 ends at CUSHION_TOP.
    r->GetTransform()->SetLocalPosition({0.0f, bed, 0.0f});
  }

  for (const auto& p : layout.pockets) {
    // The capture radius of the physics pocket: (ball radius / 0.228) x factor.
    const float radius = BALL_RADIUS / 0.228f * p.radiusFactor;
    // A factor of 0.456 gives a radius of 1.
    Engine::MeshRenderer* r = AddMesh("Pocket", root, MeshBuilder::Disc(radius, 32), POCKET_COLOR);
    r->MutableMaterial().lit = false;
    // Raised 0.02 so that the disc shows above the cloth.
    r->GetTransform()->SetLocalPosition({p.position.x, bed + 0.02f, p.position.z});
    out.pockets.push_back(r);
  }

  // One mesh serves all balls; only the texture differs.
  auto sphere = MeshBuilder::Sphere(BALL_RADIUS, 16, 24);
  for (const auto& b : layout.balls) {
    Engine::MeshRenderer* r = AddMesh("Ball", root, sphere, Engine::Color::White());
    r->MutableMaterial().texture = BallTexture::Make(b.id);
    r->GetTransform()->SetLocalPosition(b.position);
    // Both lists grow together, so the same index in balls and ballIds means the same ball.
    out.balls.push_back(r);
    out.ballIds.push_back(b.id);
  }

  SceneObject* cue = SceneObject::Create("Cue", root);
  // Without a striker ball in the layout the cue is not moved from where it was created.
  if (const auto* striker = layout.FindBall(layout.strikerBall)) {
    cue->GetTransform().SetLocalPosition(striker->position);
  }
  cue->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});  // aiming along +z
  out.cue = cue->AddComponent<CueView>();
  out.cue->Build();

  SceneObject* light = SceneObject::Create("Light", root);
  light->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // straight down
  light->AddComponent<Engine::DirectionalLight>();

  SceneObject* top = SceneObject::Create("TopCamera", root);
  top->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
  top->GetTransform().SetLocalPosition({centre.x, TOP_CAMERA_HEIGHT, centre.z});
  // The view runs straight down, so the usual vertical up vector would be parallel to it; +z is
  // given instead.
  top->GetTransform().LookAt({centre.x, 0.0f, centre.z}, Vector3::Forward());
  out.topCamera = top->AddComponent<Engine::Camera>();
  out.topCamera->SetProjection(Engine::Camera::Projection::Orthographic);
  // From height 43 the cloth is 43.5 away and the cushion tops 42.8, well inside this range.
  out.topCamera->SetClipPlanes(1.0f, 100.0f);
  out.topCamera->SetBackgroundColor({0.05f, 0.06f, 0.08f, 1.0f});
  // Added after the camera, because its OnCreate looks for one on the same object and does nothing
  // if there is none.
  top->AddComponent<CameraResizer>();
  return out;
}

}  // namespace Orvane::PoolControl
