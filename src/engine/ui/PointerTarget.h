#pragma once
// PointerTarget: marks an element as taking the pointer without drawing
// anything: it stops the pointer from reaching what lies beneath it (a
// window stack's background block, an input blocker), whether or not it has
// a pointer handler.

#include "engine/Component.h"

namespace Engine {

class PointerTarget : public Component {};

}  // namespace Engine
