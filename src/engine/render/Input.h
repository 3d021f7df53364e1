#pragma once
// Input: the pointer, mouse, touch and keys, as read from the platform's
// events.
//
// Every event, whether read from the window or injected by a test, takes
// the same path: Queue() keeps it, and BeginFrame() (run by the host in the
// runtime's EventOnFrameBegin) clears the per-frame states, applies the
// queued events in order and then raises the pointer events they made.
// Polled states are kept from these events alone, never read back from the
// system (a pushed event does not move the system's own mouse state).
//
// Positions are screen pixels from the bottom-left corner, y up: SDL's y,
// which runs down from the top, is flipped against Screen::Height(). Multi-
// touch is off: only the first finger down counts, the others are ignored
// until every finger is up. The pointer is that finger while it is down,
// else the mouse.
//
// Pointer events, for the left mouse button or the first finger:
//   press      when it goes down;
//   drag       on each move once it has moved DRAG_THRESHOLD pixels from
//              where it went down (the first drag included);
//   drag end   when it goes up after dragging;
//   release    when it goes up;
//   click      right after every release.
// Each carries the position, the press position and the movement since the
// previous event of the same press.

#include <cstdint>
#include <string_view>

#include "engine/Event.h"
#include "engine/Vector2.h"

union SDL_Event;

namespace Engine {

// Key codes: SDL's key codes (letters and digits are their characters).
enum class KeyCode : std::int32_t {
  None = 0,
  Backspace = 8,
  Return = 13,
  Escape = 27,
  Space = 32,
  Back = 0x4000010E,  // the phone's back key
};

struct PointerEventData {
  Vector2 position;
  Vector2 pressPosition;
  Vector2 delta;
  // -1 for the mouse, else the finger's number.
  std::int64_t pointerId = -1;
  bool dragging = false;
};

struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended };
  std::int64_t fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  Phase phase = Phase::Began;
};

class Input {
 public:
  static constexpr float DRAG_THRESHOLD = 5.0f;
  static constexpr int MAX_QUEUED = 256;

  Input() = delete;

  // Keeps an event for the next BeginFrame (beyond MAX_QUEUED events in one
  // frame the oldest pointer moves are the ones that would be lost: the
  // event is dropped and counted).
  static void Queue(const SDL_Event& event);
  static void BeginFrame();
  // Forgets every state and queued event (a new run).
  static void Reset();
  static int DroppedEvents();

  static Event<const PointerEventData&>& EventOnPointerDown();
  static Event<const PointerEventData&>& EventOnDrag();
  static Event<const PointerEventData&>& EventOnEndDrag();
  static Event<const PointerEventData&>& EventOnPointerUp();
  static Event<const PointerEventData&>& EventOnPointerClick();
  static Event<KeyCode>& EventOnKeyDown();
  // Typed text (UTF-8), as the platform composes it, in event order.
  static Event<std::string_view>& EventOnTextInput();

  // The pointer: the first finger while one is down, else the mouse.
  static Vector2 PointerPosition();
  static bool PointerHeld();

  static Vector2 MousePosition();
  // Button 0 left, 1 right, 2 middle: held now, went down or up this frame.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool TouchSupported();
  static int TouchCount();
  // The first touch; a Touch at (0, 0) in phase Ended when there is none.
  static Touch GetTouch(int index);

  static bool GetKeyDown(KeyCode key);
  // True when a key or a mouse button went down this frame, or a finger touched.
  static bool AnyKeyDown();
};

}  // namespace Engine
