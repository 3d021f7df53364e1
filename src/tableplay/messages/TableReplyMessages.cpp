// The small messages: time-out, end of the match and leaving.

#include "collections/LoggerManager.h"
#include "tableplay/messages/TableEndMessage.h"
#include "tableplay/messages/TableLeaveMessage.h"
#include "tableplay/messages/TableTimeOutMessage.h"

namespace Orvane::PoolControl {

namespace {

using Engine::Json;
using Engine::JsonValue::ReadOptional;
using Utilities::Logger::LoggerManager;
using Utilities::Logger::LogInfo;

// Stops an array, a string or null before a member is looked up; for "end" the reason reads "the
// end body is not an object". The error text is written only on failure.
bool IsObject(const Json& json, const char* what, std::string& error) {
  if (json.is_object()) return true;
  error = std::string("the ") + what + " body is not an object";
  return false;
}

// Lets a constructor read a received body without reporting failure to its caller: the object
// still exists, with its command and the raw body set, but its typed members stay at their
// defaults. Code that must tell a bad body from an empty one calls TryRead itself.
template <class T>
void ReadLogged(const Json& json, T& message, const char* what) {
  std::string error;
  if (!T::TryRead(json, message, error)) LoggerManager::Log(LogInfo::Error, "[{0}] {1}", what, error);
}

}  // namespace

TableTimeOutMessage::TableTimeOutMessage() { cmd = COMMAND; }

// The values go into the body alone; player and next_player, which describe the received form,
// stay empty here.
TableTimeOutMessage::TableTimeOutMessage(const std::string& striker, int32_t turn) {
  cmd = COMMAND;
  body = Json::object();
  body["striker"] = striker;
  body["turn"] = turn;
}

TableTimeOutMessage::TableTimeOutMessage(const Json& json) : TableMessage(GAME_SYSTEM, COMMAND, json) {
  ReadLogged(json, *this, "timeout");
}

bool TableTimeOutMessage::TryRead(const Json& json, TableTimeOutMessage& out, std::string& error) {
  if (!IsObject(json, "timeout", error)) return false;
  std::string player, next;
  // The first failing read ends the chain, so error names that member.
  if (!ReadOptional(json, "player", player, error) || !ReadOptional(json, "next_player", next, error)) return false;
  out.player = std::move(player);
  out.next_player = std::move(next);
  return true;
}

TableEndMessage::TableEndMessage() { cmd = COMMAND; }

TableEndMessage::TableEndMessage(const Json& json) : TableMessage(GAME_SYSTEM, COMMAND, json) {
  ReadLogged(json, *this, "end");
}

bool TableEndMessage::TryRead(const Json& json, TableEndMessage& out, std::string& error) {
  if (!IsObject(json, "end", error)) return false;
  std::string winner;
  int32_t reason = 0, addGold = 0, resultGold = 0;
  if (!(ReadOptional(json, "winnerID", winner, error) && ReadOptional(json, "reason", reason, error) &&
        ReadOptional(json, "add_gold", addGold, error) && ReadOptional(json, "result_gold", resultGold, error))) {
    return false;
  }
  // The members are assigned only after all four reads succeeded, so a failed read leaves out as
  // it was. A missing member overwrites an older value with its default, though, since the locals
  // start empty or at zero.
  out.winnerID = std::move(winner);
  out.reason = reason;
  out.add_gold = addGold;
  out.result_gold = resultGold;
  return true;
}

TableLeaveMessage::TableLeaveMessage() { cmd = COMMAND; }

TableLeaveMessage::TableLeaveMessage(const std::string& leaveID_) : leaveID(leaveID_) {
  cmd = COMMAND;
  body = Json::object();
  body["leaveID"] = leaveID;
}

TableLeaveMessage::TableLeaveMessage(const Json& json) : TableMessage(GAME_SYSTEM, COMMAND, json) {
  ReadLogged(json, *this, "leave");
}

// Fills leaveID only; the command and body of out are left alone, so a message read this way does
// not carry the JSON it came from.
bool TableLeaveMessage::TryRead(const Json& json, TableLeaveMessage& out, std::string& error) {
  if (!IsObject(json, "leave", error)) return false;
  std::string id;
  if (!ReadOptional(json, "leaveID", id, error)) return false;
  out.leaveID = std::move(id);
  return true;
}

}  // namespace Orvane::PoolControl
