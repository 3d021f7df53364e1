#pragma once
// AiThink: a routine of the shot search, resumed by its caller: once per
// display frame (the computer player, from an engine routine) or over and
// over until it ends (auto-aim, all within one call).
//
// Resume() runs one resumption and answers whether the routine waits for
// another; once it has answered false it has ended and every later call
// answers false without doing anything. An empty AiThink has ended.
// An exception thrown by a resumption reaches the caller and ends the
// routine.
//
// Main thread only.

#include <functional>
#include <utility>

namespace Orvane::AI {

class AiThink {
 public:
  using Resumption = std::function<bool()>;

  AiThink() = default;
  explicit AiThink(Resumption resume) : resume_(std::move(resume)) {}
  AiThink(AiThink&&) noexcept = default;
  AiThink& operator=(AiThink&&) noexcept = default;
  AiThink(const AiThink&) = delete;
  AiThink& operator=(const AiThink&) = delete;

  bool Resume() {
    if (!resume_) return false;
    bool more = false;
    try {
      more = resume_();
    } catch (...) {
      resume_ = nullptr;
      throw;
    }
    if (!more) resume_ = nullptr;
    return more;
  }
  bool HasEnded() const { return !resume_; }
  // Resumes until the routine ends; the number of resumptions made.
  int RunToEnd() {
    int count = 0;
    while (!HasEnded()) {
      ++count;
      Resume();
    }
    return count;
  }

 private:
  Resumption resume_;
};

}  // namespace Orvane::AI
