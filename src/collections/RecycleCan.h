#pragma once
// RecycleCan<T>: one can (a stack) of spare items per item type T, for types
// that do not derive from RecyclableClass, with an optional creator that
// makes a new item when the can is empty. The broad phase keeps its spare
// id lists here, the aim lines their spare casts.
//
// Items travel as std::unique_ptr<T>: the can owns its spares, GetNew hands
// one to the caller, Release takes it back. A released item is not reset by
// the can; the caller clears it first. A null item is ignored. Because an
// item has one owner at a time, it can never be in the can twice, so
// releasing needs no scan for duplicates and takes constant time.
//
// The can and the creator of each T are static, created on first use, live
// for the whole process and are never trimmed (ClearCan frees the spares on
// request). Once the can has grown to the largest number of spares the
// program needs, taking and releasing allocate nothing.
//
// Threads: nothing is locked. Only the simulation's thread (the game's main
// thread) may use the can of a type.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace VornTool::Collections {

template <class T>
class RecycleCan {
 public:
  using Creator = std::function<std::unique_ptr<T>()>;

  RecycleCan() = delete;

  // The number of items in the can (0 before the first release).
  static int Count() { return static_cast<int>(State().can.size()); }

  // Puts the item into the can; a null item is ignored.
  static void Release(std::unique_ptr<T> item) {
    if (item == nullptr) return;
    State().can.push_back(std::move(item));
  }

  // The most recently released item; when the can is empty, the creator's
  // product; with no creator either, null.
  static std::unique_ptr<T> GetNew() {
    std::unique_ptr<T> item;
    TryGet(item);
    return item;
  }

  // As GetNew; true when an item came from the can or from the creator (even
  // a null product of the creator), false with a null item otherwise.
  static bool TryGet(std::unique_ptr<T>& item) {
    Store& s = State();
    while (!s.can.empty()) {
      std::unique_ptr<T> top = std::move(s.can.back());
      s.can.pop_back();
      if (top != nullptr) {
        item = std::move(top);
        return true;
      }
    }
    if (s.creator) {
      item = s.creator();
      return true;
    }
    item = nullptr;
    return false;
  }

  // Frees the spare items, without any callback.
  static void ClearCan() { State().can.clear(); }

  static bool HasCreator() { return static_cast<bool>(State().creator); }
  // Replaces any earlier creator (an empty function clears it).
  static void SetCreator(Creator creatorFn) { State().creator = std::move(creatorFn); }
  static void ClearCreator() { State().creator = nullptr; }

 private:
  struct Store {
    std::vector<std::unique_ptr<T>> can;
    Creator creator;
  };
  // Made on first use and never destroyed, so that the spares outlive every
  // other static object that may still release items at exit.
  static Store& State() {
    static Store* store = new Store();
    return *store;
  }
};

}  // namespace VornTool::Collections
