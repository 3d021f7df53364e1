#pragma once

#include <cstdint>

namespace VornTool::Collections {

// An item that the dense id registry numbers: items whose AsType keys are
// equal share one numbering. Only the registry calls SetSortedId.
template <class T>
class IAutoSort {
 public:
  virtual ~IAutoSort() = default;
  virtual int32_t SortedId() const = 0;
  virtual T AsType() const = 0;
  virtual void SetSortedId(int32_t newId) = 0;
};

}  // namespace VornTool::Collections
