#pragma once
// MatchMakingStandIn: what the lobby's match-making does when the server
// sets a table up, for tests that have no lobby: it reads the "init_table"
// (or "restore") body as the match set-up record, takes the table kind the
// server confirms ("table_style") as the record's table style, and stores
// the record in the data hub.
//
// Any other command, or a body that does not read, stores nothing: false
// with the reason.

#include <string>

#include "network/socket/RecMessage.h"
#include "tableplay/ITableDataHub.h"

namespace NetworkTest {

struct MatchMakingStandIn {
  static bool StoreTableRecord(const Orvane::Network::RecMessage& message, Orvane::PoolControl::ITableDataHub& hub,
                               std::string& error);
};

}  // namespace NetworkTest
