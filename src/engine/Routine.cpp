/*
 * Destroys a coroutine frame its Routine still owns.
 */
#include "engine/Routine.h"

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // Overwriting the handle alone would leak this frame.
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  // Null after a move or Release.
  if (handle_) handle_.destroy();
}

}  // namespace Engine
