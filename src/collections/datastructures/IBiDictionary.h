#pragma once

#include "collections/InsertionOrderedMap.h"

namespace DataStructures::BiDictionary {

template <class TKey, class TValue>
class IBiDictionary {
 public:
  using ForwardMap = VornTool::Collections::InsertionOrderedMap<TKey, TValue>;
  using ReverseMap = VornTool::Collections::InsertionOrderedMap<TValue, TKey>;

  virtual ~IBiDictionary() = default;
  virtual const ForwardMap& KeyMap() const = 0;
  virtual const ReverseMap& ValueMap() const = 0;
  virtual void Add(const TKey& key, const TValue& value) = 0;
  virtual bool RemoveKey(const TKey& key) = 0;
  virtual bool RemoveValue(const TValue& value) = 0;
  virtual void Clear() = 0;
  virtual bool ContainsKey(const TKey& key) const = 0;
  virtual bool ContainsValue(const TValue& value) const = 0;
  virtual int Count() const = 0;
  // The (key, value) pairs of the forward map and the (value, key) pairs of
  // the reverse map, each in its map's own order.
  virtual const ForwardMap& GetEnumerator() const = 0;
  virtual const ReverseMap& GetValueEnumerator() const = 0;
};

}  // namespace DataStructures::BiDictionary
