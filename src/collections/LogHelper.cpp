/*
 * Builds engine loggers by category; the "Global" one is made on first call and shared by later
 * calls.
 */
#include "collections/LogHelper.h"

#include <string>

namespace Orvane::Utilities {

const Engine::Logger& LogHelper::Loggger() {
  static const Engine::Logger globalLogger("Global");
  return globalLogger;
}

Engine::Logger LogHelper::GetLogger(std::string_view categoryName) { return Engine::Logger(std::string(categoryName)); }

}  // namespace Orvane::Utilities
