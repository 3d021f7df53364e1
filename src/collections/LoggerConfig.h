#pragma once
// LoggerConfig: codes of systems and classes for the logging facade. Nothing
// fills or reads it yet; both maps are absent until set.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Orvane::Utilities::Logger {

struct LoggerConfig {
  std::optional<std::map<std::string, int32_t>> dicSystemCode;
  std::optional<std::map<std::string, int32_t>> dicClassCode;
};

}  // namespace Orvane::Utilities::Logger
