/*
 * Keeps the enabled components in one list, in the order they were enabled, which is also the
 * order the overlay calls them in.
 */
#include "engine/ui/ImmediateGui.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<ImmediateGui*>& List() {
  static std::vector<ImmediateGui*> list;
  return list;
}
}  // namespace

const std::vector<ImmediateGui*>& ImmediateGui::Active() { return List(); }
void ImmediateGui::OnEnable() { List().push_back(this); }
void ImmediateGui::OnDisable() {
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace Engine
