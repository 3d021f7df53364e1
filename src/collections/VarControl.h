#pragma once

#include <utility>

namespace VornTool {

struct VarControl {
  // Exchanges the values of two variables of the same type.
  template <class T>
  static void Swap(T& a, T& b) {
    using std::swap;
    swap(a, b);
  }
};

}  // namespace VornTool
