/*
 * Forwards the static calls to the Application object held inside the current Runtime. The flags
 * are only read here, and Quit passes the request on to the runtime. The two folder queries work
 * without a runtime: one reads the environment on each call, the other a process-wide setting.
 */
#include "engine/Application.h"

#include <cstdlib>
#include <utility>

#include "engine/Runtime.h"

namespace Engine {

namespace {
// A relative value counts as unset, so the result never depends on the working directory.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path& AssetsFolder() {
  // Built on first use, so static initialisers elsewhere can call this before main.
  static std::filesystem::path folder = PROJECT_ASSETS_DIR;
  return folder;
}
}  // namespace

std::filesystem::path Application::AssetsPath() { return AssetsFolder(); }
void Application::SetAssetsPath(std::filesystem::path path) { AssetsFolder() = std::move(path); }

std::filesystem::path Application::DataPath() {
  std::filesystem::path base = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (base.empty()) {
    const std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    // With HOME=/home/u the base is /home/u/.local/share. The path is only composed, not created.
    base = home.empty() ? std::filesystem::temp_directory_path() : home / ".local" / "share";
  }
  return base / "OrvanePool";
}

Application& Application::Current() { return Runtime::Current().application_; }

void Application::Quit() { Runtime::Current().RequestQuit(); }
bool Application::IsQuitting() { return Current().quitting_; }
bool Application::IsPaused() { return Current().paused_; }
bool Application::IsFocused() { return Current().focused_; }
bool Application::BackKeyDown() { return Current().backKeyDown_; }
Event<>& Application::EventOnQuitting() { return Current().quitting; }
Event<>& Application::EventOnLowMemory() { return Current().lowMemory; }

}  // namespace Engine
