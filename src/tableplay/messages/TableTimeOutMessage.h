#pragma once
// TableTimeOutMessage: the player on turn ran out of time. Sent as "timeout"
// with {"striker": that player, "turn": the game turn}; the server hands it
// to the other player as {"player": that player, "next_player": id}.

#include <cstdint>
#include <string>

#include "tableplay/messages/TableMessage.h"

namespace Orvane::PoolControl {

class TableTimeOutMessage : public TableMessage {
 public:
  static constexpr const char* COMMAND = "timeout";

  // An empty one, for TryRead.
  TableTimeOutMessage();
  TableTimeOutMessage(const std::string& striker, int32_t turn);
  // Reads a received body (a failure is logged as an error with its reason).
  explicit TableTimeOutMessage(const Engine::Json& json);
  // Reads a received body: "player" and "next_player" (missing: empty); a body
  // that is not an object or a member that is not text fails with the reason.
  static bool TryRead(const Engine::Json& json, TableTimeOutMessage& out, std::string& error);

  std::string player;
  std::string next_player;
};

}  // namespace Orvane::PoolControl
