#pragma once
// LoopType: how a tween or a sequence plays its next round after the first.

namespace Engine {

enum class LoopType {
  Restart,      // from the start again
  Yoyo,         // back to the start, then forth again, round by round
  Incremental,  // on from where the last round ended, by the same change
};

}  // namespace Engine
