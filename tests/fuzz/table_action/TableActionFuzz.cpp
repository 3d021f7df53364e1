// A received "action": the input is either the message's body (JSON) or,
// when its first byte is below 16, the data text of the action kind that
// byte names. Nothing crashes or throws; an action accepted with data has
// finite values and an aim direction that is not zero, and written again
// it reads back to the same action.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDataHome.h"
#include "network/socket/RecMessage.h"
#include "tableplay/messages/TableActionHelper.h"
#include "tableplay/messages/TableActionMessage.h"

using Engine::Json;
using Orvane::Network::RecMessage;
using Orvane::PoolControl::ActionName;
using Orvane::PoolControl::TableActionHelper;
using Orvane::PoolControl::TableActionMessage;

namespace {

constexpr ActionName kNames[16] = {
    ActionName::rotate_cue,     ActionName::rotate_cue_end,    ActionName::adjust_siding,
    ActionName::adjust_siding_end, ActionName::set_cue_angle,  ActionName::set_cue_angle_end,
    ActionName::move_cue_ball,  ActionName::place_cue_ball,    ActionName::pick_cue_ball,
    ActionName::drag_power,     ActionName::show_side_view,    ActionName::show_top_view,
    ActionName::cancel_strike,  ActionName::show_siding,       ActionName::hide_siding,
    ActionName::none,
};

RecMessage Received(Json body) {
  return RecMessage(Json::object({{"sys", "game"}, {"cmd", "action"}, {"data", std::move(body)}}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::MakeDataHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json body;
  if (size > 0 && data[0] < 16) {
    body = Json::object({{"striker", "20"},
                         {"act_name", std::string(ToString(kNames[data[0]]))},
                         {"act_data", std::string(text.substr(1))}});
  } else {
    std::string error;
    if (!Engine::JsonUtility::Parse(text, body, error)) return 0;
  }
  const auto action = TableActionHelper::GetTableAction(Received(body));
  FUZZ_CHECK(action.has_value());
  if (!action->error.empty()) {
    FUZZ_CHECK(!action->data);
    return 0;
  }
  FUZZ_CHECK(action->name != ActionName::none);
  if (!action->data) return 0;
  std::string error;
  FUZZ_CHECK(action->data->Check(error));
  const TableActionMessage again("20", action->name, action->data.get());
  const auto reread = TableActionHelper::GetTableAction(Received(again.Body()));
  FUZZ_CHECK(reread && reread->error.empty() && reread->name == action->name && reread->data);
  FUZZ_CHECK(reread->data->ToJson() == action->data->ToJson());
  return 0;
}
