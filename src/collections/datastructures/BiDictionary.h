#pragma once
// BiDictionary<TKey, TValue>: a two-way dictionary. Keys are unique and so
// are values: the reverse map always holds exactly the swapped pairs of the
// forward map. Enumeration yields the (key, value) pairs of the forward map.

#include "collections/NullCheck.h"
#include "collections/datastructures/IBiDictionary.h"
#include "fixedmath/Exceptions.h"

namespace DataStructures::BiDictionary {

template <class TKey, class TValue>
class BiDictionary : public IBiDictionary<TKey, TValue> {
 public:
  using ForwardMap = typename IBiDictionary<TKey, TValue>::ForwardMap;
  using ReverseMap = typename IBiDictionary<TKey, TValue>::ReverseMap;

  const ForwardMap& KeyMap() const override { return forward; }
  const ReverseMap& ValueMap() const override { return reverse; }

  // A null key or value is ignored. A key or a value that is present already
  // raises ArgumentException and leaves both maps unchanged.
  void Add(const TKey& key, const TValue& value) override {
    if (VornTool::Collections::IsNullItem(key) || VornTool::Collections::IsNullItem(value)) return;
    if (forward.ContainsKey(key) || reverse.ContainsKey(value)) {
      throw Orvane::ArgumentException("An item with the same key has already been added.");
    }
    forward.Add(key, value);
    reverse.Add(value, key);
  }

  // The key must be present (a missing key raises KeyNotFoundException).
  bool RemoveKey(const TKey& key) override {
    const TValue value = forward.At(key);
    if (!reverse.Remove(value)) return false;
    return forward.Remove(key);
  }

  // The value must be present (a missing value raises KeyNotFoundException).
  bool RemoveValue(const TValue& value) override {
    const TKey key = reverse.At(value);
    if (!forward.Remove(key)) return false;
    return reverse.Remove(value);
  }

  void Clear() override {
    forward.Clear();
    reverse.Clear();
  }

  bool ContainsKey(const TKey& key) const override { return forward.ContainsKey(key); }
  bool ContainsValue(const TValue& value) const override { return reverse.ContainsKey(value); }
  int Count() const override { return forward.Count(); }

  const ForwardMap& GetEnumerator() const override { return forward; }
  const ReverseMap& GetValueEnumerator() const override { return reverse; }

  auto begin() const { return forward.begin(); }
  auto end() const { return forward.end(); }

 private:
  ForwardMap forward;
  ReverseMap reverse;
};

}  // namespace DataStructures::BiDictionary
