#pragma once
// InGameUIInfoTips: the HUD's queue of short messages (the foul texts).
// Texts are queued; when one is waiting and the one before has finished,
// the next fades in over 0.5 s, stays for timerSet seconds (2), fades out
// over 0.5 s, and then the next may show.

#include <deque>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Orvane::PoolControl {

class InGameUIInfoTips : public Engine::Component {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.InGameUIInfoTips";
  static constexpr float FADE_SECONDS = 0.5f;

  // Scene data.
  Engine::CanvasGroup* canvasGroup = nullptr;
  std::deque<std::string> queueList;
  Engine::Text* txtTips = nullptr;
  float timerSet = 2.0f;
  bool canShow = true;

  void Enqueue(std::string text) { queueList.push_back(std::move(text)); }

 protected:
  void OnUpdate() override;

 private:
  Engine::Routine ShowOne();
};

}  // namespace Orvane::PoolControl
