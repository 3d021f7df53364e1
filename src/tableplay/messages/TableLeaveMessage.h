#pragma once
// TableLeaveMessage: a player leaves the table, "leave" with {"leaveID": id}.

#include <string>

#include "tableplay/messages/TableMessage.h"

namespace Orvane::PoolControl {

class TableLeaveMessage : public TableMessage {
 public:
  static constexpr const char* COMMAND = "leave";

  // An empty one, for TryRead.
  TableLeaveMessage();
  explicit TableLeaveMessage(const std::string& leaveID_);
  explicit TableLeaveMessage(const char* leaveID_) : TableLeaveMessage(std::string(leaveID_)) {}
  // Reads a received body (a failure is logged as an error with its reason).
  explicit TableLeaveMessage(const Engine::Json& json);
  // A missing "leaveID" reads as empty; a body that is not an object or an id
  // that is not text fails with the reason.
  static bool TryRead(const Engine::Json& json, TableLeaveMessage& out, std::string& error);

  std::string leaveID;
};

}  // namespace Orvane::PoolControl
