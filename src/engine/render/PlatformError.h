#pragma once
// PlatformError: the window, the GL context or a file of the platform layer
// could not be made or used; the message says what and why (with SDL's or
// the system's own text).

#include "fixedmath/Exceptions.h"

namespace Engine {

class PlatformError : public Orvane::Exception {
 public:
  explicit PlatformError(const std::string& message) : Orvane::Exception(message) {}
};

}  // namespace Engine
