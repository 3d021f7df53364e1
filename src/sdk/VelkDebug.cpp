#include "sdk/VelkDebug.h"

#include <string>

#include "engine/Log.h"

namespace Velk {

namespace {

// Set during the program's static initialisation, which runs on the main
// thread before main.
const std::thread::id mainThread = std::this_thread::get_id();

std::string Line(std::string_view level, std::string_view msg) {
  std::string line;
  line.reserve(VelkDebug::prefixStr.size() + level.size() + msg.size());
  line.append(VelkDebug::prefixStr).append(level).append(msg);
  return line;
}

}  // namespace

void VelkDebug::Log(std::string_view) {}

void VelkDebug::LogWarning(std::string_view msg) { Engine::Log::Warning(Line(warningStr, msg)); }

void VelkDebug::LogError(std::string_view msg) { Engine::Log::Error(Line(errorStr, msg)); }

std::thread::id VelkDebug::MainThread() { return mainThread; }

}  // namespace Velk
