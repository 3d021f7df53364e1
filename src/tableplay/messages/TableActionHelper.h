#pragma once
// TableActionHelper: sends the relayed cue actions through the repeat filter
// and reads received ones. Its state lives for the whole app run.
//
// The filter (SendAfterCheck). A repeat of the last action sent (the same
// name) is dropped when
//   - for "rotate_cue", "adjust_siding" and "move_cue_ball": both it and the
//     last one carry data and their values are equal one by one (over the
//     shorter list);
//   - for "drag_power": the two powers are equal, however late it comes;
//   - or less than 0.4 s of unscaled time have passed since the last send.
// Anything else goes out at once: the timer is reset, name and data are
// remembered, and the "action" message is sent through the app's socket
// session with the given reply handler (may be empty). So another action
// than the last one always goes out; a repeat goes out only once 0.4 s have
// passed, and for the four compared kinds only when its data changed.
// "set_cue_angle" and the actions without data have no equality test.
//
// GetTableAction reads a received message: nothing when its command is not
// "action"; otherwise the action's name (none when "act_name" is not a name)
// and its data: a RotateCue for "rotate_cue" and "rotate_cue_end", an
// AdjustSiding for "adjust_siding" and "adjust_siding_end", a SetCueAngle for
// "set_cue_angle" and "set_cue_angle_end", a CueBall for "move_cue_ball",
// "place_cue_ball" and "pick_cue_ball" (which is sent without data), a
// DragPower for "drag_power"; the other names carry none. An action that
// cannot be played comes with the reason in `error`: a body that is not an
// object, a name that is not an action name, data missing or malformed (not
// JSON, a missing field, an array of the wrong length), a value that is not
// finite, an aim direction of zero. Its receiver drops it.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "frontend/Timer.h"
#include "network/socket/RecMessage.h"
#include "network/socket/SocketController.h"
#include "tableplay/messages/ActionName.h"
#include "tableplay/messages/TableAction.h"

namespace Orvane::PoolControl {

class TableActionHelper {
 public:
  // The seconds a repeat waits after the last send.
  static constexpr float cdTime = 0.4f;

  struct ReceivedAction {
    ActionName name = ActionName::none;
    std::shared_ptr<const TableAction> data;
    // Empty when the action can be played.
    std::string error;
  };

  TableActionHelper() = delete;

  static void SendAfterCheck(const std::string& strikerVelkID, ActionName actionName,
                             std::shared_ptr<const TableAction> tableAction,
                             Network::SocketController::DelMessage delMessage = nullptr);
  static std::optional<ReceivedAction> GetTableAction(const Network::RecMessage& recMessage);

  // The throttle state: the last action sent, its data, and the cool-down
  // timer (none before the first send).
  static ActionName LastActionName() { return lastActionName; }
  static const std::shared_ptr<const TableAction>& LastTableAction() { return lastTableAction; }
  // Forgets the last action and the timer, as at the start of the run.
  static void ResetThrottle();

 private:
  static bool IsRepeatToDrop(ActionName actionName, const TableAction* tableAction);

  static inline ActionName lastActionName = ActionName::none;
  static inline std::shared_ptr<const TableAction> lastTableAction;
  static inline std::unique_ptr<FrontEnd::Timer> cdTimer;
};

}  // namespace Orvane::PoolControl
