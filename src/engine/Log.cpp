/*
 * Routes each entry through a spdlog logger for its category, made on first use and kept. All
 * loggers share one set of sinks: the console, the rotating file if it could be opened, and the
 * sink that calls the listeners. That state is built on the first use of any Log function that
 * needs it, and the sink list must be complete before the first logger is made, since each logger
 * copies it.
 */
#include "engine/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"

namespace Engine {

namespace {

// Hands every entry to the registered listeners.
class ListenerSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  int Add(Log::Listener listener) {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    listeners_.emplace_back(++lastId_, std::move(listener));
    // Ids count up from 1 and are not reused after a removal.
    return lastId_;
  }
  void Remove(int id) {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::vector<std::pair<int, Log::Listener>> listeners;
    {
      // Copies the list and lets go of the lock before calling out, so a listener may add or
      // remove listeners without a deadlock. One removed meanwhile may still get this entry.
      std::lock_guard<std::mutex> lock(listenersMutex_);
      listeners = listeners_;
    }
    const std::string_view category(msg.logger_name.data(), msg.logger_name.size());
    const std::string_view text(msg.payload.data(), msg.payload.size());
    for (const auto& entry : listeners) entry.second(static_cast<LogLevel>(msg.level), category, text);
  }
  void flush_() override {}

 private:
  std::mutex listenersMutex_;
  std::vector<std::pair<int, Log::Listener>> listeners_;
  int lastId_ = 0;
};

struct LogState {
  std::mutex mutex;
  std::vector<spdlog::sink_ptr> sinks;
  spdlog::sink_ptr console;
  std::shared_ptr<ListenerSink> listeners;
  std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;

  LogState() {
    listeners = std::make_shared<ListenerSink>();
    console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    sinks.push_back(console);
    try {
      const auto file = Application::DataPath() / "engine.log";
      sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), Log::kFileSizeLimit,
                                                                             Log::kOlderFiles));
    } catch (const spdlog::spdlog_ex& e) {
      // Written straight to the console sink, the only one so far: going through Log::Write would
      // enter State again while its static object is still being built. Logging then goes on
      // without the file.
      sinks.front()->log(spdlog::details::log_msg("Engine", spdlog::level::warn,
                                                  std::string("The log file cannot be opened: ") + e.what()));
    }
    sinks.push_back(listeners);
  }

  std::shared_ptr<spdlog::logger> LoggerFor(std::string_view category) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loggers.find(category);
    if (it == loggers.end()) {
      auto logger = std::make_shared<spdlog::logger>(std::string(category), sinks.begin(), sinks.end());
      // A spdlog logger starts at info and would drop Trace and Debug; the console's own limit is
      // set on its sink instead.
      logger->set_level(spdlog::level::trace);
      // Entries from Warning to Critical are written out at once, so they are not left in a buffer
      // if the game then dies.
      logger->flush_on(spdlog::level::warn);
      it = loggers.emplace(std::string(category), std::move(logger)).first;
    }
    return it->second;
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view category, std::string_view message) {
  const int value = static_cast<int>(level);
  // A value outside 0 to 6, such as 9 or -1, is written as "off" rather than cast to a level
  // spdlog does not have.
  const auto spdLevel = value >= 0 && value <= 6 ? static_cast<spdlog::level::level_enum>(value) : spdlog::level::off;
  // The message is passed as an argument, not as the format, so braces in it are printed as they
  // stand.
  State().LoggerFor(category)->log(spdLevel, "{}", message);
}

int Log::AddListener(Listener listener) { return State().listeners->Add(std::move(listener)); }

void Log::RemoveListener(int id) { State().listeners->Remove(id); }

void Log::SetConsoleLevel(LogLevel lowest) {
  const int value = static_cast<int>(lowest);
  // spdlog passes an entry to a sink when its level is at least the sink's;
  // entries written at None come at "off", so only the level above every
  // level (n_levels) keeps the console silent.
  const auto spdLevel = value >= 0 && value < static_cast<int>(LogLevel::None)
                            ? static_cast<spdlog::level::level_enum>(value)
                            : spdlog::level::n_levels;
  State().console->set_level(spdLevel);
}

void Log::Flush() {
  LogState& state = State();
  // Keeps LoggerFor from adding to the map while it is being walked.
  std::lock_guard<std::mutex> lock(state.mutex);
  for (const auto& entry : state.loggers) entry.second->flush();
}

}  // namespace Engine
