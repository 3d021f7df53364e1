#pragma once
// VelkDebug: the SDK's log class.
//
// Information lines (Log) are discarded: the SDK writes nothing at that level.
// Warnings and errors go to the engine log at their level, each line being
// the fixed prefix "[VelkDebug.", the level's tag ("Warning] " or "Error] ")
// and the message, in that order.
//
// MainThread() is the engine's main thread, taken once while the program's
// static state is set up (before main, so before any SDK worker thread
// exists); code that must know whether it runs on the main thread compares
// against it.

#include <string_view>
#include <thread>

namespace Velk {

class VelkDebug {
 public:
  static constexpr std::string_view prefixStr = "[VelkDebug.";
  static constexpr std::string_view warningStr = "Warning] ";
  static constexpr std::string_view errorStr = "Error] ";

  VelkDebug() = delete;

  // Discards the message.
  static void Log(std::string_view msg);
  // "[VelkDebug.Warning] " + msg, to the engine log at warning level.
  static void LogWarning(std::string_view msg);
  // "[VelkDebug.Error] " + msg, to the engine log at error level.
  static void LogError(std::string_view msg);

  static std::thread::id MainThread();
  static bool IsMainThread() { return std::this_thread::get_id() == MainThread(); }
};

}  // namespace Velk
