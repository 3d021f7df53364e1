#include "ShotSet.h"

#include <string>

#include "engine/Random.h"

namespace ShotRunner {

namespace {

// n / 100 in fixed point.
Fix64 Hundredths(int n) { return Fix64(n) / Fix64(100); }

Shot RandomShot(int seed, const Fix64Vec3& cue) {
  Engine::Random::InitState(seed);
  Shot shot;
  shot.name = "random-" + std::to_string(seed);
  shot.cue = cue;
  int dx = Engine::Random::Range(-1000, 1001);
  const int dz = Engine::Random::Range(-1000, 1001);
  if (dx == 0 && dz == 0) dx = 1000;
  shot.direction = Fix64Vec3(Fix64(dx), Fix64::Zero, Fix64(dz));
  shot.speed = Fix64(Engine::Random::Range(10, 101));
  shot.elevation = Hundredths(Engine::Random::Range(0, 31));
  const int tipX = Engine::Random::Range(-50, 51);
  const int tipY = Engine::Random::Range(-50, 51);
  shot.tip = Fix64Vec2(Hundredths(tipX), Hundredths(tipY));
  shot.armBreak = false;
  return shot;
}

}  // namespace

std::vector<Shot> DeterminismShots() {
  std::vector<Shot> shots;
  // Breaks from the head string: three powers, straight and a little to the side.
  const struct {
    int speed;
    int dxThousandths;
  } breaks[] = {{40, 0}, {70, 0}, {100, 0}, {40, 15}, {70, -25}, {100, 40}};
  for (const auto& b : breaks) {
    Shot shot;
    shot.name = "break-" + std::to_string(b.speed);
    if (b.dxThousandths != 0) shot.name += "-side" + std::to_string(b.dxThousandths);
    shot.speed = Fix64(b.speed);
    shot.direction = Fix64Vec3(Fix64(b.dxThousandths) / Fix64(1000), Fix64::Zero, Fix64::One);
    shots.push_back(shot);
  }
  // Seeded random shots (the rack left to the contact physics) from four places.
  const struct {
    int seed;
    int x;
    int z;
  } randoms[] = {{11, -5, -12}, {23, 4, -6}, {37, 0, -15}, {41, 6, 2}};
  for (const auto& r : randoms) {
    shots.push_back(RandomShot(r.seed, Fix64Vec3(Fix64(r.x), Fix64::Zero, Fix64(r.z))));
  }
  return shots;
}

}  // namespace ShotRunner
