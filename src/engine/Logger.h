#pragma once
// Logger: a named category of the engine log.

#include <string>
#include <string_view>
#include <utility>

#include "engine/Log.h"

namespace Engine {

class Logger {
 public:
  explicit Logger(std::string category) : category_(std::move(category)) {}

  const std::string& Category() const { return category_; }
  void Write(LogLevel level, std::string_view message) const { Log::Write(level, category_, message); }

 private:
  std::string category_;
};

}  // namespace Engine
