#pragma once
// The data folder of a fuzz target that runs engine code: a temporary folder
// of its own (the engine log and any saved file go there, never to the
// user's), in memory when the machine has /dev/shm so that the flushes of
// every save cost nothing, and the engine log kept off the console, which
// libFuzzer's reports use.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"

namespace FuzzSupport {

inline std::filesystem::path MakeDataHome() {
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (base / "fuzz-home-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) abort();
  setenv("XDG_DATA_HOME", made, 1);
  Engine::Log::SetConsoleLevel(Engine::LogLevel::None);
  return made;
}

}  // namespace FuzzSupport
