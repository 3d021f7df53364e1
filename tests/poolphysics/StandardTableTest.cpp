// The standard table: the file's raw values, its geometry against the places
// the rules use, the bodies the scene builder makes from it, and a pool
// engine on it (a struck cue ball slides, rolls and sleeps; its contacts with
// a cushion and with pockets).
//
// Golden raw values come from tests/poolphysics/model/table_model.py
// (standard_table_goldens), an independent model of the single-precision and
// fixed-point arithmetic that reads the same file. Values whose raw form is
// exact (0.5 steps, 18, 9) are written by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "fixedmath/Region3/FixRegionFn.h"
#include "poolphysics/Ball.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/FakeTableServices.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/Pocket.h"
#include "poolphysics/PoolEngine.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "poolphysics/StandardTableFixture.h"

namespace {

using namespace PoolTest;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::FixRegionFn;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Cushion;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::ICushion;
using Orvane::PoolPhysics::IPocket;
using Orvane::PoolPhysics::Pocket;
using Orvane::PoolPhysics::PoolEngine;
using Orvane::PoolPhysics::TableLayout;
using Orvane::PoolPhysics::TableSceneBuilder;
using PC = Orvane::PoolPhysics::PhysicsConstants;

// Raw values of the file's coordinates (a negative coordinate is the
// negation: the conversion truncates toward zero).
constexpr uint64_t X7_6 = 0x799999800, X8_3 = 0x84CCCD000, X9_3 = 0x94CCCD000, X10 = 0xA00000000;
// The raw form has 32 fraction bits, so 17 is 0x11 followed by eight zero digits. 1.1 in single
// precision is 0x1.19999A, which gives 0x119999A00; the trailing zeros appear because a
// single-precision number carries fewer bits than the fixed-point form.
constexpr uint64_t Z1_1 = 0x119999A00, Z1_3 = 0x14CCCCC00, Z16_3 = 0x104CCCC000, Z17 = 0x1100000000;
constexpr uint64_t Z18 = 0x1200000000, Z18_7 = 0x12B3334000;

Fix64 P(uint64_t raw) { return URaw(raw); }
// Negates the converted value instead of spelling out a second constant, so mirrored coordinates
// have exactly the same magnitude on both sides of the table.
Fix64 N(uint64_t raw) { return -URaw(raw); }
Fix64Vec3 XZ(Fix64 x, Fix64 z) { return {x, Fix64::Zero, z}; }

// The expected shape of one cushion. Four points make three segments, so both normal lists are one
// entry shorter than the points, and entry k belongs to the segment from point k to point k + 1.
struct CushionGolden {
  const char* name;
  // The order matters: a segment from a to b has its normal along (a.z - b.z, b.x - a.x), so
  // listing the points backwards would turn the normals round.
  std::vector<Fix64Vec3> points;
  // Per segment: the fixed normal (FixedNormals) and the line edge's own.
  std::vector<Fix64Vec3> fixedNormals;
  // Kept apart from the fixed normals because the two differ in their last digits: the foot rail's
  // first jaw has x = 0xB504F735 there and 0xB504F73F here, ten raw units apart. One list cannot
  // serve both exact comparisons.
  std::vector<Fix64Vec3> edgeNormals;
};

// An entry's place in this list is its collision index, and the tests compare by that index, so
// the order must follow the file. Example: the foot rail's first jaw runs from (8.3, 18.7) to
// (7.6, 18), so its normal points along (0.7, -0.7), which at unit length is about (0.7071,
// -0.7071). Negative components are written as 64-bit two's complement: 0xFFFFFFFF00000000 is -1.
std::vector<CushionGolden> CushionGoldens() {
  return {
      {"FootRail",
       {XZ(P(X8_3), P(Z18_7)), XZ(P(X7_6), P(Z18)), XZ(N(X7_6), P(Z18)), XZ(N(X8_3), P(Z18_7))},
       {URaw3(0xB504F735, 0, 0xFFFFFFFF4AFB10CB), URaw3(0, 0, 0xFFFFFFFF00000000),
        URaw3(0xFFFFFFFF4AFB08CB, 0, 0xFFFFFFFF4AFB10CB)},
       {URaw3(0xB504F73F, 0, 0xFFFFFFFF4AFB10D6), URaw3(0, 0, 0xFFFFFFFF00000000),
        URaw3(0xFFFFFFFF4AFB08C1, 0, 0xFFFFFFFF4AFB10D6)}},
      {"RightFootSideRail",
       {XZ(P(X10), P(Z1_3)), XZ(P(X9_3), P(Z1_1)), XZ(P(X9_3), P(Z16_3)), XZ(P(X10), P(Z17))},
       {URaw3(0x46541F4F, 0, 0xFFFFFFFF09D990EC), URaw3(0xFFFFFFFF00000000, 0, 0),
        URaw3(0xFFFFFFFF4AFB04CB, 0, 0xB504EB35)},
       {URaw3(0x46541F58, 0, 0xFFFFFFFF09D990EE), URaw3(0xFFFFFFFF00000000, 0, 0),
        URaw3(0xFFFFFFFF4AFB04B7, 0, 0xB504EB20)}},
      {"RightHeadSideRail",
       {XZ(P(X10), N(Z17)), XZ(P(X9_3), N(Z16_3)), XZ(P(X9_3), N(Z1_1)), XZ(P(X10), N(Z1_3))},
       {URaw3(0xFFFFFFFF4AFB04CB, 0, 0xFFFFFFFF4AFB14CB), URaw3(0xFFFFFFFF00000000, 0, 0),
        URaw3(0x46541F4F, 0, 0xF6266F14)},
       {URaw3(0xFFFFFFFF4AFB04B7, 0, 0xFFFFFFFF4AFB14E0), URaw3(0xFFFFFFFF00000000, 0, 0),
        URaw3(0x46541F58, 0, 0xF6266F12)}},
      {"HeadRail",
       {XZ(N(X8_3), N(Z18_7)), XZ(N(X7_6), N(Z18)), XZ(P(X7_6), N(Z18)), XZ(P(X8_3), N(Z18_7))},
       {URaw3(0xFFFFFFFF4AFB08CB, 0, 0xB504EF35), URaw3(0, 0, 0x100000000), URaw3(0xB504F735, 0, 0xB504EF35)},
       {URaw3(0xFFFFFFFF4AFB08C1, 0, 0xB504EF2A), URaw3(0, 0, 0x100000000), URaw3(0xB504F73F, 0, 0xB504EF2A)}},
      {"LeftHeadSideRail",
       {XZ(N(X10), N(Z1_3)), XZ(N(X9_3), N(Z1_1)), XZ(N(X9_3), N(Z16_3)), XZ(N(X10), N(Z17))},
       {URaw3(0xFFFFFFFFB9ABE0B1, 0, 0xF6266F14), URaw3(0x100000000, 0, 0),
        URaw3(0xB504FB35, 0, 0xFFFFFFFF4AFB14CB)},
       {URaw3(0xFFFFFFFFB9ABE0A8, 0, 0xF6266F12), URaw3(0x100000000, 0, 0),
        URaw3(0xB504FB49, 0, 0xFFFFFFFF4AFB14E0)}},
      {"LeftFootSideRail",
       {XZ(N(X10), P(Z17)), XZ(N(X9_3), P(Z16_3)), XZ(N(X9_3), P(Z1_1)), XZ(N(X10), P(Z1_3))},
       {URaw3(0xB504FB35, 0, 0xB504EB35), URaw3(0x100000000, 0, 0),
        URaw3(0xFFFFFFFFB9ABE0B1, 0, 0xFFFFFFFF09D990EC)},
       {URaw3(0xB504FB49, 0, 0xB504EB20), URaw3(0x100000000, 0, 0),
        URaw3(0xFFFFFFFFB9ABE0A8, 0, 0xFFFFFFFF09D990EE)}},
  };
}

struct PocketGolden {
  const char* name;
  Fix64Vec3 position;
  // Raw capture radius, after the file's factor has been scaled; it is not the factor itself.
  uint64_t radius;
};

// Listed by collision index like the cushions: the side pockets are entries 1 and 4, the corners
// the other four.
std::vector<PocketGolden> PocketGoldens() {
  // The radius is factor * 0.5 / 0.228. For a corner, 0.59375 gives about 1.30208, and for a side
  // pocket 0.5 gives about 1.09649.
  const uint64_t corner = 0x14D555552;  // factor 0.59375
  const uint64_t side = 0x118B3A62A;    // factor 0.5
  return {
      {"FootRightPocket", XZ(P(0x9CCCCD000), P(0x1280000000)), corner},
      {"RightSidePocket", XZ(P(0xA33333000), Fix64::Zero), side},
      {"HeadRightPocket", XZ(P(0x9CCCCD000), N(0x1280000000)), corner},
      {"HeadLeftPocket", XZ(N(0x9CCCCD000), N(0x1280000000)), corner},
      {"LeftSidePocket", XZ(N(0xA33333000), Fix64::Zero), side},
      {"FootLeftPocket", XZ(N(0x9CCCCD000), P(0x1280000000)), corner},
  };
}

// The rack: apex on the foot spot (0, 0, 9), rows 0.875 apart toward +z,
// balls 1 apart across a row; the cue ball at (0, 0, -9).
std::vector<Fix64Vec3> BallGoldens() {
  // Indexed by ball id, not by place in the rack. The rack table below names ids 1 to 15 once
  // each, so together with the cue ball all 16 entries get a position.
  std::vector<Fix64Vec3> positions(16);
  positions[0] = F3(0, 0, -9);
  // rows[k][j] is the id of ball j in row k. Row k has k + 1 balls; the zero-filled cells after
  // them are not read, which keeps the cue ball's entry from being overwritten.
  const int rows[5][5] = {{1}, {9, 2}, {10, 8, 3}, {11, 4, 12, 5}, {13, 6, 14, 15, 7}};
  for (int k = 0; k < 5; ++k) {
    for (int j = 0; j <= k; ++j) {
      // x is (2j - k) halves and z is 9 plus k times seven eighths, worked out on raw integers so
      // that nothing is rounded. Ball 9 (k = 1, j = 0) lands on (-0.5, 9.875), ball 8 (k = 2, j =
      // 1) on (0, 10.75) and ball 7 (k = 4, j = 4) on (2, 12.5).
      positions[static_cast<std::size_t>(rows[k][j])] =
          Fix64Vec3(Fix64::FromRaw((2 * j - k) * (Fix64::ONE / 2)), Fix64::Zero,
                    Fix64::FromRaw(9 * Fix64::ONE + k * (Fix64::ONE / 8) * 7));
    }
  }
  return positions;
}

// ---- the file ----------------------------------------------------------------------------

TEST(StandardTableFile, CollisionIndicesInListOrder) {
  const TableLayout layout = LoadStandard();
  EXPECT_EQ(layout.name, "standard");
  ASSERT_EQ(layout.cushions.size(), 6u);
  ASSERT_EQ(layout.pockets.size(), 6u);
  ASSERT_EQ(layout.balls.size(), 16u);
  const auto cushions = CushionGoldens();
  const auto pockets = PocketGoldens();
  // Place in the list, collision index and name must agree here, because the later tests pick a
  // body by its index and compare it with the expected entry at the same place.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(layout.cushions[static_cast<std::size_t>(i)].colliIndex, i);
    EXPECT_EQ(layout.cushions[static_cast<std::size_t>(i)].name, cushions[static_cast<std::size_t>(i)].name);
    EXPECT_EQ(layout.pockets[static_cast<std::size_t>(i)].colliIndex, i);
    EXPECT_EQ(layout.pockets[static_cast<std::size_t>(i)].name, pockets[static_cast<std::size_t>(i)].name);
  }
  // With exactly 16 entries, finding each id from 0 to 15 also shows that no id occurs twice.
  for (int id = 0; id < 16; ++id) EXPECT_NE(layout.FindBall(id), nullptr) << id;
  EXPECT_EQ(layout.strikerBall, 0);
  // Ball in hand: x in [-9.3, 9.3], z in [-18, 18] (18.6 by 36).
  EXPECT_EQ(static_cast<Fix64Vec3>(layout.ballInHandMin), XZ(N(X9_3), N(Z18)));
  // The layout holds single-precision numbers; the cast turns them into fixed point first, so this
  // compares the raw values and not rounded decimals.
  EXPECT_EQ(static_cast<Fix64Vec3>(layout.ballInHandMax), XZ(P(X9_3), P(Z18)));
}

// ---- geometry: the places the rules use lie inside the cushions ------------------------------

struct Geometry {
  // One straight piece of a cushion between two neighbouring points; only x and z are used.
  struct Segment {
    Engine::Vector3 a;
    Engine::Vector3 b;
  };
  std::vector<Segment> segments;
  std::vector<std::pair<Engine::Vector3, double>> pockets;  // centre, capture radius

  // Works in doubles from the layout alone, without the builder or the engine, so the placement
  // checks do not lean on the code that the other tests examine.
  explicit Geometry(const TableLayout& layout) {
    for (const auto& cushion : layout.cushions) {
      // Four points give three segments. Writing i + 1 < size() avoids size() - 1, which would
      // wrap round to a huge number for an empty list.
      for (std::size_t i = 0; i + 1 < cushion.points.size(); ++i) segments.push_back({cushion.points[i], cushion.points[i + 1]});
    }
    // The same scaling that the expected radii follow: factor 0.5 becomes about 1.096.
    for (const auto& pocket : layout.pockets) pockets.emplace_back(pocket.position, pocket.radiusFactor * 0.5 / 0.228);
  }
  // Distance in the x-z plane from a point to the nearest place on the segment. The ends must
  // differ in x or z, since the squared length is the divisor.
  static double DistanceToSegment(double px, double pz, const Segment& s) {
    const double ex = double(s.b.x) - s.a.x, ez = double(s.b.z) - s.a.z;
    // t is the share of the way from a to b, clamped so that the nearest place stays on the
    // segment. For (8.8, 0) and the nose from (9.3, 1.1) to (9.3, 16.3), t comes out near -0.07
    // and becomes 0, so the distance is measured to the end point: about 1.21.
    const double t = std::clamp(((px - s.a.x) * ex + (pz - s.a.z) * ez) / (ex * ex + ez * ez), 0.0, 1.0);
    return std::hypot(px - (s.a.x + t * ex), pz - (s.a.z + t * ez));
  }
  // A resting ball there touches no cushion and no pocket takes it.
  bool RestsFreely(double x, double z) const {
    // The limits are the noses at 9.3 and 18 less half a unit for the ball. This check is needed
    // besides the distances below, because a point well outside the cushions is also far from
    // their segments. The 1e-6 lets places exactly on the limit pass in spite of rounding.
    if (std::abs(x) > 8.8 + 1e-6 || std::abs(z) > 17.5 + 1e-6) return false;
    for (const Segment& s : segments) {
      if (DistanceToSegment(x, z, s) < 0.5 - 1e-6) return false;
    }
    for (const auto& [c, r] : pockets) {
      // The ball's centre is what counts against the capture radius. The corner place (8.8, 17.5)
      // is about 1.414 from the pocket at (9.8, 18.5), just beyond its 1.302.
      if (std::hypot(x - c.x, z - c.z) < r) return false;
    }
    return true;
  }
};

TEST(StandardTableFile, ThePlacesOfTheRulesLieInsideTheCushions) {
  const Geometry table(LoadStandard());
  struct Place {
    const char* name;
    double x, z;
  };
  // Places written out as literals; the re-spot line, the rack and the named constants are added
  // below, and then the whole list goes through one check.
  std::vector<Place> places = {
      {"foot spot", 0, 9},
      {"8-ball cue ball", 0, -9},
      {"9-ball cue ball", 0, -11.776},
      {"break target", 7.3, 3.5},
      {"break target", 7.3, -3.5},
      {"ball in hand corner", 8.8, 17.5},
      {"ball in hand corner", -8.8, 17.5},
      {"ball in hand corner", 8.8, -17.5},
      {"ball in hand corner", -8.8, -17.5},
      {"ball in hand side", 8.8, 0},
      {"ball in hand side", -8.8, 0},
  };
  // The 9's re-spot line: from the foot spot toward +z in steps of 0.25.
  for (double z = 9; z <= 17.5; z += 0.25) places.push_back({"re-spot line", 0, z});
  // The rack: five rows from the foot spot to about z = 12.7.
  for (int k = 0; k < 5; ++k) {
    // Row k is centred on x = 0, so the last row runs from -2 to 2. The spacing of 0.866 is
    // slightly tighter than the file's 0.875, so these are nearby places and not the exact ball
    // positions.
    for (int j = 0; j <= k; ++j) places.push_back({"rack", j - k / 2.0, 9 + k * 0.866});
  }
  // Taken from the constants themselves, so changing one of them to a place in a cushion or pocket
  // fails here.
  for (const Fix64Vec3& p :
       {PC::CUE_BALL_INIT_POSITION, PC::NINE_BALL_INIT_POSITION, PC::MC_CUEBALL_INIT_POSITION,
        PC::TUTORIAL_CUEBALL_INIT_POSITION, PC::TUTORIAL_SKILL_CUEBALL_INIT_POSITION,
        PC::TUTORIAL_SIDING_CUEBALL_INIT_POSITION, PC::TUTORIAL_BALLONE_INIT_POSITION_FAR,
        PC::TUTORIAL_BALLONE_INIT_POSITION_CLOSE, PC::TUTORIAL_BALLTWO_INIT_POSITION,
        PC::TUTORIAL_BALLTEN_INIT_POSITION, PC::TUTORIAL_BALLELEVEN_INIT_POSITION,
        PC::TUTORIAL_CUSHION_BANK_CUE_POSITION, PC::TUTORIAL_CUSHION_KICK_CUE_POSITION,
        PC::TUTORIAL_KICKSHOT_POSITION, PC::TUTORIAL_BANKSHOT_POSITION, PC::TUTORIAL_CUEBALL_AIM_FAR_POSITION,
        PC::TUTORIAL_BALLONE_AIM_FAR_POSITION}) {
    places.push_back({"fixed position", static_cast<double>(p.x), static_cast<double>(p.z)});
  }
  for (const Place& place : places) {
    EXPECT_TRUE(table.RestsFreely(place.x, place.z)) << place.name << " (" << place.x << ", " << place.z << ")";
  }
}

TEST(StandardTableFile, NosesFaceTheTableAndJawsFaceTheirPockets) {
  const TableLayout layout = LoadStandard();
  const Geometry table(layout);
  for (const auto& cushion : layout.cushions) {
    SCOPED_TRACE(cushion.name);
    ASSERT_EQ(cushion.points.size(), 4u);
    for (std::size_t i = 0; i + 1 < cushion.points.size(); ++i) {
      const Engine::Vector3 a = cushion.points[i];
      const Engine::Vector3 b = cushion.points[i + 1];
      // The segment's direction turned by a quarter, not scaled to unit length: only the sign of
      // the products below matters. Swapping a and b would flip it, so this test guards the order
      // of the points in the file.
      const double nx = double(a.z) - b.z, nz = double(b.x) - a.x;  // the segment's normal direction
      const double mx = (double(a.x) + b.x) / 2, mz = (double(a.z) + b.z) / 2;
      // Of the three segments the middle one is the nose. For the foot rail the normal is (0,
      // -15.2) and the midpoint (0, 18), so the product with the way to the centre is 15.2 * 18,
      // which is positive.
      if (i == 1) {
        // The nose: its normal points to the middle of the table.
        EXPECT_GT(nx * -mx + nz * -mz, 0.0);
      } else {
        // A jaw: its normal points to the nearest pocket.
        double best = 1e9;
        // Filled by the search below; any real pocket is nearer than the starting distance, so it
        // is set as long as the table has a pocket.
        Engine::Vector3 pocket;
        for (const auto& [c, r] : table.pockets) {
          const double d = std::hypot(c.x - mx, c.z - mz);
          if (d < best) {
            best = d;
            pocket = c;
          }
        }
        // For the foot rail's first jaw the midpoint is (7.95, 18.35) and the nearest pocket (9.8,
        // 18.5). The normal (0.7, -0.7) times the way there (1.85, 0.15) gives 1.19, so the jaw
        // faces its pocket.
        EXPECT_GT(nx * (pocket.x - mx) + nz * (pocket.z - mz), 0.0);
      }
    }
  }
}

// ---- the bodies the builder makes ----------------------------------------------------------------

TEST_F(StandardTable, CushionPointsAndNormals) {
  const auto goldens = CushionGoldens();
  ASSERT_EQ(table_.cushions.size(), goldens.size());
  for (std::size_t i = 0; i < goldens.size(); ++i) {
    const Cushion& cushion = *table_.cushions[i];
    const CushionGolden& golden = goldens[i];
    SCOPED_TRACE(golden.name);
    EXPECT_EQ(cushion.ColliIndex(), static_cast<int>(i));
    // A fatal check, because the loop below indexes both lists by the expected count.
    ASSERT_EQ(cushion.FixedPoints().size(), golden.points.size());
    for (std::size_t k = 0; k < golden.points.size(); ++k) EXPECT_EQ(cushion.FixedPoints()[k], golden.points[k]);
    ASSERT_EQ(cushion.FixedNormals().size(), golden.fixedNormals.size());
    for (std::size_t k = 0; k < golden.fixedNormals.size(); ++k) {
      EXPECT_EQ(cushion.FixedNormals()[k], golden.fixedNormals[k]) << k;
      Fix64Vec3 right;
      Fix64Vec3 left;
      Fix64Vec3 normal;
      // The segment from point k to point k + 1 is asked for as line k + 1. The two end points
      // have to be passed as outputs but are not compared; only the edge's own normal is.
      ASSERT_TRUE(cushion.Collider().GetLineDataAt(static_cast<int>(k + 1), right, left, normal));
      EXPECT_EQ(normal, golden.edgeNormals[k]) << k;
    }
  }
}

TEST_F(StandardTable, PocketsBallsAndStriker) {
  const auto pockets = PocketGoldens();
  ASSERT_EQ(table_.pockets.size(), pockets.size());
  for (std::size_t i = 0; i < pockets.size(); ++i) {
    SCOPED_TRACE(pockets[i].name);
    EXPECT_EQ(table_.pockets[i]->ColliIndex(), static_cast<int>(i));
    EXPECT_EQ(table_.pockets[i]->Position(), pockets[i].position);
    // Compared as raw values, so a difference in the last bit of the scaling already fails.
    EXPECT_EQ(table_.pockets[i]->Radius(), URaw(pockets[i].radius));
  }
  const auto balls = BallGoldens();
  ASSERT_EQ(table_.balls.size(), 16u);
  for (int id = 0; id < 16; ++id) {
    SCOPED_TRACE(id);
    Ball* ball = BallWithId(id);
    // Fatal, since the checks that follow go through the pointer.
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->ColliIndex(), id);
    EXPECT_EQ(ball->Position(), balls[static_cast<std::size_t>(id)]);
    EXPECT_TRUE(ball->IsSleep());
    // Shown half a unit above its centre.
    EXPECT_EQ(ball->GetSceneObject()->GetTransform().Position(),
              Engine::Vector3(balls[static_cast<std::size_t>(id)]) + Engine::Vector3(0.0f, 0.5f, 0.0f));
  }
  ASSERT_NE(table_.striker, nullptr);
  // Both sides must have the same pointer type, and the striker hands out the interface, so the
  // ball is cast to it.
  EXPECT_EQ(table_.striker->AttachedBall(), static_cast<IBall*>(BallWithId(0)));
  EXPECT_EQ(table_.ballInHandRegion.Min(), XZ(N(X9_3), N(Z18)));
  EXPECT_EQ(table_.ballInHandRegion.Max(), XZ(P(X9_3), P(Z18)));
}

TEST_F(StandardTable, TheEngineTakesEveryBody) {
  PoolEngine& engine = TableEngine();
  int balls = 0;
  // The counter serves twice: it demands that the balls come in order of collision index from 0
  // without gaps, and the totals checked afterwards catch a list that ends early or is empty.
  for (IBall* ball : engine.Balls()) EXPECT_EQ(ball->ColliIndex(), balls++);
  int cushions = 0;
  for (ICushion* cushion : engine.Cushions()) EXPECT_EQ(cushion->ColliIndex(), cushions++);
  int pockets = 0;
  for (IPocket* pocket : engine.Pockets()) EXPECT_EQ(pocket->ColliIndex(), pockets++);
  EXPECT_EQ(balls, 16);
  EXPECT_EQ(cushions, 6);
  EXPECT_EQ(pockets, 6);
  // A resting table has no contacts.
  engine.PushOneFrame();
  // Balls within a row of the rack stand exactly 1 apart, so they just touch; with nothing moving,
  // that must not be reported as a contact.
  EXPECT_TRUE(engine.Collisions().empty());
}

// The raw positions of the struck cue ball at chosen steps are recorded from
// the model's run of the same shot (a recorded trajectory); the test also
// checks what physics expects of them: the ball slides first, rolls later,
// never speeds up, and stops on its own well within the 1000-step limit.
TEST_F(StandardTable, AStruckCueBallSlidesRollsAndSleeps) {
  PoolEngine& engine = TableEngine();
  Ball* cue = BallWithId(0);
  // The direction is not of unit length. From (0, -9) the path along (1, 2) ends near (6.54,
  // 4.08), clear of the rack and short of the nose at x = 9.3, which is why no contact is expected
  // on the way.
  table_.striker->Strike(6.0f, Engine::Vector3(1, 0, 2), 0.0f, Engine::Vector2(0.3f, 0.5f));
  ASSERT_TRUE(cue->IsAwake());

  // Must be in ascending order of step, since the loop looks only at the next entry. Steps 32 and
  // 33 sit on both sides of the change from sliding to rolling.
  struct Check {
    int step;
    bool rolling;
    Fix64Vec3 position;
  } checks[] = {
      {1, false, URaw3(0x0B6E41BD, 0, 0xFFFFFFF716DC837B)},
      {10, false, URaw3(0x710DC2D4, 0, 0xFFFFFFF7E21B85AF)},
      {32, false, URaw3(0x15B8F1E42, 0, 0xFFFFFFF9B71E3C9D)},
      {33, true, URaw3(0x165B8532D, 0, 0xFFFFFFF9CB70A673)},
      {100, true, URaw3(0x3DF90272B, 0, 0xFFFFFFFEBF204EBD)},
      {200, true, URaw3(0x5FDBEA019, 0, 0x2FB7D4123)},
      {330, true, URaw3(0x689C9113B, 0, 0x413922405)},
  };
  std::size_t next = 0;
  // Holds the squared speed of the step before. It starts at the largest value so that the first
  // step passes; squares keep the order of the speeds and need no root.
  Fix64 lastSpeed = Fix64::MaxValue;
  int stoppedAt = 0;
  // Ends as soon as the ball sleeps; if it never does, the step limit ends the loop and stoppedAt
  // stays 0, which fails below.
  for (int step = 1; step <= PC::BALL_FORCE_STOP_STEP_COUNT && stoppedAt == 0; ++step) {
    engine.PushOneFrame();
    EXPECT_TRUE(engine.Collisions().empty()) << step;  // an open table
    const Fix64 speed = cue->LinearVelocity().GetMagnitudeSquare();
    EXPECT_LE(speed, lastSpeed) << step;
    lastSpeed = speed;
    // The size is tested first so that the array is not read past its end after the last
    // checkpoint.
    if (next < std::size(checks) && checks[next].step == step) {
      SCOPED_TRACE(step);
      EXPECT_EQ(cue->Position(), checks[next].position);
      EXPECT_EQ(cue->IsOnlyRolling(), checks[next].rolling);
      ++next;
    }
    if (cue->IsSleep()) stoppedAt = step;
  }
  // Without this, a ball that slept too early would skip the later checkpoints unnoticed.
  EXPECT_EQ(next, std::size(checks));
  EXPECT_EQ(stoppedAt, 331);
  EXPECT_LT(stoppedAt, PC::BALL_FORCE_STOP_STEP_COUNT);
  // The same place as at step 330: the step that puts the ball to sleep moves it no further.
  EXPECT_EQ(cue->Position(), URaw3(0x689C9113B, 0, 0x413922405));
  EXPECT_EQ(cue->LinearVelocity(), Fix64Vec3::Zeros);
  EXPECT_EQ(cue->AngularVelocity(), Fix64Vec3::Zeros);
  // The ball went where it was aimed: along (1, 0, 2) from (0, 0, -9).
  const double x = static_cast<double>(cue->Position().x);
  const double z = static_cast<double>(cue->Position().z);
  // The slope of the whole path, about 13.0764 / 6.5382, must match the aim of 2 to 1,
  // independently of the recorded positions.
  EXPECT_NEAR((z + 9.0) / x, 2.0, 1e-3);
  // The other balls never moved.
  const auto balls = BallGoldens();
  for (int id = 1; id < 16; ++id) {
    EXPECT_EQ(BallWithId(id)->Position(), balls[static_cast<std::size_t>(id)]) << id;
    EXPECT_TRUE(BallWithId(id)->IsSleep()) << id;
  }
}

// Steps until the engine reports a contact of the cue ball; the step number,
// the other body and the contact record's time and normal.
struct FirstContact {
  // Stays 0, with a null vice, when the limit is reached without a contact; steps are counted from
  // 1, so 0 cannot be a real result.
  int step = 0;
  IPhysicsObject* vice = nullptr;
  Fix64 time;
  Fix64Vec3 normal;
};

// Pushes frames itself, so the shot must be struck before the call, and the engine is left at the
// step of the contact with the ball not yet followed to rest.
FirstContact RunToFirstContact(PoolEngine& engine, IPhysicsObject* cue) {
  FirstContact found;
  for (int step = 1; step <= PC::BALL_FORCE_STOP_STEP_COUNT; ++step) {
    engine.PushOneFrame();
    for (const auto* contact : engine.Collisions()) {
      // Only a record with the cue ball as its main body counts; one that has it as the other body
      // is passed over.
      if (contact->main->value != cue) continue;
      found.step = step;
      // The values are copied out, so the result does not depend on what later steps do with the
      // record.
      found.vice = contact->vice->value;
      found.time = contact->timeFactor;
      found.normal = contact->normal;
      return found;
    }
  }
  return found;
}

TEST_F(StandardTable, TheEngineReportsTheContactWithACushion) {
  PoolEngine& engine = TableEngine();
  Ball* cue = BallWithId(0);
  // The ball touches the nose at z = -18 when its centre reaches -17.5. That is 8.5 along z and
  // about 2.83 to the left, well within the nose, which runs from -7.6 to 7.6.
  table_.striker->Strike(6.0f, Engine::Vector3(-1, 0, -3), 0.0f, Engine::Vector2(0.0f, 0.0f));
  const FirstContact contact = RunToFirstContact(engine, cue);
  EXPECT_EQ(contact.step, 171);
  EXPECT_EQ(contact.vice, static_cast<IPhysicsObject*>(table_.cushions[3]));  // the head rail's nose
  EXPECT_EQ(contact.time, URaw(0x06C4F54D));
  // From the cushion towards the ball.
  EXPECT_EQ(contact.normal, F3(0, 0, 1));
}

TEST_F(StandardTable, TheEngineReportsTheContactWithPockets) {
  struct Case {
    const char* name;
    // The side shot runs along z = 0 between jaw ends at z = 1.1 and -1.1, leaving more than the
    // ball's half unit on either side. The corner shot from (0, -8.7) along (1, -1) heads straight
    // for (9.8, -18.5), the pocket's centre. So no cushion comes first.
    Fix64Vec3 start;
    float speed;
    Engine::Vector3 direction;
    int step;
    // Index into the pocket list: 1 is the right side pocket, 2 the head right one.
    int pocket;
    uint64_t time;
  } cases[] = {
      {"side pocket", F3(0, 0, 0), 6.0f, {1, 0, 0}, 176, 1, 0x0CED8FCA},
      {"corner pocket", F3(0, 0, -8.7f), 8.0f, {1, 0, -1}, 189, 2, 0x8A8E3F6D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolEngine& engine = TableEngine();
    Ball* cue = BallWithId(0);
    // The run stops at a contact and not at rest, so each case resets the ball before placing and
    // striking it. The reset comes first so that it cannot undo the new position.
    cue->Reset();
    cue->SetPosition(c.start);
    table_.striker->Strike(c.speed, c.direction, 0.0f, Engine::Vector2(0.0f, 0.0f));
    const FirstContact contact = RunToFirstContact(engine, cue);
    EXPECT_EQ(contact.step, c.step);
    EXPECT_EQ(contact.vice, static_cast<IPhysicsObject*>(table_.pockets[static_cast<std::size_t>(c.pocket)]));
    EXPECT_EQ(contact.time, URaw(c.time));
  }
}

}  // namespace
