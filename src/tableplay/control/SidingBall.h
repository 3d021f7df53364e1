#pragma once
// SidingBall: the spin-point widget. For now a stand-in: it keeps what the
// cue state asks of it (a refresh after every change of the spin point, the
// enlarged view switched on or off) for the controls to be checked; the
// widget's drawing and drags come with the other touch widgets.

#include "tableplay/control/CallRecord.h"
#include "tableplay/control/ControlUnit.h"

namespace Orvane::PoolControl {

class SidingBall : public ControlUnit {
 public:
  // Moves the marker to the cue state's spin point.
  void UpdateUI() { record.Note("UpdateUI"); }
  void SetZoomActive(bool isActive) { record.Note(isActive ? "SetZoomActive(true)" : "SetZoomActive(false)"); }

  CallRecord record;
};

}  // namespace Orvane::PoolControl
