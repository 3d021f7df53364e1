#pragma once
// The data folder of a fuzz target that runs engine code: a temporary folder
// of its own (the engine log and any saved file go there, never to the
// user's), in memory when the machine has /dev/shm so that the flushes of
// every save cost nothing, and the engine log kept off the console, which
// libFuzzer's reports use. The folder goes when the run ends normally (a
// finding aborts and leaves it for a look): in memory, what runs of millions
// of inputs leave behind would otherwise hold the machine's memory until it
// restarts.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"

namespace FuzzSupport {

// The folder made, for its removal at exit, which runs after every static
// object made later (a store open in the folder among them) is gone.
inline std::filesystem::path* dataHome = nullptr;

inline void RemoveDataHome() {
  std::error_code ec;
  if (dataHome != nullptr) std::filesystem::remove_all(*dataHome, ec);
}

inline std::filesystem::path MakeDataHome() {
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (base / "fuzz-home-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) abort();
  if (dataHome == nullptr) {
    dataHome = new std::filesystem::path(made);
    std::atexit(RemoveDataHome);
  }
  setenv("XDG_DATA_HOME", made, 1);
  Engine::Log::SetConsoleLevel(Engine::LogLevel::None);
  return made;
}

}  // namespace FuzzSupport
