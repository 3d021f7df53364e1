#pragma once
// EventLog: the ids of the click-log analytics events. The hub passes an id
// through unchanged; ToString gives the member's name, which also names the
// event in the newbie funnel.

#include <cstdint>
#include <string>

namespace Orvane::Utilities::Logger {

class EventLog {
 public:
  enum class ClickLogEvent : int32_t {
    A1 = 1,
    A2 = 2,
    A3 = 3,
    A4_W = 4,
    A4_L = 5,
    A4_S_1 = 6,
    A4_S_2 = 7,
    A5 = 8,
    B1 = 101,
    B2 = 102,
    B3 = 103,
    B4 = 104,
    B5 = 105,
    B6 = 106,
    B7 = 107,
    B8 = 108,
    B9 = 109,
    B10 = 110,
    Energy1 = 201,
    Energy2 = 202,
    Ingame1 = 301,
    Ingame2 = 302,
    Ingame3 = 303,
    Ingame4 = 304,
    Ingame5 = 305,
    Ingame6 = 306,
    Ingame7 = 307,
    W1 = 501,
    W2 = 502,
    W3 = 503,
    W4 = 504,
    W5 = 505,
    W6 = 506,
    E01 = 1100,
    E02 = 1101,
    LOW_MEMORY = 10001,
  };
};

// The member's name ("A4_W", "LOW_MEMORY"); a value that names no member gives
// its number.
std::string ToString(EventLog::ClickLogEvent id);

}  // namespace Orvane::Utilities::Logger
