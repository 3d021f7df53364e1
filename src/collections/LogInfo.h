#pragma once
// LogInfo: the levels of the logging facade, numbered like the engine log's.

#include <cstdint>

namespace Orvane::Utilities::Logger {

enum class LogInfo : int32_t { Trace = 0, Debug = 1, Information = 2, Warning = 3, Error = 4, Critical = 5, None = 6 };

}  // namespace Orvane::Utilities::Logger
