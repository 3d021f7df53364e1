/*
 * Keeps a list of layers and hands out a sorted copy. Layers enter through ListLayer, and the base
 * destructor unlists them, so no destroyed layer stays behind.
 */
#include "engine/render/ScreenLayer.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<ScreenLayer*>& Listed() {
  static std::vector<ScreenLayer*> list;
  return list;
}
}  // namespace

ScreenLayer::~ScreenLayer() { UnlistLayer(); }

void ScreenLayer::ListLayer() {
  auto& list = Listed();
  // Listing twice has no effect, and a layer keeps its first place.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void ScreenLayer::UnlistLayer() {
  auto& list = Listed();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ScreenLayer::AllInDrawOrder(std::vector<ScreenLayer*>& into) {
  into.clear();
  for (ScreenLayer* layer : Listed()) into.push_back(layer);
  // Insertion sort: stable, and no buffer (std::stable_sort may allocate).
  for (std::size_t i = 1; i < into.size(); ++i) {
    ScreenLayer* moving = into[i];
    std::size_t j = i;
    // The strict comparison keeps layers of equal order in listing order: orders 1, 0, 1 become 0,
    // 1, 1 with the two 1s unswapped.
    for (; j > 0 && into[j - 1]->LayerOrder() > moving->LayerOrder(); --j) into[j] = into[j - 1];
    into[j] = moving;
  }
}

}  // namespace Engine
