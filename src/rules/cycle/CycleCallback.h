#pragma once
// CycleCallback<R(A...)>: a callback with an identity, for the phase cycle's
// conditions, updates and change handlers.
//
// Made from a function object, it gets an identity of its own; copies share
// it. Two callbacks are equal when they share an identity (both empty ones
// are equal too), so a caller that keeps the callback it registered can
// remove exactly that one later, as the cycle's remove operations do. Calling
// an empty callback raises NullReferenceException.

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "fixedmath/Exceptions.h"

namespace Orvane::Rules::Cycle {

template <class Signature>
class CycleCallback;

template <class R, class... A>
class CycleCallback<R(A...)> {
 public:
  using Function = std::function<R(A...)>;

  CycleCallback() = default;
  CycleCallback(std::nullptr_t) {}  // NOLINT: converts like a null pointer
  // An empty std::function makes an empty callback.
  template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, CycleCallback> && !std::same_as<std::remove_cvref_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<R, F&, A...>)
  CycleCallback(F&& function) {  // NOLINT: implicit, as from a lambda
    Function f(std::forward<F>(function));
    if (f) function_ = std::make_shared<const Function>(std::move(f));
  }

  explicit operator bool() const { return function_ != nullptr; }
  // The identity shared by the copies of this callback; null when empty.
  const void* Identity() const { return function_.get(); }

  R operator()(A... args) const {
    if (!function_) throw Orvane::NullReferenceException();
    return (*function_)(std::forward<A>(args)...);
  }

  friend bool operator==(const CycleCallback& a, const CycleCallback& b) { return a.function_ == b.function_; }
  friend bool operator==(const CycleCallback& a, std::nullptr_t) { return a.function_ == nullptr; }

 private:
  std::shared_ptr<const Function> function_;
};

}  // namespace Orvane::Rules::Cycle
