#pragma once
// Application: the state of the running game as the operating system sees
// it (quit, pause, focus, low memory, the back key) and the data folder.
// The host (the platform layer, or a test) reports the events through the
// runtime: Runtime::SetApplicationPaused, SetApplicationFocused,
// RaiseLowMemory and PressBackKey.

#include <filesystem>

#include "engine/Event.h"

namespace Engine {

class Application {
 public:
  // The folder of the game's own files: $XDG_DATA_HOME/OrvanePool, or
  // $HOME/.local/share/OrvanePool when XDG_DATA_HOME is unset or not absolute.
  static std::filesystem::path DataPath();
  // The folder of the app's packaged read-only files (store templates,
  // configuration files): the project's assets/ folder unless SetAssetsPath
  // chose another one, as tests do. Process-wide, no runtime needed.
  static std::filesystem::path AssetsPath();
  static void SetAssetsPath(std::filesystem::path path);

  // Ends the run: at the end of the current frame, or at once between frames.
  static void Quit();
  // True from the moment the run begins to end.
  static bool IsQuitting();
  static bool IsPaused();
  static bool IsFocused();
  // True during the frame in which the back key went down.
  static bool BackKeyDown();

  // Raised when the run begins to end, after the components' quit hooks.
  static Event<>& EventOnQuitting();
  // Raised when the system warns that memory is low.
  static Event<>& EventOnLowMemory();

 private:
  friend class Runtime;
  Application() = default;
  static Application& Current();

  bool quitRequested_ = false;
  bool quitting_ = false;
  bool paused_ = false;
  bool focused_ = true;
  bool backKeyPressed_ = false;  // reported, for the next frame
  bool backKeyDown_ = false;     // this frame
  Event<> quitting;
  Event<> lowMemory;
};

}  // namespace Engine
