#pragma once
// LogHelper: the categories of the engine log that the game's loggers write
// to. Every level reaches the engine log; the engine writes out what is
// pending when the run ends.

#include <string_view>

#include "engine/Logger.h"
#include "engine/TypeName.h"

namespace Orvane::Utilities {

class LogHelper {
 public:
  LogHelper() = delete;

  // The logger of the category "Global".
  static const Engine::Logger& Loggger();
  // A logger whose category is the full dotted name of T.
  template <Engine::NamedType T>
  static Engine::Logger GetLogger() {
    return GetLogger(Engine::FullTypeName<T>());
  }
  static Engine::Logger GetLogger(std::string_view categoryName);
};

}  // namespace Orvane::Utilities
