#pragma once
// PlayerType: who plays one side of a match.

#include <cstdint>

namespace Orvane::Rules {

enum class PlayerType : int32_t {
  Default = 0,  // a person, local or remote
  AI = 1,       // the computer player
};

}  // namespace Orvane::Rules
