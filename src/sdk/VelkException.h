#pragma once
// VelkException: the SDK's exception for wrong calls, raised at once, before
// any request is made. Its message is "[VelkDebug.Error] " followed by the
// text given.

#include <stdexcept>
#include <string>
#include <string_view>

#include "sdk/VelkDebug.h"

namespace Velk {

class VelkException : public std::runtime_error {
 public:
  explicit VelkException(std::string_view message)
      : std::runtime_error(std::string(VelkDebug::prefixStr) + std::string(VelkDebug::errorStr) + std::string(message)) {}
};

}  // namespace Velk
