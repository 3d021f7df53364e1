#pragma once

#include <cstdint>

namespace VornTool::Grids {

// A read-only view of a dense row-major grid of values.
template <class T>
class IValueGrid2 {
 public:
  virtual ~IValueGrid2() = default;
  virtual bool IsActive() const = 0;
  virtual int32_t Column() const = 0;
  virtual int32_t Row() const = 0;
  virtual int64_t Count() const = 0;
  virtual const T& operator[](int64_t index) const = 0;
  virtual const T& operator()(int32_t x, int32_t y) const = 0;
};

}  // namespace VornTool::Grids
