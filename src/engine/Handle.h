#pragma once
// Handle<T>: a reference to an engine object that reads as absent once the
// object is destroyed, with its scene or on request. Use it wherever a
// pointer to a scene object or component is kept beyond the current call.

#include <concepts>
#include <cstddef>
#include <memory>

#include "engine/Object.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: a null handle converts implicitly like a null pointer
  Handle(T* object) : object_(object) {  // NOLINT: implicit, as from a pointer
    if (object != nullptr) life_ = static_cast<const Object*>(object)->life_;
  }
  template <class U>
    requires(std::convertible_to<U*, T*> && !std::same_as<U, T>)
  Handle(const Handle<U>& other) : object_(other.object_), life_(other.life_) {}  // NOLINT

  // The object, or null once it has been destroyed (or for an empty handle).
  T* Get() const { return life_ != nullptr && life_->alive ? object_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  // Access to an absent object raises NullReferenceException.
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* object = Get();
    if (object == nullptr) throw Orvane::NullReferenceException();
    return *object;
  }
  void Reset() {
    object_ = nullptr;
    life_.reset();
  }

  // Two handles are equal when they reach the same live object; every absent
  // handle equals null.
  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  template <class U>
  friend class Handle;
  template <class U, class V>
  friend Handle<U> HandleCast(const Handle<V>& handle);

  T* object_ = nullptr;
  std::shared_ptr<const Object::Life> life_;
};

// The handle as a handle of U when the object is a U, else an empty handle.
template <class U, class V>
Handle<U> HandleCast(const Handle<V>& handle) {
  Handle<U> result;
  if (U* cast = dynamic_cast<U*>(handle.Get())) {
    result.object_ = cast;
    result.life_ = handle.life_;
  }
  return result;
}

}  // namespace Engine
