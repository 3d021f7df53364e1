#pragma once
// AudioError: a sound file could not be read, or the audio device could not
// be opened; the message names the file or the device and gives the reason.

#include <string>

#include "fixedmath/Exceptions.h"

namespace Engine {

class AudioError : public Orvane::Exception {
 public:
  explicit AudioError(const std::string& message) : Orvane::Exception(message) {}
};

}  // namespace Engine
