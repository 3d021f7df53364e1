/*
 * Keeps the shared list of enabled renderers and computes their hierarchy sort key. Enabling
 * appends and disabling erases, so code that walks Active() must not enable or disable renderers
 * meanwhile.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace Engine {

namespace {
// A function-local static is built on first use, whatever order other statics start in.
std::vector<Renderer*>& List() {
  static std::vector<Renderer*> list;
  return list;
}
}  // namespace

const std::vector<Renderer*>& Renderer::Active() { return List(); }

void Renderer::OnEnable() { List().push_back(this); }

void Renderer::OnDisable() {
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::uint64_t Renderer::HierarchyOrder() const {
  std::uint64_t path[8] = {};
  int depth = 0;
  for (const Transform* t = GetTransform(); t != nullptr; t = t->Parent()) {
    // Shift the deeper levels down as parents are found.
    for (int i = std::min(depth, 7); i > 0; --i) path[i] = path[i - 1];
    // The root ends up in the highest byte. Adding 1 keeps 0 for unused levels, so a parent sorts
    // before its children: the third child of the first root gets bytes 1, 3, 0 and so on. Sibling
    // indices from 254 up share 255, and levels below the eighth fall off.
    path[0] = std::min<std::uint64_t>(t->GetSiblingIndex() + 1, 255);
    ++depth;
  }
  std::uint64_t key = 0;
  for (int i = 0; i < 8; ++i) key = (key << 8) | path[i];
  return key;
}

}  // namespace Engine
