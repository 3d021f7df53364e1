#pragma once
// GameSettingObject: the table's strike settings. The cue speed at full
// power is strikeForce (speed = strikeForce x power share), and the spin
// point is scaled by sidingMultiplier before the cue striker turns it into
// spin. A new settings object has the values below; a scene may carry others.

namespace Orvane::PoolControl {

struct GameSettingObject {
  float strikeForce = 100.0f;
  float sidingMultiplier = 0.25f;
};

}  // namespace Orvane::PoolControl
