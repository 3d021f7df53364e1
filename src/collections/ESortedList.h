#pragma once
// ESortedList<Tkey, Tvalue>: a map sorted by key (ascending, by the key
// type's natural order) that raises events for its changes:
//   EventOnAdd    (map, key, value)          after an entry is added
//   EventOnRemove (map, key, value)          for each entry removed
//   EventOnSet    (map, key, old, new)       when Set changes a value
// Events go to the listeners of that moment in subscription order. Nothing
// in the game uses it.
//
// Not locked: main thread only.

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "collections/NullCheck.h"
#include "engine/Event.h"
#include "fixedmath/Exceptions.h"

namespace VornTool::Collections::WithEvent {

template <class Tkey, class Tvalue>
class ESortedList {
  using Map = std::map<Tkey, Tvalue>;

 public:
  using value_type = std::pair<const Tkey, Tvalue>;
  using KeyValuePair = std::pair<Tkey, Tvalue>;

  Engine::Event<ESortedList&, const Tkey&, const Tvalue&> EventOnAdd;
  Engine::Event<ESortedList&, const Tkey&, const Tvalue&> EventOnRemove;
  Engine::Event<ESortedList&, const Tkey&, const Tvalue&, const Tvalue&> EventOnSet;

  ESortedList() = default;
  ESortedList(const ESortedList&) = delete;
  ESortedList& operator=(const ESortedList&) = delete;

  // The value of the key; a missing key raises KeyNotFoundException.
  const Tvalue& operator[](const Tkey& key) const { return Lookup(key)->second; }

  // Changes the value of a present key (a missing key raises
  // KeyNotFoundException; keys are not added here). An equal value changes
  // nothing and raises nothing.
  void Set(const Tkey& key, Tvalue value) {
    auto it = Lookup(key);
    if (it->second == value) return;
    Tvalue old = std::move(it->second);
    it->second = value;
    if (EventOnSet.HasListeners()) EventOnSet.Invoke(*this, key, old, value);
  }

  std::vector<Tkey> Keys() const {
    std::vector<Tkey> keys;
    keys.reserve(sortedList.size());
    for (const auto& [k, v] : sortedList) keys.push_back(k);
    return keys;
  }
  std::vector<Tvalue> Values() const {
    std::vector<Tvalue> values;
    values.reserve(sortedList.size());
    for (const auto& [k, v] : sortedList) values.push_back(v);
    return values;
  }

  bool ContainsKey(const Tkey& key) const {
    CheckKey(key);
    return sortedList.find(key) != sortedList.end();
  }
  bool ContainsValue(const Tvalue& value) const {
    for (const auto& [k, v] : sortedList) {
      if (v == value) return true;
    }
    return false;
  }

  // A key that is present raises ArgumentException, a null key
  // ArgumentNullException; neither raises an event.
  void Add(const Tkey& key, Tvalue value) {
    CheckKey(key);
    auto [it, inserted] = sortedList.try_emplace(key, std::move(value));
    if (!inserted) throw Orvane::ArgumentException("An entry with the same key already exists.", "key");
    if (EventOnAdd.HasListeners()) EventOnAdd.Invoke(*this, it->first, it->second);
  }
  void Add(const KeyValuePair& pair) { Add(pair.first, pair.second); }

  bool Remove(const Tkey& key) {
    CheckKey(key);
    auto it = sortedList.find(key);
    if (it == sortedList.end()) return false;
    const Tkey removedKey = it->first;
    const Tvalue removed = std::move(it->second);
    sortedList.erase(it);
    if (EventOnRemove.HasListeners()) EventOnRemove.Invoke(*this, removedKey, removed);
    return true;
  }
  // Removes the entry only when both its key and its value match.
  bool Remove(const KeyValuePair& pair) {
    if (!Contains(pair)) return false;
    return Remove(pair.first);
  }

  bool TryGetValue(const Tkey& key, Tvalue& value) const {
    CheckKey(key);
    auto it = sortedList.find(key);
    if (it == sortedList.end()) {
      value = Tvalue{};
      return false;
    }
    value = it->second;
    return true;
  }

  int Count() const { return static_cast<int>(sortedList.size()); }
  bool IsReadOnly() const { return false; }

  // Raises EventOnRemove for each entry in ascending key order while all
  // entries are still present, then empties the map.
  void Clear() {
    if (EventOnRemove.HasListeners()) {
      const std::vector<KeyValuePair> entries(sortedList.begin(), sortedList.end());
      for (const KeyValuePair& e : entries) EventOnRemove.Invoke(*this, e.first, e.second);
    }
    sortedList.clear();
  }

  // Whether an entry has an equal key and an equal value.
  bool Contains(const KeyValuePair& pair) const {
    for (const auto& [k, v] : sortedList) {
      if (k == pair.first && v == pair.second) return true;
    }
    return false;
  }

  // Copies the entries in key order to array from arrayIndex on.
  void CopyTo(std::span<KeyValuePair> array, int arrayIndex) const {
    if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) > array.size()) {
      throw Orvane::ArgumentOutOfRangeException("arrayIndex");
    }
    if (array.size() - static_cast<std::size_t>(arrayIndex) < sortedList.size()) {
      throw Orvane::ArgumentException("Destination array is not long enough to copy all the items in the collection.",
                                      "array");
    }
    std::size_t i = static_cast<std::size_t>(arrayIndex);
    for (const auto& [k, v] : sortedList) array[i++] = KeyValuePair(k, v);
  }

  auto begin() const { return sortedList.begin(); }
  auto end() const { return sortedList.end(); }

 private:
  static void CheckKey(const Tkey& key) {
    if (IsNullItem(key)) throw Orvane::ArgumentNullException("key");
  }
  typename Map::iterator Lookup(const Tkey& key) {
    CheckKey(key);
    auto it = sortedList.find(key);
    if (it == sortedList.end()) throw Orvane::KeyNotFoundException();
    return it;
  }
  typename Map::const_iterator Lookup(const Tkey& key) const {
    CheckKey(key);
    auto it = sortedList.find(key);
    if (it == sortedList.end()) throw Orvane::KeyNotFoundException();
    return it;
  }

  Map sortedList;
};

}  // namespace VornTool::Collections::WithEvent
