#pragma once
// TableLayout: the layout of one pool table as the scene sets it up, read
// from a table file (JSON, under assets/tables/): the cushion polylines, the
// pockets with their positions and size factors, the balls with their ids and
// start positions, the ball the striker strikes, and the ball-in-hand region.
//
// File form (see assets/tables/standard.json):
//   { "table": name,
//     "cushions": [ { "name": text, "colliIndex": int, "points": [point, ...] }, ... ],
//     "pockets":  [ { "name": text, "colliIndex": int, "position": point, "radiusFactor": number }, ... ],
//     "balls":    [ { "id": int, "position": point }, ... ],
//     "striker":  { "ball": int },
//     "ballInHand": { "min": point, "max": point } }
// A point is [x, y, z]. Every number is the text of an exact single-precision
// value in hexadecimal float form ("0x1.29999ap+3", "-0x1.2p+4", "0x0p+0"),
// so that no reader rounds it; decimal text, JSON numbers and values that
// single precision cannot hold exactly are refused. Other keys are ignored.
//
// The collision indices name the bodies in the engines: every cushion and
// every pocket needs one of its own (0 or more, unique within its kind), and
// every ball an id of its own; a mirror engine, which sets its sorting rule
// before it adds bodies, would refuse a body whose index another body of its
// kind already holds, and predictions would then disagree with the table. A
// table with a missing, negative or repeated index is refused.
//
// Bounds: a table is a few dozen units across (a ball's radius is 0.5), and
// the broad phase lays cells of a few units over the hull of every body and
// links each body to every cell its box covers, once per step, so the hull
// must stay small enough for a grid of bounded size and a bounded step: at
// 256 units from the centre the grid holds some 70,000 cells and a body
// spanning the whole table costs well under a millisecond a step. Every
// coordinate (cushion points, pocket and ball positions, the ball-in-hand
// corners) lies in [-kMaxCoordinate, kMaxCoordinate]; a pocket's capture
// radius (radiusFactor x kPocketRadiusPerFactor) lies in (0, kMaxRadius].
// Counts stay at what a table needs, with room to spare: the rules name the
// balls 0 to 15, so at most 16 balls with ids 0 to kMaxBallId; at most
// kMaxCushions cushions of at most kMaxCushionPoints points each, and at
// least one cushion whose points do not all lie on one spot of the table
// plane; one to kMaxPockets pockets. The striker strikes the cue ball, id 0.
//
// Reading never throws: a refused file gives false and a message naming the
// problem and where it is; quoted input is cut to a few dozen characters.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector3.h"

namespace Orvane::PoolPhysics {

struct TableLayout {
  static constexpr float kMaxCoordinate = 256.0f;
  static constexpr float kMaxRadius = 64.0f;
  // A pocket's capture radius per unit of its radiusFactor: the ball radius
  // 0.5 over the pocket proportion 0.228.
  static constexpr double kPocketRadiusPerFactor = 0.5 / 0.228;
  static constexpr std::size_t kMaxBalls = 16;
  static constexpr int kMaxBallId = 15;
  static constexpr int kCueBallId = 0;
  static constexpr std::size_t kMaxCushions = 32;
  static constexpr std::size_t kMaxCushionPoints = 64;
  static constexpr std::size_t kMaxPockets = 16;

  struct CushionData {
    std::string name;
    int colliIndex = -1;
    std::vector<Engine::Vector3> points;
  };
  struct PocketData {
    std::string name;
    int colliIndex = -1;
    Engine::Vector3 position;
    float radiusFactor = 1.0f;
  };
  struct BallData {
    int id = -1;
    Engine::Vector3 position;
  };

  std::string name;
  std::vector<CushionData> cushions;
  std::vector<PocketData> pockets;
  std::vector<BallData> balls;
  // The id of the ball the striker strikes.
  int strikerBall = -1;
  // The region of the ball centres for a ball in hand, before the ball radius
  // is taken off.
  Engine::Vector3 ballInHandMin;
  Engine::Vector3 ballInHandMax;

  // The ball with the id, or null.
  const BallData* FindBall(int id) const;

  // Reads a layout from the text of a table file. On failure layout is left
  // unchanged and error names the problem.
  static bool TryParse(std::string_view text, TableLayout& layout, std::string& error);
  // Reads the file; a file that cannot be read fails like a bad one.
  static bool TryLoad(const std::filesystem::path& path, TableLayout& layout, std::string& error);
  // The exact single-precision value of a hexadecimal float text; false for
  // any other text.
  static bool TryParseExactFloat(std::string_view text, float& value);
};

}  // namespace Orvane::PoolPhysics
