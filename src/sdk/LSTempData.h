#pragma once
// LSTempData: one pending entry of a LocalStorage's write-back cache: the
// value to write (empty for a deletion) and whether the entry is still to
// reach the file and whether it is a deletion.

#include <string>
#include <utility>

namespace Lib {

struct LSTempData {
  std::string value;
  bool isWaitSave = false;
  bool isWaitDelete = false;

  // A pending write (value, true, false), and a pending delete ("", true, true).
  static LSTempData Write(std::string value) { return {std::move(value), true, false}; }
  static LSTempData Delete() { return {std::string(), true, true}; }
};

}  // namespace Lib
