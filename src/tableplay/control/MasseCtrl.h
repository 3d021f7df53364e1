#pragma once
// MasseCtrl: the cue-elevation widget. For now a stand-in that keeps the
// refreshes the cue state asks for after every change of the elevation; the
// widget's drawing and drags come with the other touch widgets.

#include "tableplay/control/CallRecord.h"
#include "tableplay/control/ControlUnit.h"

namespace Orvane::PoolControl {

class MasseCtrl : public ControlUnit {
 public:
  static constexpr float minAngle = 0.0f;
  // 85 degrees in radians.
  static constexpr float maxAngle = 1.4835298f;

  void UpdateUI() { record.Note("UpdateUI"); }

  CallRecord record;
};

}  // namespace Orvane::PoolControl
