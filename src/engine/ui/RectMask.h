#pragma once
// RectMask: clips everything under the element to the element's rectangle
// (its screen-aligned bounds), both what is drawn and where the pointer
// reaches it. Masks inside masks clip to the overlap of both.

#include "engine/Component.h"

namespace Engine {

class RectMask : public Component {};

}  // namespace Engine
