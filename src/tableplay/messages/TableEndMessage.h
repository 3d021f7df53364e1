#pragma once
// TableEndMessage: the server's game over, "end" with {"winnerID": id,
// "reason", "add_gold", "result_gold": ints}; only the winner is used.

#include <cstdint>
#include <string>

#include "tableplay/messages/TableMessage.h"

namespace Orvane::PoolControl {

class TableEndMessage : public TableMessage {
 public:
  static constexpr const char* COMMAND = "end";

  TableEndMessage();
  // Reads a received body (a failure is logged as an error with its reason).
  explicit TableEndMessage(const Engine::Json& json);
  // Missing members keep their defaults; a body that is not an object or a
  // member of the wrong form fails with the reason.
  static bool TryRead(const Engine::Json& json, TableEndMessage& out, std::string& error);

  std::string winnerID;
  int32_t reason = 0;
  int32_t add_gold = 0;
  int32_t result_gold = 0;
};

}  // namespace Orvane::PoolControl
