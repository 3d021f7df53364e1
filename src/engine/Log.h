#pragma once
// Log: the engine log. Every entry goes, with its level and category, to the
// console, to the log file and to the listeners (through spdlog). The file is
// "engine.log" in the game's data folder, opened on the first entry. It is
// kept within bounds: once an entry would take it past kFileSizeLimit bytes
// it becomes "engine.1.log" (the older ones moving on to "engine.2.log" and
// so on, kOlderFiles in all, the oldest dropped) and a new "engine.log"
// begins. The console (the error output) may be limited to the entries at a
// level and above; the file and the listeners always get every entry.
// Entries may come from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace Engine {

// The levels, numbered like spdlog's; None is written too (as "off").
enum class LogLevel : int32_t { Trace = 0, Debug = 1, Information = 2, Warning = 3, Error = 4, Critical = 5, None = 6 };

class Log {
 public:
  using Listener = std::function<void(LogLevel level, std::string_view category, std::string_view message)>;

  Log() = delete;

  static constexpr std::size_t kFileSizeLimit = 5 * 1024 * 1024;
  static constexpr std::size_t kOlderFiles = 3;

  static void Write(LogLevel level, std::string_view category, std::string_view message);
  // Entries of the category "Engine".
  static void Info(std::string_view message) { Write(LogLevel::Information, "Engine", message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, "Engine", message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, "Engine", message); }

  // Listeners are called after the sinks, on the writing thread.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  // Writes out whatever the sinks still buffer.
  static void Flush();
  // The console shows the entries at `lowest` and above (Trace, the
  // default: every entry; None: no entry at all, not even those written at
  // None).
  static void SetConsoleLevel(LogLevel lowest);
};

}  // namespace Engine
