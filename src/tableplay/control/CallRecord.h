#pragma once
// CallRecord: the calls a display piece received, by name, in order. The
// pieces the cue state drives (spin and elevation widgets, the 3D cue, the
// cameras, the aim-line drawer) keep what they were told, so that the
// controls can be checked through them.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::PoolControl {

class CallRecord {
 public:
  void Note(std::string call) { calls_.push_back(std::move(call)); }
  const std::vector<std::string>& Calls() const { return calls_; }
  int Count(std::string_view call) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
  }
  void Clear() { calls_.clear(); }

 private:
  std::vector<std::string> calls_;
};

}  // namespace Orvane::PoolControl
