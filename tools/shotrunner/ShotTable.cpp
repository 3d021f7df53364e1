/*
 * Runs a pool table without a display by loading it as a scene and advancing a manual clock one
 * frame at a time. The constructor builds the scene and runs a starting frame; after that a shot
 * is Rack, then Strike, then repeated Step calls, which is the order Play follows. The pot record
 * and the step count are filled while stepping and emptied by Rack, so one table can play many
 * shots in turn.
 */
#include "ShotTable.h"

#include <algorithm>
#include <stdexcept>

#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/TableHash.h"

namespace ShotRunner {

using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::IPocket;
using Orvane::PoolPhysics::PhysicsConstants;

namespace {

constexpr const char* kSceneName = "ShotTable";
// A fixed step both float and double hold exactly: the clock's sum of steps
// never falls short of a whole step.
constexpr double kFrame = 1.0 / 64.0;

}  // namespace

std::filesystem::path ShotTable::StandardTablePath() {
  return std::filesystem::path(SHOTRUNNER_TABLE_DIR) / "standard.json";
}

bool ShotTable::LoadStandard(TableLayout& layout, std::string& error) {
  return TableLayout::TryLoad(StandardTablePath(), layout, error);
}

std::vector<std::pair<int, Fix64Vec3>> ShotTable::RackPositions() {
  const Fix64 r = PhysicsConstants::DEFAULT_RADIUS + Fix64::FromRaw(Fix64::ONE >> 5);
  const Fix64 sqrt3 = Fix64::Sqrt(Fix64(3));
  const Fix64Vec3 apex(Fix64::Zero, Fix64::Zero, Fix64(9));
  std::vector<std::pair<int, Fix64Vec3>> rack;
  // The next id to hand out, skipping 8, which has its own slot. The rows come out as 1; 2 3; 4 8
  // 5; 6 7 9 10; 11 12 13 14 15.
  int next = 1;
  for (int row = 0; row <= 4; ++row) {
    for (int place = 0; place <= row; ++place) {
      int id = 8;
      if (row != 2 || place != 1) {
        if (next == 8) ++next;
        id = next++;
      }
      const Fix64 x = apex.x + Fix64(2 * place - row) * r;
      const Fix64 z = apex.z + (Fix64(row) * sqrt3) * r;
      rack.emplace_back(id, Fix64Vec3(x, Fix64::Zero, z));
    }
  }
  return rack;
}

uint64_t ShotTable::HashBalls(const std::vector<Ball*>& balls) {
  return Orvane::PoolPhysics::TableHash::Of(std::span<Ball* const>(balls));
}

ShotTable::ShotTable(const TableLayout& layout_) : layout(layout_) {
  runtime = std::make_unique<Engine::Runtime>(clock);
  // This has to equal the amount the clock advances per frame; otherwise a frame could run no
  // fixed step, or several.
  Engine::Time::SetFixedDeltaTime(static_cast<float>(kFrame));
  // The callback fills table and simulator while the scene loads, so both are usable only after
  // LoadScene below.
  Engine::SceneManager::RegisterScene(kSceneName, [this](Engine::Scene&) {
    table = TableSceneBuilder::Build(layout);
    Engine::SceneObject* object = Engine::SceneObject::Create("PhysicsSimulator");
    simulator = object->AddComponent<PhysicsSimulator>();
    simulator->SetTableObjects(table.cushions, table.pockets);
  });
  Engine::SceneManager::LoadScene(kSceneName);
  if (simulator == nullptr) throw std::runtime_error("the table scene has no simulator");
  ballsById = table.balls;
  // The hash depends on the order of the balls, so it is fixed by id here. A stable sort keeps the
  // layout's order for equal ids.
  std::stable_sort(ballsById.begin(), ballsById.end(),
                   [](const Ball* a, const Ball* b) { return a->BallID() < b->BallID(); });
  pots.reserve(64);
  for (auto* pocket : table.pockets) {
    pocket->EventOnPot().Add(this, [this](IBall* ball, IPocket* into) {
      pots.push_back({ball->BallID(), into->ColliIndex(), steps});
    });
  }
  // The first frame starts every component: the balls come to rest and the
  // simulator builds its engine.
  clock.Advance(kFrame);
  // Called directly and not through Step(), so the starting frame does not count as a step of a
  // shot.
  runtime->Step();
}

ShotTable::~ShotTable() {
  // Members are destroyed in reverse order of declaration, which would take the pot record and the
  // table before the runtime. Ending the runtime here lets it shut down while they still exist.
  runtime.reset();
}

Ball* ShotTable::BallWithId(int id) const {
  for (Ball* ball : ballsById) {
    if (ball->BallID() == id) return ball;
  }
  return nullptr;
}

// Ids missing from the layout are skipped, so a table with the cue ball alone can be racked too.
void ShotTable::Rack(const Fix64Vec3& cue, bool armBreak) {
  for (const auto& [id, position] : RackPositions()) {
    if (Ball* ball = BallWithId(id)) {
      if (!ball->IsInGame()) {
        ball->UnpotAndPutBallTo(position);
      } else {
        ball->Reset();
        ball->SetPosition(position);
      }
    }
  }
  if (Ball* cueBall = BallWithId(0)) {
    if (!cueBall->IsInGame()) {
      cueBall->UnpotAndPutBallTo(cue);
    } else {
      cueBall->Reset();
      cueBall->SetPosition(cue);
    }
  }
  // Comes after every ball has been placed, since a box refreshed earlier would describe an old
  // position.
  for (Ball* ball : ballsById) ball->RefreshAABB();
  simulator->ClearPocketCorrections();
  simulator->SetFirstCollision(armBreak);
  simulator->ForceSpatialUpdate();
  pots.clear();
  steps = 0;
}

void ShotTable::Strike(const Shot& shot) {
  // The shot's cue position and break flag are not used here; they take effect only through Rack.
  table.striker->Strike(shot.speed, shot.direction, shot.elevation, shot.tip);
}

void ShotTable::Step() {
  clock.Advance(kFrame);
  runtime->Step();
  ++steps;
}

ShotResult ShotTable::Play(const Shot& shot, int maxSteps, const std::function<void(int)>& afterStep) {
  Rack(shot.cue, shot.armBreak);
  Strike(shot);
  ShotResult result;
  // A negative limit would turn into a huge size in the cast. With the clamp it reserves nothing,
  // the loop does not run, and the result has 0 steps and is not at rest.
  result.hashes.reserve(static_cast<std::size_t>(std::max(maxSteps, 0)));
  while (result.steps < maxSteps) {
    Step();
    ++result.steps;
    // The hash is stored before the callback runs, and the sleep test comes last, so the final
    // step is also recorded and reported.
    result.hashes.push_back(Hash());
    if (afterStep) afterStep(result.steps);
    if (simulator->IsAllBallsSleeping()) {
      result.atRest = true;
      break;
    }
  }
  return result;
}

}  // namespace ShotRunner
