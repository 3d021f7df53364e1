/*
 * Keeps the layer names and a symmetric collision table with one 32-bit row per layer. Index
 * checks a layer number before it is used as a subscript or a shift count.
 */
#include "engine/physics/PhysicsLayers.h"

#include <utility>

#include "engine/Log.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

PhysicsLayers::PhysicsLayers() {
  names_[0] = "Default";
  rows_.fill(ALL);
}

std::size_t PhysicsLayers::Index(int layer) {
  if (layer < 0 || layer >= COUNT) throw Orvane::ArgumentOutOfRangeException("layer");
  return static_cast<std::size_t>(layer);
}

void PhysicsLayers::SetName(int layer, std::string name) { names_[Index(layer)] = std::move(name); }

const std::string& PhysicsLayers::Name(int layer) const { return names_[Index(layer)]; }

int PhysicsLayers::NameToLayer(std::string_view name) const {
  // Unnamed layers hold an empty string, so without this test an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  for (int i = 0; i < COUNT; ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  for (const std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer < 0) {
      Log::Warning("Unknown physics layer '" + std::string(name) + "' left out of a mask.");
      continue;
    }
    // Layers 0 and 3 give 1 | 8 = 9.
    mask |= 1u << static_cast<unsigned>(layer);
  }
  return mask;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
  // Both numbers are checked before either row changes, so a bad one leaves the table as it was
  // and symmetric.
  const std::size_t ia = Index(a);
  const std::size_t ib = Index(b);
  if (collide) {
    rows_[ia] |= 1u << ib;
    rows_[ib] |= 1u << ia;
  } else {
    rows_[ia] &= ~(1u << ib);
    rows_[ib] &= ~(1u << ia);
  }
}

}  // namespace Engine
