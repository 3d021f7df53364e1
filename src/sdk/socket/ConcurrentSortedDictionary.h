#pragma once
// ConcurrentSortedDictionary: a sorted map under a reader-writer lock, for
// maps that several threads read and write (the pending socket requests).
//
// Readers (Count, TryGetValue, ContainsKey, Keys, Values) take the shared
// lock, writers (Set, Add, Remove, Clear) the exclusive one; Keys and Values
// are copies. TakeIf is the one-step claim: under the exclusive lock it finds
// the key, lets the predicate decide (and change the value), and removes the
// entry when the predicate holds, so that two threads claiming the same
// entry get it once between them. GetEnumerator gives a SafeEnumerator that
// holds the shared lock while it lives.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "sdk/socket/SafeEnumerator.h"

namespace Lib {

template <class TKey, class TValue, class Compare = std::less<TKey>>
class ConcurrentSortedDictionary {
 public:
  using Map = std::map<TKey, TValue, Compare>;

  ConcurrentSortedDictionary() = default;
  explicit ConcurrentSortedDictionary(Compare comparer) : dict(std::move(comparer)) {}
  explicit ConcurrentSortedDictionary(const Map& map) : dict(map) {}

  std::size_t Count() const {
    std::shared_lock lock(readWriteLock);
    return dict.size();
  }
  bool ContainsKey(const TKey& key) const {
    std::shared_lock lock(readWriteLock);
    return dict.find(key) != dict.end();
  }
  std::optional<TValue> TryGetValue(const TKey& key) const {
    std::shared_lock lock(readWriteLock);
    auto it = dict.find(key);
    if (it == dict.end()) return std::nullopt;
    return it->second;
  }
  std::vector<TKey> Keys() const {
    std::shared_lock lock(readWriteLock);
    std::vector<TKey> keys;
    keys.reserve(dict.size());
    for (const auto& [key, value] : dict) keys.push_back(key);
    return keys;
  }
  std::vector<TValue> Values() const {
    std::shared_lock lock(readWriteLock);
    std::vector<TValue> values;
    values.reserve(dict.size());
    for (const auto& [key, value] : dict) values.push_back(value);
    return values;
  }

  void Set(const TKey& key, TValue value) {
    std::unique_lock lock(readWriteLock);
    dict.insert_or_assign(key, std::move(value));
  }
  // Raises std::invalid_argument on a duplicate key.
  void Add(const TKey& key, TValue value) {
    std::unique_lock lock(readWriteLock);
    if (!dict.emplace(key, std::move(value)).second) throw std::invalid_argument("duplicate key");
  }
  bool Remove(const TKey& key) {
    std::unique_lock lock(readWriteLock);
    return dict.erase(key) > 0;
  }
  void Clear() {
    std::unique_lock lock(readWriteLock);
    dict.clear();
  }
  // The value of the key, removed, when predicate(value) holds (one step).
  template <class Predicate>
  std::optional<TValue> TakeIf(const TKey& key, Predicate&& predicate) {
    std::unique_lock lock(readWriteLock);
    auto it = dict.find(key);
    if (it == dict.end() || !predicate(it->second)) return std::nullopt;
    TValue value = std::move(it->second);
    dict.erase(it);
    return value;
  }
  // Changes the value of the key in place under the exclusive lock; false
  // when the key is absent.
  template <class Change>
  bool Update(const TKey& key, Change&& change) {
    std::unique_lock lock(readWriteLock);
    auto it = dict.find(key);
    if (it == dict.end()) return false;
    change(it->second);
    return true;
  }

  SafeEnumerator<typename Map::const_iterator> GetEnumerator() const {
    return SafeEnumerator<typename Map::const_iterator>(readWriteLock, dict.cbegin(), dict.cend());
  }

 private:
  mutable std::shared_mutex readWriteLock;
  Map dict;
};

}  // namespace Lib
