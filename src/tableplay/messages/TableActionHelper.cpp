/*
 * Drops repeated cue actions before they reach the socket and turns received action messages back
 * into typed data. On the way out, SendAfterCheck asks IsRepeatToDrop first, and only an action
 * that gets through updates the static name, data and timer, so the next one is compared with what
 * was last sent, not last attempted. On the way in, GetTableAction touches none of that state: it
 * settles the name, then whether data is required, then lets ReadKind parse and check it.
 */
#include "tableplay/messages/TableActionHelper.h"

#include <algorithm>
#include <span>

#include "engine/json/JsonUtility.h"
#include "tableplay/messages/TableActionMessage.h"

namespace Orvane::PoolControl {

namespace {

using Engine::Json;

// Values beyond the shorter list are ignored, so {1, 2} equals {1, 2, 3} and an empty list equals
// any other. The comparison is exact, with no tolerance.
bool EqualOverShorter(std::span<const float> a, std::span<const float> b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Parses the text into a Kind and then runs its own Check, so a returned pointer has passed both.
// On failure the result is null and the reason gets the member name in front.
template <class Kind>
std::shared_ptr<const TableAction> ReadKind(const std::string& text, std::string& error) {
  Kind data;
  if (!Engine::JsonUtility::FromJson(text, data, error)) {
    error = "act_data: " + error;
    return nullptr;
  }
  if (!data.Check(error)) {
    error = "act_data: " + error;
    return nullptr;
  }
  return std::make_shared<const Kind>(data);
}

}  // namespace

bool TableActionHelper::IsRepeatToDrop(ActionName actionName, const TableAction* tableAction) {
  if (actionName != lastActionName) return false;
  switch (actionName) {
    case ActionName::rotate_cue:
    case ActionName::adjust_siding:
    case ActionName::move_cue_ball:
    case ActionName::drag_power:
      // Equal values are a repeat at any age, so this test comes before the timer. After a sent
      // drag_power of 0.5, another 0.5 is dropped even 5 s later, while 0.6 falls through to the
      // timer: dropped at 0.2 s, sent at 0.5 s.
      if (tableAction != nullptr && lastTableAction &&
          EqualOverShorter(tableAction->Values(), lastTableAction->Values())) {
        return true;
      }
      break;
    default: break;
  }
  // Without a timer nothing has been sent since the start or the last reset, so nothing is held
  // back.
  return cdTimer && !cdTimer->IsAbove(cdTime, false);
}

void TableActionHelper::SendAfterCheck(const std::string& strikerVelkID, ActionName actionName,
                                       std::shared_ptr<const TableAction> tableAction,
                                       Network::SocketController::DelMessage delMessage) {
  if (IsRepeatToDrop(actionName, tableAction.get())) return;
  if (!cdTimer) cdTimer = std::make_unique<FrontEnd::Timer>();
  // The state is recorded before the send and regardless of its outcome. A dropped action returns
  // above, so it neither restarts the wait nor gets queued for later.
  cdTimer->Reset();
  lastActionName = actionName;
  lastTableAction = tableAction;
  // The raw pointer is enough here because the constructor turns the data into text at once.
  const TableActionMessage message(strikerVelkID, actionName, tableAction.get());
  Network::SocketController::Socket().Send(message, std::move(delMessage));
}

void TableActionHelper::ResetThrottle() {
  lastActionName = ActionName::none;
  lastTableAction.reset();
  cdTimer.reset();
}

// An empty optional means the message is some other command; a malformed action still yields a
// value, with `error` set.
std::optional<TableActionHelper::ReceivedAction> TableActionHelper::GetTableAction(
    const Network::RecMessage& recMessage) {
  if (recMessage.cmd != TableActionMessage::COMMAND) return std::nullopt;
  ReceivedAction action;
  const Json& body = recMessage.body;
  if (!body.is_object()) {
    action.error = "the action body is not an object";
    return action;
  }
  const auto name = body.find("act_name");
  // The string test must come before get_ref, which throws on another JSON type. The text for
  // `none` is refused like an unknown name.
  if (name == body.end() || !name->is_string() ||
      !TryParseActionName(name->get_ref<const std::string&>(), action.name) || action.name == ActionName::none) {
    action.name = ActionName::none;
    action.error = "act_name: not an action name";
    return action;
  }
  const auto dataMember = body.find("act_data");
  const bool hasData = dataMember != body.end() && !dataMember->is_null();
  if (hasData && !dataMember->is_string()) {
    action.error = "act_data: expected a JSON text";
    return action;
  }
  const std::string text = hasData ? dataMember->get<std::string>() : std::string();
  // An alias, so that ReadKind writes its reason straight into the returned action.
  std::string& error = action.error;
  switch (action.name) {
    case ActionName::rotate_cue:
    case ActionName::rotate_cue_end:
    case ActionName::adjust_siding:
    case ActionName::adjust_siding_end:
    case ActionName::set_cue_angle:
    case ActionName::set_cue_angle_end:
    case ActionName::move_cue_ball:
    case ActionName::place_cue_ball:
    case ActionName::drag_power:
      // Only an absent or null member stops here; an empty text counts as data and goes on to the
      // parser.
      if (!hasData) {
        error = "missing \"act_data\"";
        return action;
      }
      break;
    default: break;
  }
  switch (action.name) {
    case ActionName::rotate_cue:
    case ActionName::rotate_cue_end: action.data = ReadKind<RotateCue>(text, error); break;
    case ActionName::adjust_siding:
    case ActionName::adjust_siding_end: action.data = ReadKind<AdjustSiding>(text, error); break;
    case ActionName::set_cue_angle:
    case ActionName::set_cue_angle_end: action.data = ReadKind<SetCueAngle>(text, error); break;
    case ActionName::move_cue_ball:
    case ActionName::place_cue_ball: action.data = ReadKind<CueBall>(text, error); break;
    // Sent without data; data given all the same is read as a position.
    case ActionName::pick_cue_ball:
      // TableActionMessage writes "" for an action without data, so empty text has to be accepted
      // here without parsing.
      if (!text.empty()) action.data = ReadKind<CueBall>(text, error);
      break;
    case ActionName::drag_power: action.data = ReadKind<DragPower>(text, error); break;
    default: break;
  }
  return action;
}

}  // namespace Orvane::PoolControl
