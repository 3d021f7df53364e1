/*
 * Turns a UTC millisecond count into the shifted time and into yyyyMMdd integers. One replaceable
 * function feeds both readings, so a source set through the seam moves NowMilliseconds too. Date
 * adds no offset of its own and works only on the number it is given.
 */
#include "sdk/AnalyticsClock.h"

#include <chrono>

namespace Velk {

namespace {
std::function<int64_t()>& Source() {
  static std::function<int64_t()> source;
  return source;
}
}  // namespace

int64_t AnalyticsClock::UtcMilliseconds() {
  if (const auto& source = Source()) return source();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t AnalyticsClock::NowMilliseconds() { return UtcMilliseconds() + kOffsetMilliseconds; }

int64_t AnalyticsClock::Date(int64_t milliseconds) {
  using namespace std::chrono;
  // Rounding down, not toward zero, keeps moments before 1970 on their own day: -1 gives 19691231,
  // not 19700101.
  const sys_days day = floor<days>(sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(milliseconds)));
  const year_month_day ymd(day);
  return static_cast<int64_t>(static_cast<int>(ymd.year())) * 10000 +
         static_cast<int64_t>(static_cast<unsigned>(ymd.month())) * 100 +
         static_cast<int64_t>(static_cast<unsigned>(ymd.day()));
}

void AnalyticsClock::SetUtcSource(std::function<int64_t()> source) { Source() = std::move(source); }

}  // namespace Velk
