#pragma once
// RecyclableClass<T>: base of short-lived records that are reused through a
// free list instead of being allocated anew, for instance every fixed step.
//
// A class T derives from RecyclableClass<T> and has a constructor without
// arguments that GetNew can reach (public, or with RecyclableClass<T> as a
// friend). `T::GetNew()` takes the most recently released spare instance, or
// makes one with `new T()`, and then raises the instance's OnGet hook;
// `x->Release()` raises x's OnRelease hook and puts x on the free list. The
// free list never resets an instance: the owner clears what the instance
// must lose before releasing it, or its OnRelease hook does.
//
// Ownership: the caller owns an instance from GetNew until it calls Release,
// then stops using it. Instances must come from GetNew (or `new T()`), never
// from the stack or from another container. A second Release of an instance
// that is already spare is ignored, so one instance can never be handed to
// two callers. Deleting an instance that is spare takes it off the free list.
//
// The free list is one per type T, is created by the first Release, lives
// for the whole process and is never trimmed (ClearCan frees the spares on
// request). Once it has grown to the largest number of spares the program
// needs, taking and releasing allocate nothing.
//
// Threads: the free lists are not locked. Only the simulation's thread (the
// game's main thread) may take or release instances of a type.

#include <algorithm>
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "engine/Event.h"

namespace VornTool::Collections {

template <class T>
class RecyclableClass {
 public:
  // Raised with the instance after GetNew took or made it, and before Release
  // puts it back. A deriving class subscribes in its own constructor (for
  // example a release hook that clears the record's references).
  Engine::Event<T&> OnGet;
  Engine::Event<T&> OnRelease;

  RecyclableClass(const RecyclableClass&) = delete;
  RecyclableClass& operator=(const RecyclableClass&) = delete;

  static T* GetNew() {
    T* instance = nullptr;
    if (std::vector<RecyclableClass*>* pool = pool_) {
      while (!pool->empty()) {
        RecyclableClass* top = pool->back();
        pool->pop_back();
        if (top != nullptr) {
          instance = static_cast<T*>(top);
          break;
        }
      }
    }
    if (instance == nullptr) instance = new T();
    RecyclableClass& base = *instance;
    base.isSpare_ = false;
    base.OnGet.Invoke(*instance);
    return instance;
  }

  // Puts this instance back for reuse. An instance of a class derived from T
  // (not T itself) is not taken; neither is one that is spare already.
  void Release() {
    if (typeid(*this) != typeid(T) || isSpare_) return;
    T& self = static_cast<T&>(*this);
    OnRelease.Invoke(self);
    if (pool_ == nullptr) pool_ = new std::vector<RecyclableClass*>();  // lives for the process
    pool_->push_back(this);
    isSpare_ = true;
  }

  // Frees every spare instance of T; nothing when none was ever released.
  static void ClearCan() {
    if (pool_ == nullptr) return;
    std::vector<RecyclableClass*> spares;
    spares.swap(*pool_);
    for (RecyclableClass* spare : spares) {
      spare->isSpare_ = false;
      delete spare;
    }
  }

  // The number of spare instances of T waiting for reuse.
  static int SpareCount() { return pool_ == nullptr ? 0 : static_cast<int>(pool_->size()); }

 protected:
  RecyclableClass() = default;
  virtual ~RecyclableClass() {
    if (isSpare_ && pool_ != nullptr) {
      auto it = std::find(pool_->begin(), pool_->end(), this);
      if (it != pool_->end()) pool_->erase(it);
    }
  }

 private:
  bool isSpare_ = false;
  static inline std::vector<RecyclableClass*>* pool_ = nullptr;
};

}  // namespace VornTool::Collections
