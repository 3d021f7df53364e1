#pragma once
// PhysicsLayers: the names of the 32 physics layers and which pairs of
// layers collide. Layer 0 is "Default"; the others have no name until a
// scene names them. Every pair collides until told otherwise; the table is
// symmetric. A mask has bit n set for layer n.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class PhysicsLayers {
 public:
  static constexpr int COUNT = 32;
  static constexpr std::uint32_t ALL = 0xFFFFFFFFu;

  PhysicsLayers();

  // A layer out of 0..31 raises ArgumentOutOfRangeException, here and below.
  void SetName(int layer, std::string name);
  const std::string& Name(int layer) const;
  // The layer of that name, -1 when no layer has it.
  int NameToLayer(std::string_view name) const;
  // The mask of the named layers; an unknown name is logged as a warning
  // and adds nothing.
  std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

  void SetCollision(int a, int b, bool collide);
  bool Collide(int a, int b) const { return (rows_[Index(a)] >> Index(b) & 1u) != 0; }
  // The layers that layer collides with, as a mask.
  std::uint32_t CollisionMask(int layer) const { return rows_[Index(layer)]; }

 private:
  static std::size_t Index(int layer);

  std::array<std::string, COUNT> names_;
  std::array<std::uint32_t, COUNT> rows_;
};

}  // namespace Engine
