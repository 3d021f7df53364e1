#pragma once
// LoggerManager: the logging facade and the click-log hub.
//
// Log writes a message template filled with its arguments (see LogTemplate)
// to the engine log, in the category "Orvane.Utilities.Logger.LoggerManager",
// at the level given: Trace to Critical as they are, any other value at None.
//
// CreatClickLog hands a click-log event (an id and the extra values, possibly
// none) at once, in subscription order, to the listeners of OnClickLogEvent on
// the facade instance, which it creates on demand. Every listener receives the
// same values object. When no facade can be had (the run is ending) the event
// is dropped. A listener that throws stops the call and the exception reaches
// the caller.
//
// The facade is an app-wide Singleton. After the first scene of a run has
// loaded, a start-up hook makes an object "LoggerManager" with the facade on
// it; if a facade exists already, that copy removes itself.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "collections/EventLog.h"
#include "collections/LogInfo.h"
#include "collections/LogTemplate.h"
#include "collections/LoggerConfig.h"
#include "collections/Singleton.h"
#include "engine/Event.h"
#include "engine/Log.h"

namespace Orvane::Utilities::Logger {

// One extra value of a click log: a number or a text.
using ClickLogValue = std::variant<int32_t, int64_t, float, double, bool, std::string>;
// The extra values of a click log; null for none.
using ClickLogData = std::shared_ptr<std::vector<ClickLogValue>>;

class LoggerManager : public Singleton<LoggerManager> {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Utilities.Logger.LoggerManager";

  Engine::Event<EventLog::ClickLogEvent, const ClickLogData&> OnClickLogEvent;

  LoggerConfig& Config() { return config_; }
  const LoggerConfig& Config() const { return config_; }

  template <class... Args>
  static void Log(LogInfo logLevel, std::string_view message, const Args&... args) {
    Write(logLevel, LogTemplate::Format(message, args...));
  }
  // The same, with the error's text on a line after the message.
  template <class... Args>
  static void Log(LogInfo logLevel, const std::exception& exception, std::string_view message, const Args&... args) {
    Write(logLevel, LogTemplate::Format(message, args...) + "\n" + exception.what());
  }

  static void CreatClickLog(EventLog::ClickLogEvent EventID, const ClickLogData& extraData = nullptr);

  // The start-up hook: a new object "LoggerManager" carrying the facade.
  static void OnRuntimeMethodLoad();

 private:
  static Engine::LogLevel GetLogLevel(LogInfo logLevel);
  static void Write(LogInfo logLevel, const std::string& text);

  LoggerConfig config_;
};

}  // namespace Orvane::Utilities::Logger
