/*
 * Turns a set of shot flags into readable text by testing a fixed, ascending table.
 */
#include "rules/ai/ShotType.h"

#include <utility>

namespace Orvane::AI {

std::string ShotTypeNames(ShotType value) {
  static const std::pair<ShotType, const char*> names[] = {
      {ShotType::Undefine, "Undefine"}, {ShotType::Failure, "Failure"}, {ShotType::Success, "Success"},
      {ShotType::Direct, "Direct"},     {ShotType::Bank, "Bank"},       {ShotType::Kick, "Kick"},
      {ShotType::Kiss, "Kiss"},
  };
  std::string text;
  for (const auto& [flag, name] : names) {
    // Success | Direct (6) gives "Undefine, Success, Direct", because Undefine is 0 and passes
    // every test.
    if (!HasFlag(value, flag)) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

}  // namespace Orvane::AI
