#pragma once
// AnalyticsClock: the clock of the platform's records and command timing,
// UTC plus 8 hours whatever the device's zone. Read through a seam, so that
// tests can set the moment.
//
// NowMilliseconds is the milliseconds from 1970-01-01 00:00 to the present on
// that clock (the UTC milliseconds plus 28,800,000). Ticks are those
// milliseconds times 10,000 (100-nanosecond units); a date is the integer
// yyyyMMdd of that clock's calendar day. Main thread for the seam.

#include <cstdint>
#include <functional>

namespace Velk {

class AnalyticsClock {
 public:
  static constexpr int64_t kOffsetMilliseconds = 8 * 3600 * 1000;

  AnalyticsClock() = delete;

  static int64_t NowMilliseconds();
  // The UTC milliseconds, with no offset.
  static int64_t UtcMilliseconds();
  static double Ticks(int64_t milliseconds) { return static_cast<double>(milliseconds) * 10000.0; }
  // yyyyMMdd of the shifted milliseconds' day.
  static int64_t Date(int64_t milliseconds);

  // Replaces the UTC source (milliseconds since 1970); an empty function
  // restores the system clock.
  static void SetUtcSource(std::function<int64_t()> source);
};

}  // namespace Velk
