/*
 * Builds left-button SDL mouse events by hand and logs the pointer events Engine::Input raises
 * from them, so a test can feed one end and compare the other. MouseButton and MouseMotion only
 * fill a zeroed SDL_Event; the caller delivers it. PointerRecorder subscribes with its own address
 * as the key and appends one record per callback, so records keep the order of arrival across the
 * five event sources. A recorder must exist before the events it should see are processed.
 */
#pragma once
// A scripted mouse drag in SDL's window coordinates (y down), and a recorder
// of the pointer events and polled states it gives, shared by the injected
// and the real-display input tests.

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/Vector2.h"
#include "engine/render/Input.h"

namespace EngineTest {

struct PointerRecord {
  std::string kind;
  Engine::PointerEventData data;
};

class PointerRecorder {
 public:
  PointerRecorder() {
    Engine::Input::EventOnPointerDown().Add(this, [this](const Engine::PointerEventData& d) { records.push_back({"press", d}); });
    Engine::Input::EventOnDrag().Add(this, [this](const Engine::PointerEventData& d) { records.push_back({"drag", d}); });
    Engine::Input::EventOnEndDrag().Add(this, [this](const Engine::PointerEventData& d) { records.push_back({"drag end", d}); });
    Engine::Input::EventOnPointerUp().Add(this, [this](const Engine::PointerEventData& d) { records.push_back({"release", d}); });
    Engine::Input::EventOnPointerClick().Add(this, [this](const Engine::PointerEventData& d) { records.push_back({"click", d}); });
  }
  // The handlers capture this, so all five go with the recorder; one left behind would write into
  // a dead vector.
  ~PointerRecorder() {
    Engine::Input::EventOnPointerDown().Remove(this);
    Engine::Input::EventOnDrag().Remove(this);
    Engine::Input::EventOnEndDrag().Remove(this);
    Engine::Input::EventOnPointerUp().Remove(this);
    Engine::Input::EventOnPointerClick().Remove(this);
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> k;
    for (const auto& r : records) k.push_back(r.kind);
    return k;
  }
  std::vector<PointerRecord> records;
};

inline SDL_Event MouseButton(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event MouseMotion(int x, int y, bool held) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = held ? SDL_BUTTON_LMASK : 0;
  return e;
}

}  // namespace EngineTest
