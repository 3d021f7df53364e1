/*
 * Builds the table record from a set-up message and hands it to the hub only after every check has
 * passed, so a failure leaves the hub untouched.
 */
#include "support/network/MatchMakingStandIn.h"

#include <memory>

namespace NetworkTest {

using Orvane::PoolControl::TableData;

bool MatchMakingStandIn::StoreTableRecord(const Orvane::Network::RecMessage& message,
                                          Orvane::PoolControl::ITableDataHub& hub, std::string& error) {
  if (message.cmd != "init_table" && message.cmd != "restore") {
    error = "not a table set-up: " + message.cmd;
    return false;
  }
  auto record = std::make_shared<TableData>();
  if (!TableData::TryRead(message.body, *record, error)) return false;
  const auto style = message.body.find("table_style");
  if (style == message.body.end() || !style->is_string()) {
    error = "no text \"table_style\"";
    return false;
  }
  // Set after TryRead, so the style in the message replaces whatever TryRead left there.
  record->table_style = style->get<std::string>();
  hub.SetTableData(std::move(record));
  return true;
}

}  // namespace NetworkTest
