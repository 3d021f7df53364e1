/*
 * Turns click-log event ids into text: irregular names come from a switch, while numbered runs are
 * rebuilt from the id's distance to the run's base.
 */
#include "collections/EventLog.h"

namespace Orvane::Utilities::Logger {

std::string ToString(EventLog::ClickLogEvent id) {
  using E = EventLog::ClickLogEvent;
  const int32_t value = static_cast<int32_t>(id);
  switch (id) {
    case E::A1: return "A1";
    case E::A2: return "A2";
    case E::A3: return "A3";
    case E::A4_W: return "A4_W";
    case E::A4_L: return "A4_L";
    case E::A4_S_1: return "A4_S_1";
    case E::A4_S_2: return "A4_S_2";
    case E::A5: return "A5";
    case E::Energy1: return "Energy1";
    case E::Energy2: return "Energy2";
    case E::E01: return "E01";
    case E::E02: return "E02";
    case E::LOW_MEMORY: return "LOW_MEMORY";
    default: break;
  }
  // Id 104 gives "B4" and 110 gives "B10", but 111 falls through to plain "111", so a longer run
  // needs its upper bound raised here.
  if (value >= 101 && value <= 110) return "B" + std::to_string(value - 100);
  if (value >= 301 && value <= 307) return "Ingame" + std::to_string(value - 300);
  if (value >= 501 && value <= 506) return "W" + std::to_string(value - 500);
  return std::to_string(value);
}

}  // namespace Orvane::Utilities::Logger
