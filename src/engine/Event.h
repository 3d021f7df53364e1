#pragma once
// Event<Args...>: a multicast event.
//
// Listeners run in the order they were added. Removing a listener removes the
// most recently added equal one. Adding and removing replace the listener list
// as a whole, so an Invoke in progress calls exactly the listeners of the
// moment it began. A listener that throws stops the call; the listeners after
// it are not called.
//
// Three kinds of listener, each removed by the same form it was added with:
//   event.Add(&FreeFunction);                 event.Remove(&FreeFunction);
//   event.Add<&Listener::OnThing>(this);      event.Remove<&Listener::OnThing>(this);
//   event.Add(owner, [](...) { ... });        event.Remove(owner);
// A member listener on an engine object that has been destroyed is skipped.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "engine/Object.h"

namespace Engine {

template <class... Args>
class Event {
 public:
  using Function = std::function<void(Args...)>;
  using FreeFunction = void (*)(Args...);

  void Add(FreeFunction function) {
    if (function != nullptr) Insert({nullptr, nullptr, function, function});
  }
  void Remove(FreeFunction function) { Erase(nullptr, nullptr, function); }

  template <auto Method, class C>
  void Add(C* target) {
    if (target == nullptr) return;
    Function call;
    if constexpr (std::is_base_of_v<Object, C>) {
      call = [handle = Handle<C>(target)](Args... args) {
        if (C* live = handle.Get()) (live->*Method)(args...);
      };
    } else {
      call = [target](Args... args) { (target->*Method)(args...); };
    }
    Insert({target, &MethodTag<Method>::id, nullptr, std::move(call)});
  }
  template <auto Method, class C>
  void Remove(C* target) {
    Erase(target, &MethodTag<Method>::id, nullptr);
  }

  void Add(const void* owner, Function function) {
    if (function) Insert({owner, nullptr, nullptr, std::move(function)});
  }
  void Remove(const void* owner) { Erase(owner, nullptr, nullptr); }

  void Invoke(Args... args) const {
    const std::shared_ptr<const List> list = listeners_;
    if (!list) return;
    for (const Listener& listener : *list) listener.call(args...);
  }

  bool HasListeners() const { return listeners_ && !listeners_->empty(); }
  std::size_t Count() const { return listeners_ ? listeners_->size() : 0; }
  void Clear() { listeners_.reset(); }

 private:
  template <auto Method>
  struct MethodTag {
    static inline const char id = 0;
  };
  struct Listener {
    const void* target;
    const void* method;
    FreeFunction function;
    Function call;
  };
  using List = std::vector<Listener>;

  void Insert(Listener listener) {
    auto next = listeners_ ? std::make_shared<List>(*listeners_) : std::make_shared<List>();
    next->push_back(std::move(listener));
    listeners_ = std::move(next);
  }
  void Erase(const void* target, const void* method, FreeFunction function) {
    if (!listeners_) return;
    for (std::size_t i = listeners_->size(); i-- > 0;) {
      const Listener& l = (*listeners_)[i];
      if (l.target == target && l.method == method && l.function == function) {
        auto next = std::make_shared<List>(*listeners_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        listeners_ = std::move(next);
        return;
      }
    }
  }

  std::shared_ptr<const List> listeners_;
};

}  // namespace Engine
