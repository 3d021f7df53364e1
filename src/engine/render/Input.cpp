/*
 * Turns SDL events into per-frame input state and into callbacks. Queue only stores an event;
 * BeginFrame clears what belonged to the last frame, runs the stored events through Apply and then
 * calls the key and pointer listeners, who therefore see the state after the whole batch. Text
 * input is the exception and is passed on during Apply. The left mouse button and the first finger
 * share one PressState, so a single press is followed at a time.
 */
#include "engine/render/Input.h"

#include <string_view>

#include <SDL.h>

#include <array>
#include <vector>

#include "engine/Screen.h"

namespace Engine {

namespace {

enum class PointerKind { Down, Drag, EndDrag, Up, Click };

struct PendingPointerEvent {
  PointerKind kind;
  PointerEventData data;
};

// The press being followed. The id is -1 for the mouse and the finger's id for a touch; last is
// the position of the latest reported drag, or of the press before any drag.
struct PressState {
  bool down = false;
  bool dragging = false;
  std::int64_t id = -1;
  Vector2 pressPosition;
  Vector2 last;
};

struct InputState {
  std::array<SDL_Event, Input::MAX_QUEUED> queue{};
  int queued = 0;
  int dropped = 0;
  std::vector<PendingPointerEvent> pointerEvents;
  std::vector<KeyCode> keysDown;
  Vector2 mouse;
  // The held state lasts across frames, while buttonsDown and buttonsUp mark changes within the
  // current one.
  bool buttons[3] = {};
  bool buttonsDown[3] = {};
  bool buttonsUp[3] = {};
  bool touchSeen = false;
  bool fingerDown = false;
  bool touchEnded = false;  // the finger went up this frame
  SDL_FingerID finger = 0;
  Touch touch;
  // Where the finger stood when the frame began; deltaPosition is measured from here, so several
  // motions in one frame add up.
  Vector2 touchFrameStart;
  bool anyDown = false;
  PressState press;
  Event<const PointerEventData&> onDown, onDrag, onEndDrag, onUp, onClick;
  Event<KeyCode> onKey;
  Event<std::string_view> onText;

  InputState() {
    pointerEvents.reserve(MAX_EVENTS);
    keysDown.reserve(32);
  }
  static constexpr std::size_t MAX_EVENTS = 512;
};

InputState& S() {
  static InputState state;
  return state;
}

// SDL's y runs down from the top of the window.
Vector2 FromWindow(int x, int y) {
  // With a height of 600, window row 0 becomes y = 599 and row 599 becomes y = 0.
  return {static_cast<float>(x), static_cast<float>(Screen::Height() - 1 - y)};
}
Vector2 FromTouch(float x, float y) {
  return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}

// Stores the event for BeginFrame to deliver, with a copy of the press as it is now. Once
// MAX_EVENTS are waiting, further ones are dropped, though the press state still advances.
void Emit(PointerKind kind, const PressState& p, Vector2 position, Vector2 delta) {
  InputState& s = S();
  if (s.pointerEvents.size() >= InputState::MAX_EVENTS) return;
  PointerEventData d;
  d.position = position;
  d.pressPosition = p.pressPosition;
  d.delta = delta;
  d.pointerId = p.id;
  d.dragging = p.dragging;
  s.pointerEvents.push_back({kind, d});
}

// Ignored while another press is held, so a touch cannot take over from the mouse or the other way
// round.
void PointerDown(std::int64_t id, Vector2 at) {
  PressState& p = S().press;
  if (p.down) return;
  p = {true, false, id, at, at};
  Emit(PointerKind::Down, p, at, Vector2::Zero());
}

void PointerMove(std::int64_t id, Vector2 at) {
  PressState& p = S().press;
  if (!p.down || p.id != id) return;
  // Small movements are not reported, and last stays put. A press at x = 100 whose first move past
  // the threshold is at x = 130 gets a first delta of 30, so no distance is lost.
  if (!p.dragging && Vector2::Distance(at, p.pressPosition) < Input::DRAG_THRESHOLD) return;
  p.dragging = true;
  const Vector2 delta = at - p.last;
  p.last = at;
  Emit(PointerKind::Drag, p, at, delta);
}

// Reports EndDrag (after a drag), Up and Click, in that order. The flags are cleared afterwards,
// so all of them carry dragging as it was, and a listener can tell a click that ended a drag.
void PointerUp(std::int64_t id, Vector2 at) {
  PressState& p = S().press;
  if (!p.down || p.id != id) return;
  const Vector2 delta = at - p.last;
  p.last = at;
  if (p.dragging) Emit(PointerKind::EndDrag, p, at, delta);
  Emit(PointerKind::Up, p, at, delta);
  Emit(PointerKind::Click, p, at, delta);
  p.down = false;
  p.dragging = false;
}

int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Only the first finger down is followed: the touch moves to an event of
// that finger (its delta counted from the frame's start); false for an
// event of any other finger.
bool MoveFollowedTouch(InputState& s, const SDL_TouchFingerEvent& f) {
  if (!s.fingerDown || f.fingerId != s.finger) return false;
  s.touch.position = FromTouch(f.x, f.y);
  s.touch.deltaPosition = s.touch.position - s.touchFrameStart;
  return true;
}

void Apply(const SDL_Event& e) {
  InputState& s = S();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under this id. They are skipped because the
      // finger events already cover them.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      s.mouse = FromWindow(e.motion.x, e.motion.y);
      PointerMove(-1, s.mouse);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      s.mouse = FromWindow(e.button.x, e.button.y);
      const int b = ButtonIndex(e.button.button);
      if (b < 0) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Only a real change counts. A press and release within one frame set both buttonsDown and
      // buttonsUp, although the button ends up not held.
      if (down && !s.buttons[b]) {
        s.buttonsDown[b] = true;
        s.anyDown = true;
      }
      if (!down && s.buttons[b]) s.buttonsUp[b] = true;
      s.buttons[b] = down;
      if (b == 0) {
        if (down) {
          PointerDown(-1, s.mouse);
        } else {
          PointerUp(-1, s.mouse);
        }
      }
      break;
    }
    case SDL_FINGERDOWN:
      s.touchSeen = true;
      if (s.fingerDown) break;  // a second finger: ignored
      s.fingerDown = true;
      s.finger = e.tfinger.fingerId;
      s.touch = {static_cast<std::int64_t>(e.tfinger.fingerId), FromTouch(e.tfinger.x, e.tfinger.y), Vector2::Zero(),
                 Touch::Phase::Began};
      s.touchFrameStart = s.touch.position;
      s.anyDown = true;
      PointerDown(s.touch.fingerId, s.touch.position);
      break;
    case SDL_FINGERMOTION:
      if (!MoveFollowedTouch(s, e.tfinger)) break;
      // A finger that went down in this frame stays Began even if it also moves, so polling code
      // does not miss the start.
      if (s.touch.phase != Touch::Phase::Began) s.touch.phase = Touch::Phase::Moved;
      PointerMove(s.touch.fingerId, s.touch.position);
      break;
    case SDL_FINGERUP:
      if (!MoveFollowedTouch(s, e.tfinger)) break;
      s.touch.phase = Touch::Phase::Ended;
      s.fingerDown = false;
      // Keeps the touch visible through TouchCount and GetTouch until the next BeginFrame,
      // although the finger is no longer down.
      s.touchEnded = true;
      PointerUp(s.touch.fingerId, s.touch.position);
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat != 0) break;
      s.anyDown = true;
      // The capacity reserved at construction is the limit, so the vector never reallocates.
      // Further keys are left out, but anyDown is still set.
      if (s.keysDown.size() < s.keysDown.capacity()) s.keysDown.push_back(static_cast<KeyCode>(e.key.keysym.sym));
      break;
    case SDL_TEXTINPUT: s.onText.Invoke(std::string_view(e.text.text)); break;
    default: break;
  }
}

}  // namespace

// Events beyond MAX_QUEUED are counted and discarded; nothing takes effect before BeginFrame.
void Input::Queue(const SDL_Event& event) {
  InputState& s = S();
  if (s.queued >= MAX_QUEUED) {
    ++s.dropped;
    return;
  }
  s.queue[static_cast<std::size_t>(s.queued++)] = event;
}

void Input::BeginFrame() {
  InputState& s = S();
  for (int b = 0; b < 3; ++b) s.buttonsDown[b] = s.buttonsUp[b] = false;
  s.keysDown.clear();
  s.anyDown = false;
  s.pointerEvents.clear();
  // A touch that ended last frame is gone; one that stays is stationary
  // unless it moves again.
  s.touchEnded = false;
  if (s.fingerDown) {
    s.touch.phase = Touch::Phase::Stationary;
    s.touch.deltaPosition = Vector2::Zero();
    s.touchFrameStart = s.touch.position;
  }
  const int n = s.queued;
  s.queued = 0;
  for (int i = 0; i < n; ++i) Apply(s.queue[static_cast<std::size_t>(i)]);
  for (const KeyCode k : s.keysDown) s.onKey.Invoke(k);
  for (const PendingPointerEvent& p : s.pointerEvents) {
    switch (p.kind) {
      case PointerKind::Down: s.onDown.Invoke(p.data); break;
      case PointerKind::Drag: s.onDrag.Invoke(p.data); break;
      case PointerKind::EndDrag: s.onEndDrag.Invoke(p.data); break;
      case PointerKind::Up: s.onUp.Invoke(p.data); break;
      case PointerKind::Click: s.onClick.Invoke(p.data); break;
    }
  }
}

// Returns state and counters to their start but leaves the listeners subscribed.
void Input::Reset() {
  InputState& s = S();
  s.queued = 0;
  s.dropped = 0;
  s.pointerEvents.clear();
  s.keysDown.clear();
  s.mouse = Vector2::Zero();
  for (int b = 0; b < 3; ++b) s.buttons[b] = s.buttonsDown[b] = s.buttonsUp[b] = false;
  s.touchSeen = false;
  s.fingerDown = false;
  s.touchEnded = false;
  s.touch = Touch{};
  s.touch.phase = Touch::Phase::Ended;
  s.anyDown = false;
  s.press = PressState{};
}

// Counts since the last Reset, not per frame.
int Input::DroppedEvents() { return S().dropped; }

Event<const PointerEventData&>& Input::EventOnPointerDown() { return S().onDown; }
Event<const PointerEventData&>& Input::EventOnDrag() { return S().onDrag; }
Event<const PointerEventData&>& Input::EventOnEndDrag() { return S().onEndDrag; }
Event<const PointerEventData&>& Input::EventOnPointerUp() { return S().onUp; }
Event<const PointerEventData&>& Input::EventOnPointerClick() { return S().onClick; }
Event<KeyCode>& Input::EventOnKeyDown() { return S().onKey; }
Event<std::string_view>& Input::EventOnTextInput() { return S().onText; }

// A finger that is down takes precedence; once it lifts, the position is again the last one the
// mouse reported.
Vector2 Input::PointerPosition() { return S().fingerDown ? S().touch.position : S().mouse; }
bool Input::PointerHeld() { return S().fingerDown || S().buttons[0]; }
Vector2 Input::MousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().buttons[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().buttonsDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().buttonsUp[b]; }
// A touch already received is proof enough, even if SDL lists no touch device.
bool Input::TouchSupported() { return S().touchSeen || SDL_GetNumTouchDevices() > 0; }

int Input::TouchCount() {
  const InputState& s = S();
  // A touch that ended this frame is still reported, in phase Ended.
  return s.fingerDown || s.touchEnded ? 1 : 0;
}

Touch Input::GetTouch(int index) {
  // At most one touch is followed, so any other index gives an empty touch in phase Ended.
  if (index != 0 || TouchCount() == 0) {
    Touch none;
    none.phase = Touch::Phase::Ended;
    return none;
  }
  return S().touch;
}

bool Input::GetKeyDown(KeyCode key) {
  for (const KeyCode k : S().keysDown) {
    if (k == key) return true;
  }
  return false;
}

// Also true for a mouse button or a followed finger that went down this frame, not just for keys.
bool Input::AnyKeyDown() { return S().anyDown; }

}  // namespace Engine
