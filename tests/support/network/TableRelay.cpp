/*
 * Plays the server's part for one table by reading each seat's lines and writing replies and
 * pushes back over the same links. Pump passes every line to Handle, which acknowledges it, checks
 * it, logs it in received_ and then delivers it through Push and PushToOther. Leaves and agreed
 * final checks lead to End, which sets winner_, and from then on Handle stops after the
 * acknowledgement. Seats, and the computer opponent if there is one, must be set before InitTable,
 * since each seat is told who its opponent is.
 */
#include "support/network/TableRelay.h"

#include <utility>

#include "engine/Log.h"

namespace NetworkTest {

using Engine::Json;

namespace {

constexpr int32_t kReasonFinalChecks = 0;
constexpr int32_t kReasonLeave = 1;

// The player's id doubles as the nickname.
Json PlayerRecord(const std::string& velkID) {
  return {{"velk_id", velkID}, {"nickname", velkID}, {"pic_url", ""}};
}

// The winner a final check names, or none for a check within the match.
std::optional<std::string> FinalWinner(const Json& check) {
  const auto end = check.find("end_data");
  if (end == check.end() || !end->is_object()) return std::nullopt;
  const auto winner = end->find("winner");
  if (winner == end->end() || !winner->is_string()) return std::nullopt;
  return winner->get<std::string>();
}

}  // namespace

TableRelay::TableRelay(std::string tableID) : tableID_(std::move(tableID)) {}

int TableRelay::Join(std::string velkID, LineChannel link) {
  seats_.push_back(Seat{std::move(velkID), std::move(link), std::nullopt});
  return static_cast<int>(seats_.size()) - 1;
}

void TableRelay::SetAiOpponent(std::string aiID) { aiID_ = std::move(aiID); }

void TableRelay::InitTable(std::string_view tableStyle, int32_t ballFactor, const std::string& startID) {
  for (std::size_t seat = 0; seat < seats_.size(); ++seat) {
    Json opponent = PlayerRecord(OtherID(seat));
    if (IsAiMatch()) opponent["ai"] = Json::object();
    const Json init = {{"player_info", PlayerRecord(seats_[seat].velkID)},
                       {"opponent_info", std::move(opponent)},
                       {"start_id", startID},
                       {"ball_factor", ballFactor}};
    Push(seat, "init_table", {{"table_id", tableID_}, {"table_style", tableStyle}, {"init", init}}, "game");
  }
}

int TableRelay::Pump() {
  int count = 0;
  for (std::size_t seat = 0; seat < seats_.size(); ++seat) {
    // All waiting lines of one seat are handled before the next seat is read, so the order in
    // received_ between seats follows the seat number within one Pump, not the time of sending.
    for (const std::string& line : seats_[seat].link.ReadLines()) {
      ++count;
      Handle(seat, line);
    }
  }
  return count;
}

void TableRelay::Handle(std::size_t seat, const std::string& line) {
  const Json request = Json::parse(line, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return Drop(seat, "", "not a JSON object: " + line);
  const auto cmdIt = request.find("cmd");
  if (cmdIt == request.end() || !cmdIt->is_string()) return Drop(seat, "", "no text \"cmd\": " + line);
  const std::string cmd = cmdIt->get<std::string>();
  const auto sysIt = request.find("sys");
  const std::string sys = sysIt != request.end() && sysIt->is_string() ? sysIt->get<std::string>() : "game";
  const auto snIt = request.find("sn");
  // The acknowledgement goes out before the table state and "data" are checked, so the sender's
  // handler is answered even for a request that is then dropped or comes after the end. A request
  // without an integer "sn" gets none.
  if (snIt != request.end() && snIt->is_number_integer()) {
    seats_[seat].link.Write(Json{{"ret", cmd}, {"sn", *snIt}, {"sys", sys}, {"data", {{"status", 0}}}}.dump());
  }
  // Late requests stop here, before the log, so received_ holds nothing sent after the end.
  if (Ended()) return;

  const auto dataIt = request.find("data");
  if (dataIt == request.end() || !dataIt->is_object()) return Drop(seat, cmd, "\"data\" is not an object");
  const Json& data = *dataIt;
  const bool relayed = cmd == "action" || cmd == "strike" || cmd == "check" || cmd == "leave" || cmd == "timeout";
  if (!relayed) return Drop(seat, cmd, "unknown command");

  if (cmd == "timeout") {
    const auto striker = data.find("striker");
    const auto turn = data.find("turn");
    if (striker == data.end() || !striker->is_string() || turn == data.end() || !turn->is_number_integer()) {
      return Drop(seat, cmd, "needs a text \"striker\" and an integer \"turn\"");
    }
    // Either device may report the timeout, whoever was striking. With seats "A" and "B", a report
    // from B with striker "A" makes isOther true, so next is "B" and A receives player "A",
    // next_player "B". The turn is required and logged but not passed on.
    const std::string& who = striker->get_ref<const std::string&>();
    const bool isSeat = who == seats_[seat].velkID;
    const bool isOther = who == OtherID(seat);
    if (!isSeat && !isOther) return Drop(seat, cmd, "\"striker\" names nobody at the table");
    received_.push_back({seats_[seat].velkID, cmd, data});
    const std::string& next = isSeat ? OtherID(seat) : seats_[seat].velkID;
    PushToOther(seat, cmd, {{"player", who}, {"next_player", next}}, sys);
    return;
  }

  // Logging and delivery come before any End below, so the other device gets the closing leave or
  // check ahead of "end".
  received_.push_back({seats_[seat].velkID, cmd, data});
  PushToOther(seat, cmd, data, sys);
  if (cmd == "action" || cmd == "strike") {
    Push(seat, cmd, data, sys);
  } else if (cmd == "leave") {
    End(OtherID(seat), kReasonLeave);
  } else if (cmd == "check") {
    const std::optional<std::string> winner = FinalWinner(data);
    if (!winner) return;
    // Kept per seat and overwritten by a later final check, so after a disagreement a seat can
    // still send a new one that matches.
    seats_[seat].finalWinner = winner;
    if (IsAiMatch()) return End(*winner, kReasonFinalChecks);
    const std::optional<std::string>& other = seats_[seat == 0 ? 1 : 0].finalWinner;
    if (seats_.size() < 2 || !other) return;
    // If seat 0 names "A", the other winner is still empty and nothing happens; when seat 1 also
    // names "A", the table ends. Had seat 1 named "B", only the warning would follow.
    if (*other == *winner) return End(*winner, kReasonFinalChecks);
    Engine::Log::Warning("[Relay] the final checks name different winners: " + *other + " and " + *winner);
  }
}

void TableRelay::Push(std::size_t seat, const std::string& cmd, const Json& data, const std::string& sys) {
  // A push carries "cmd" and no "ret", so FakeSocketController raises it on OnMessage without
  // looking for a waiting handler.
  seats_[seat].link.Write(Json{{"cmd", cmd}, {"sn", 0}, {"data", data}, {"sys", sys}}.dump());
}

void TableRelay::PushToOther(std::size_t seat, const std::string& cmd, const Json& data, const std::string& sys) {
  // The computer has no link of its own; the device in the first seat plays it.
  if (IsAiMatch()) return;
  for (std::size_t other = 0; other < seats_.size(); ++other) {
    if (other != seat) Push(other, cmd, data, sys);
  }
}

void TableRelay::Drop(std::size_t seat, std::string_view cmd, std::string_view reason) {
  std::string text = std::string(MALFORMED_WARNING) + seats_[seat].velkID;
  if (!cmd.empty()) text += " (" + std::string(cmd) + ")";
  Engine::Log::Warning(text + ": " + std::string(reason));
}

void TableRelay::End(const std::string& winner, int32_t reason) {
  // Ended reads winner_, so this assignment is what closes the table and keeps a second "end" from
  // being sent by Handle.
  winner_ = winner;
  const Json body = {{"winnerID", winner}, {"reason", reason}, {"add_gold", 0}, {"result_gold", 0}};
  for (std::size_t seat = 0; seat < seats_.size(); ++seat) Push(seat, "end", body, "game");
}

// Returns a reference into aiID_ or seats_, so it must not be held across a Join or SetAiOpponent.
// The static string gives a lone seat something to refer to that outlives the call.
const std::string& TableRelay::OtherID(std::size_t seat) const {
  if (IsAiMatch()) return *aiID_;
  static const std::string nobody;
  for (std::size_t other = 0; other < seats_.size(); ++other) {
    if (other != seat) return seats_[other].velkID;
  }
  return nobody;
}

}  // namespace NetworkTest
