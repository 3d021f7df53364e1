#pragma once
// TableCheckMessage: the table check that each device sends when a turn
// ends (and at game over), "check" with the body of its TableCheck.
//
// TableCheck, the body, keys in this order: "is_first_run", "ball_type",
// "cue_ball_state", "next_player", "next_free_ball", "balls", "check",
// "turn", "extra_data", "player_phase", and "end_data" ({"winner": id}) only
// when it is not empty. The sender fills the ball rows and the checksum
// (SetBallPosition), the turn, the next player, the player phases
// (SetPlayerPhase) and, at game over, the end data; the first-run, cue-ball
// and free-ball values go out as 0, the ball types as an empty object and
// the extra data as an empty text.
//
// Ball rows, in ball-id order: [x, y, z, id, 1] with zero coordinates for a
// potted ball, [x, y, z, id, 0] with the raw position values for every other
// ball (one at exactly (0, 0, 0) included). The checksum adds x + z over the
// balls that are not potted (PhysicsSimulator::GetPositionCheckSum, wrapping
// 64-bit addition of the raw values in list order) and keeps the low 32 bits
// of the raw sum as a signed 32-bit integer.
//
// Player phases: an object with the two ids, the numerically smaller first,
// each mapped to its player's phase number (the local player's is slot 0 of
// the rules' phases, the opponent's slot 1). An id that is not a decimal
// integer leaves the phases out (null in the body) and is logged as an error;
// the check still goes out, whichever game it is.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "collections/EList.h"
#include "engine/json/JsonUtility.h"
#include "poolphysics/Ball.h"
#include "rules/Pool8BallPlayerPhase.h"
#include "rules/Pool9BallPlayerPhase.h"
#include "tableplay/messages/TableData.h"
#include "tableplay/messages/TableMessage.h"

namespace Orvane::PoolControl {

class TableCheckMessage : public TableMessage {
 public:
  static constexpr const char* COMMAND = "check";

  class TableCheck {
   public:
    using Json = Engine::Json;
    using Ball = PoolPhysics::Ball;
    using BallList = VornTool::Collections::WithEvent::EList<Ball*>;
    using BallRow = TableData::BallRow;
    using TableBallType = TableData::TableBallType;

    std::vector<BallRow> balls;
    int32_t is_first_run = 0;
    std::vector<TableBallType> ball_type;
    int32_t cue_ball_state = 0;
    std::string next_player;
    int32_t next_free_ball = 0;
    int32_t check = 0;
    int32_t turn = 0;
    std::string extra_data;
    // Null until SetPlayerPhase succeeds.
    Json playerPhase;
    Json end_data = Json::object();

    TableCheck() = default;
    // Reads a received body (a failure is logged as an error with its reason).
    explicit TableCheck(const Json& json);
    // Reads a received body: the first-run, cue-ball, free-ball, checksum and
    // turn numbers, the next player, the ball types, and also the rows, the
    // extra data, the phases and the end data. Missing members keep their
    // defaults; a body that is not an object or a member of the wrong form
    // fails with the reason. The receiver compares neither rows nor checksum.
    static bool TryRead(const Json& json, TableCheck& out, std::string& error);

    // Sorts the list by ball id (the list's stable sort, which raises its
    // sort event), then writes the rows and the checksum.
    void SetBallPosition(BallList& tableballs);
    void SetPlayerPhase(const std::array<Rules::Pool8BallPlayerPhase, 2>& playerPhases, const std::string& playerID,
                        const std::string& oppoID);
    void SetPlayerPhase(const std::array<Rules::Pool9BallPlayerPhase, 2>& playerPhases, const std::string& playerID,
                        const std::string& oppoID);
    // The end data of a check at game over.
    void SetWinner(const std::string& winner);
    // The body.
    Json GetParse() const;

    // The player after a turn: with `playerTurn` the slot whose turn ended (0
    // local, 1 opponent), the other slot when the verdict switches the
    // player, else the same; its id.
    static std::string NextPlayer(int32_t playerTurn, bool switchPlayer, const std::string& playerID,
                                  const std::string& oppoID);

   private:
    void SetPhases(int32_t localPhase, int32_t opponentPhase, const std::string& playerID, const std::string& oppoID);
  };

  explicit TableCheckMessage(const TableCheck& tableCheck);
};

using TableCheck = TableCheckMessage::TableCheck;

}  // namespace Orvane::PoolControl
