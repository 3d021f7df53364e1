/*
 * Writes an outgoing cue action into a JSON body at construction, so the action data need not
 * outlive the call; a null action becomes an empty text.
 */
#include "tableplay/messages/TableActionMessage.h"

namespace Orvane::PoolControl {

TableActionMessage::TableActionMessage(const std::string& strikerID, ActionName tableCommand,
                                       const TableAction* tableAction) {
  cmd = COMMAND;
  body = Engine::Json::object();
  body["striker"] = strikerID;
  body["act_name"] = std::string(PoolControl::ToString(tableCommand));
  body["act_data"] = tableAction != nullptr ? tableAction->ToJson() : std::string();
}

}  // namespace Orvane::PoolControl
