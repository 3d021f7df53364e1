#pragma once
// SafeEnumerator: walks a locked container's items while holding its shared
// lock; the lock is taken when the enumerator is made and released when it
// goes. Writers of the container wait for it, so keep it short-lived.

#include <shared_mutex>

namespace Lib {

template <class Iterator>
class SafeEnumerator {
 public:
  SafeEnumerator(std::shared_mutex& lock, Iterator begin, Iterator end)
      : lock_(lock), begin_(begin), current_(begin), end_(end), started_(false) {}
  SafeEnumerator(const SafeEnumerator&) = delete;
  SafeEnumerator& operator=(const SafeEnumerator&) = delete;

  // Moves to the next item (the first on the first call); false past the end.
  bool MoveNext() {
    if (!started_) {
      started_ = true;
    } else if (current_ != end_) {
      ++current_;
    }
    return current_ != end_;
  }
  const auto& Current() const { return *current_; }
  void Reset() {
    current_ = begin_;
    started_ = false;
  }

 private:
  std::shared_lock<std::shared_mutex> lock_;
  Iterator begin_;
  Iterator current_;
  Iterator end_;
  bool started_;
};

}  // namespace Lib
