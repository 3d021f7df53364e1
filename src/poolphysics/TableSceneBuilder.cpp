/*
 * Builds the object tree of a table in one pass over the layout. The root comes first because each
 * later object hangs under its transform, and the striker comes last because it needs the object
 * of a ball made before it. The returned struct holds plain pointers to the new components, in
 * layout order.
 */
#include "poolphysics/TableSceneBuilder.h"

#include <string>

namespace Orvane::PoolPhysics {

using FixedMath::Fix64Vec3;

TableSceneBuilder::TableObjects TableSceneBuilder::Build(const TableLayout& layout, Engine::Transform* parent) {
  TableObjects table;
  table.root = Engine::SceneObject::Create(layout.name.empty() ? std::string("Table") : layout.name, parent);
  Engine::Transform* under = &table.root->GetTransform();

  for (const TableLayout::CushionData& data : layout.cushions) {
    Engine::SceneObject* object = Engine::SceneObject::Create(data.name.empty() ? "Cushion" : data.name, under);
    table.cushions.push_back(object->AddComponent<Cushion>(data.points, data.colliIndex));
  }
  for (const TableLayout::PocketData& data : layout.pockets) {
    Engine::SceneObject* object = Engine::SceneObject::Create(data.name.empty() ? "Pocket" : data.name, under);
    object->GetTransform().SetPosition(data.position);
    table.pockets.push_back(
        object->AddComponent<Pocket>(static_cast<Fix64Vec3>(data.position), data.radiusFactor, data.colliIndex));
  }
  Engine::SceneObject* strikerBall = nullptr;
  for (const TableLayout::BallData& data : layout.balls) {
    Engine::SceneObject* object = Engine::SceneObject::Create("Ball" + std::to_string(data.id), under);
    // The position has to be set before the Ball is added: outside a scene builder the body is
    // created during AddComponent and starts from where the object then stands.
    object->GetTransform().SetPosition(data.position);
    Ball* ball = object->AddComponent<Ball>();
    ball->SetBallID(data.id);
    table.balls.push_back(ball);
    // If two balls share the striker's id, the later one wins. If none has it, strikerBall stays
    // null and the CueStriker is added with null.
    if (data.id == layout.strikerBall) strikerBall = object;
  }
  Engine::SceneObject* striker = Engine::SceneObject::Create("CueStriker", under);
  table.striker = striker->AddComponent<CueStriker>(strikerBall);

  table.ballInHandRegion = FixedMath::Region3::FixRegion3(static_cast<Fix64Vec3>(layout.ballInHandMin),
                                                          static_cast<Fix64Vec3>(layout.ballInHandMax));
  return table;
}

}  // namespace Orvane::PoolPhysics
