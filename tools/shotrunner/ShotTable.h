#pragma once
// ShotTable: the standard table as a pool scene runs it, headless, for the
// shot runner, the determinism tests and the benchmarks.
//
// It makes its own runtime on a manual clock and loads one scene holding the
// table's objects (built from a layout) and the scene's table simulator, with
// the table's cushions and pockets handed to the simulator as scene data.
// Every Step() advances the clock by exactly one fixed step (1/64 s, a step
// length both single and double precision hold exactly), so each runtime
// frame runs exactly one fixed-step callback: one step of the main table.
//
// Rack() lays the fifteen object balls in the rack slots, the apex on the
// foot spot (0, 0, 9) and the rows growing toward +z: slot (row, place) at
//   x = (2 place - row) r,  z = 9 + (row Sqrt(3)) r,  r = 0.5 + 1/32
// (neighbours 1/16 apart), in a fixed order: the slots row by row, ball 8 in
// the middle of the third row, the other ids ascending in the remaining
// slots. The cue ball goes where the shot says; every ball is at rest and on
// the table, potted balls are put back. Random racks come with the rules.
//
// The table hash of a step is the TableHash of every ball of the table in
// ascending id (its raw position, velocities and state). Equal hashes on two
// machines mean the same table, bit for bit.
//
// One ShotTable at a time (it owns the process's runtime while it lives).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec2.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "simulator/PhysicsSimulator.h"

namespace ShotRunner {

using FixedMath::Fix64;
using FixedMath::Fix64Vec2;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::TableLayout;
using Orvane::PoolPhysics::TableSceneBuilder;

// One shot: where the cue ball stands, and the cue's speed, direction in the
// table plane, elevation (radians) and tip offset (in ball radii).
struct Shot {
  std::string name;
  Fix64Vec3 cue = Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(-9));
  Fix64 speed = Fix64(80);
  Fix64Vec3 direction = Fix64Vec3::UnitZ;
  Fix64 elevation = Fix64::Zero;
  Fix64Vec2 tip;
  // Whether the scripted break spread is armed for the shot.
  bool armBreak = true;
};

// A pot of the shot: the ball, the pocket's collision index, the step.
struct Pot {
  int ball = -1;
  int pocket = -1;
  int step = 0;
};

// The outcome of a shot played to rest.
struct ShotResult {
  int steps = 0;
  bool atRest = false;
  std::vector<uint64_t> hashes;  // the table hash after each step
};

class ShotTable {
 public:
  // The layout's table; the runtime and the scene are made and started.
  explicit ShotTable(const TableLayout& layout);
  ~ShotTable();
  ShotTable(const ShotTable&) = delete;
  ShotTable& operator=(const ShotTable&) = delete;

  // The standard table file of this checkout.
  static std::filesystem::path StandardTablePath();
  // The standard table's layout; false with a message when it cannot be read.
  static bool LoadStandard(TableLayout& layout, std::string& error);
  // The rack slot of every object ball: (ball id, position), slots row by row.
  static std::vector<std::pair<int, Fix64Vec3>> RackPositions();
  // The table hash of the balls (see the file comment), in the order given.
  static uint64_t HashBalls(const std::vector<Ball*>& ballsById);

  // Every object ball in its rack slot and the cue ball at `cue`, all at
  // rest and in play; the pot record emptied; the scripted break armed or
  // not.
  void Rack(const Fix64Vec3& cue, bool armBreak);
  // The cue striker strikes the cue ball.
  void Strike(const Shot& shot);
  // One runtime frame: exactly one step of the main table.
  void Step();
  // Rack, strike, then steps until every ball is asleep or potted (or
  // maxSteps); afterStep runs after each step with its number (from 1).
  ShotResult Play(const Shot& shot, int maxSteps, const std::function<void(int)>& afterStep = {});
  // The table hash now.
  uint64_t Hash() const { return HashBalls(ballsById); }

  PhysicsSimulator& Simulator() { return *simulator; }
  const TableSceneBuilder::TableObjects& Table() const { return table; }
  // The table's balls in ascending id (in play or not).
  const std::vector<Ball*>& BallsById() const { return ballsById; }
  Ball* BallWithId(int id) const;
  // The pots since the last rack, in order.
  const std::vector<Pot>& Pots() const { return pots; }
  // Steps since the last rack.
  int StepCount() const { return steps; }

 private:
  Engine::ManualClock clock;
  std::unique_ptr<Engine::Runtime> runtime;
  TableLayout layout;
  TableSceneBuilder::TableObjects table;
  PhysicsSimulator* simulator = nullptr;
  std::vector<Ball*> ballsById;
  std::vector<Pot> pots;
  int steps = 0;
};

}  // namespace ShotRunner
