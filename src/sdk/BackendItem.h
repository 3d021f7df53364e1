#pragma once
// BackendItem: one row of the item list that the analytics records name
// items by: the item code, its type and its name.

#include <cstdint>
#include <string>

namespace Velk {

struct BackendItem {
  int32_t id = 0;
  int32_t type = 0;
  std::string name;
  friend bool operator==(const BackendItem&, const BackendItem&) = default;
};

}  // namespace Velk
