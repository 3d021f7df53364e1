#pragma once
// TableRelay: the game server's in-match relay of one table, for tests: two
// devices (or one, against the computer) joined over LineChannels exchange
// their table messages through it, as through the game socket server.
//
// What it does with each request {"cmd", "sn", "data", "sys"} of a seat:
//   - it answers the request with {"ret": cmd, "sn": sn, "sys": sys,
//     "data": {"status": 0}}, so a reply handler of the sender gets its reply;
//   - "action" and "strike": delivered to the other seat and echoed to the
//     sender (the sender drops its own echo by its "striker");
//   - "check": delivered to the other seat and never echoed. A device records
//     every check it receives as the other side's check of that turn, so its
//     own check coming back would open the turn change without the other
//     side's. A check with "end_data" {"winner": id} is a final check: when
//     both seats' final checks name the same winner (in a match against the
//     computer, at its one final check) the table ends with that winner;
//     final checks that disagree are logged and end nothing;
//   - "leave": delivered to the other seat; the table ends with the other
//     player as the winner (against the computer, the computer);
//   - "timeout" {"striker", "turn"}: the other seat receives "timeout"
//     {"player": striker, "next_player": the other player's id}; against the
//     computer nobody does;
//   - the end is "end" {"winnerID", "reason" (0 agreed final checks, 1 a
//     leave), "add_gold": 0, "result_gold": 0} to every seat, once; after it
//     the table takes nothing more (requests are still answered).
// Pushed messages carry "sn" 0. A line that is not a JSON object with a text
// "cmd", a relayed command whose "data" is not an object, a "timeout"
// without a text "striker" that names a seated player and an integer
// "turn", and an unknown command are dropped with a warning naming the
// sender (and the command when there is one); nothing is delivered for them.
//
// InitTable sends "init_table" to each seat: the table id, the chosen table
// kind as "table_style" ("normal" for 8-ball, "normal_9" for 9-ball) and
// "init" {"player_info" (the seat's own player), "opponent_info" (the other,
// with "ai": {} for the computer), "start_id", "ball_factor"}.
//
// Pump reads every seat once, in seat order, and handles what has arrived;
// the test calls it between the devices' frames. Single-threaded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonUtility.h"
#include "support/network/LineChannel.h"

namespace NetworkTest {

class TableRelay {
 public:
  static constexpr const char* MALFORMED_WARNING = "[Relay] dropped a malformed message from ";

  struct Received {
    std::string sender;
    std::string cmd;
    Engine::Json data;
  };

  explicit TableRelay(std::string tableID = "T0001");

  // Seats a player; returns the seat (0, then 1).
  int Join(std::string velkID, LineChannel link);
  // Makes the second player the computer, played by the first seat's device.
  void SetAiOpponent(std::string aiID);
  void InitTable(std::string_view tableStyle, int32_t ballFactor, const std::string& startID);

  // Handles what has arrived; returns the number of lines read.
  int Pump();

  bool Ended() const { return winner_.has_value(); }
  const std::optional<std::string>& Winner() const { return winner_; }
  // Every request taken (dropped ones excluded), in arrival order.
  const std::vector<Received>& ReceivedLog() const { return received_; }

 private:
  struct Seat {
    std::string velkID;
    LineChannel link;
    std::optional<std::string> finalWinner;
  };

  void Handle(std::size_t seat, const std::string& line);
  void Push(std::size_t seat, const std::string& cmd, const Engine::Json& data, const std::string& sys);
  void PushToOther(std::size_t seat, const std::string& cmd, const Engine::Json& data, const std::string& sys);
  void Drop(std::size_t seat, std::string_view cmd, std::string_view reason);
  void End(const std::string& winner, int32_t reason);
  const std::string& OtherID(std::size_t seat) const;
  bool IsAiMatch() const { return aiID_.has_value(); }

  std::string tableID_;
  std::vector<Seat> seats_;
  std::optional<std::string> aiID_;
  std::optional<std::string> winner_;
  std::vector<Received> received_;
};

}  // namespace NetworkTest
