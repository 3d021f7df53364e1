#pragma once
// SerialNumber: the serial numbers of platform requests. One counter for the
// whole process, 0 at start; GetNext adds one and gives the new value as
// decimal text ("1", "2", ...). Every request kind of every client draws from
// it, so two requests numbered by it never share a number. Any thread.

#include <atomic>
#include <cstdint>
#include <string>

namespace Velk {

class SerialNumber {
 public:
  std::string GetNext() { return std::to_string(counter_.fetch_add(1, std::memory_order_relaxed) + 1); }

 private:
  static inline std::atomic<int64_t> counter_{0};
};

}  // namespace Velk
