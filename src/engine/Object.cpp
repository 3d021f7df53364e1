/*
 * Starts and ends the life record handles share.
 */
#include "engine/Object.h"

namespace Engine {

Object::Object() : life_(std::make_shared<Life>()) {}

// Handles that outlive the object now read null.
Object::~Object() { life_->alive = false; }

}  // namespace Engine
