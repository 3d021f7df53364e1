#pragma once
// CueDisplay3D: the cue drawn at the cue ball. For now a stand-in that keeps
// whether the cue state showed or hid it.

#include "engine/Component.h"
#include "tableplay/control/CallRecord.h"

namespace Orvane::PoolControl {

class CueDisplay3D : public Engine::Component {
 public:
  void ShowCue() {
    shown = true;
    record.Note("ShowCue");
  }
  void HideCue() {
    shown = false;
    record.Note("HideCue");
  }

  bool shown = false;
  CallRecord record;
};

}  // namespace Orvane::PoolControl
