#pragma once
// ServiceLocator: a registry of one object per type, for the main thread.

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "fixedmath/Exceptions.h"

namespace Orvane::Utilities {

class ServiceLocator {
 public:
  ServiceLocator() = delete;

  // Stores the object under T, replacing what was stored for T (null too).
  template <class T>
  static void Register(std::shared_ptr<T> serviceInstance) {
    Services().insert_or_assign(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(serviceInstance)));
  }
  // The object stored under T (null if null was stored); a type with no entry
  // raises KeyNotFoundException.
  template <class T>
  static std::shared_ptr<T> Resolve() {
    const auto& services = Services();
    const auto it = services.find(std::type_index(typeid(T)));
    if (it == services.end()) throw Orvane::KeyNotFoundException();
    return std::static_pointer_cast<T>(it->second);
  }
  // Removes every entry.
  static void Reset() { Services().clear(); }

 private:
  static std::unordered_map<std::type_index, std::shared_ptr<void>>& Services() {
    static std::unordered_map<std::type_index, std::shared_ptr<void>> services;
    return services;
  }
};

}  // namespace Orvane::Utilities
