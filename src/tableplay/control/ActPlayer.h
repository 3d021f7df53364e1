#pragma once
// ActPlayer: plays the other player's acts one after another, each for its
// fixed duration. A scene singleton.
//
// Every frame: when an act waits and the count-down stands below zero
// (strictly), the head act starts, the count-down is set to its duration
// and its action runs; nothing else happens that frame. Otherwise the frame
// time is counted down. So at most one act starts per frame, in queue order,
// and at least one frame lies between two starts, also after an act of
// duration 0 (the count-down must first pass below zero). The count-down
// goes on while the queue is empty, so an act queued after a quiet spell
// starts on the next frame. Nothing empties or reorders the queue. A drag is
// replayed as its steps of 0.3 s and a closing act of 0.1 s, whatever the
// sender's real timing was.
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <utility>

#include "collections/InSceneSingleton.h"

namespace Orvane::PoolControl {

class ActPlayer : public InSceneSingleton<ActPlayer> {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.ActPlayer";

  enum class ActType : int32_t {
    UNDEFINED = -1,
    ActTurnBegin = 0,
    ActShowTopView = 1,
    ActShowSideView = 2,
    ActCancelStrike = 3,
    ActStrikeCueBall = 4,
    ActSetSiding = 5,
    ActSetSidingEnd = 6,
    ActRotateCue = 7,
    ActRotateCueEnd = 8,
    ActSetCueAngle = 9,
    ActSetCueAngleEnd = 10,
    ActDragPower = 11,
    ActPickCueBall = 12,
    ActMoveCueBall = 13,
    ActPlaceCueBall = 14,
    ActShowSiding = 15,
    ActHideSiding = 16,
  };

  void EnqueueAction(ActType actType, std::function<void()> act) { acts.emplace_back(actType, std::move(act)); }
  // The act's duration in seconds; 0.3 for a value outside 1 to 16.
  static float GetDuration(ActType actType);
  static float GetDuration(int32_t actType) { return GetDuration(static_cast<ActType>(actType)); }

  std::size_t Pending() const { return acts.size(); }
  float Cooldown() const { return cooldown; }
  // How many acts have started, and the type of the last one (UNDEFINED
  // before the first).
  uint64_t Started() const { return started; }
  ActType LastStarted() const { return lastStarted; }

 protected:
  void OnUpdate() override;

 private:
  std::deque<std::pair<ActType, std::function<void()>>> acts;
  float cooldown = 0.0f;
  uint64_t started = 0;
  ActType lastStarted = ActType::UNDEFINED;
};

}  // namespace Orvane::PoolControl
