#pragma once
// TableActionMessage: one relayed cue action, "action" with the body
// {"striker": id of the player on turn, "act_name": the action's name,
// "act_data": the JSON text of its data, or "" for an action without data}.

#include <string>

#include "tableplay/messages/ActionName.h"
#include "tableplay/messages/TableAction.h"
#include "tableplay/messages/TableMessage.h"

namespace Orvane::PoolControl {

class TableActionMessage : public TableMessage {
 public:
  static constexpr const char* COMMAND = "action";

  // `tableAction` may be null.
  TableActionMessage(const std::string& strikerID, ActionName tableCommand, const TableAction* tableAction);
};

}  // namespace Orvane::PoolControl
