/*
 * Feeds queued acts out one at a time against a count-down of frame time. GetDuration supplies the
 * wait that OnUpdate sets before it runs each act.
 */
#include "tableplay/control/ActPlayer.h"

#include "engine/Time.h"

namespace Orvane::PoolControl {

float ActPlayer::GetDuration(ActType actType) {
  switch (actType) {
    case ActType::ActShowTopView:
    case ActType::ActShowSideView:
    case ActType::ActCancelStrike:
    case ActType::ActStrikeCueBall:
    case ActType::ActSetSidingEnd:
    case ActType::ActRotateCueEnd:
    case ActType::ActSetCueAngleEnd:
    case ActType::ActPlaceCueBall:
    case ActType::ActHideSiding:
      return 0.1f;
    case ActType::ActPickCueBall:
    case ActType::ActShowSiding:
      return 0.0f;
    case ActType::ActSetSiding:
    case ActType::ActRotateCue:
    case ActType::ActSetCueAngle:
    case ActType::ActDragPower:
    case ActType::ActMoveCueBall:
    default:
      return 0.3f;
  }
}

void ActPlayer::OnUpdate() {
  if (!acts.empty() && cooldown < 0.0f) {
    // The entry leaves the queue and the counters are set before the call, so an act that enqueues
    // another finds the queue consistent.
    auto [type, act] = std::move(acts.front());
    acts.pop_front();
    cooldown = GetDuration(type);
    ++started;
    lastStarted = type;
    if (act) act();
    return;
  }
  // With frames of 0.04 s, a wait of 0.1 runs 0.06, 0.02, -0.02, and the next act starts on the
  // fourth frame.
  cooldown -= Engine::Time::DeltaTime();
}

}  // namespace Orvane::PoolControl
