#pragma once
// ObjectBank<Tkey, Titem>: an ObjectPool plus the bookkeeping of the objects
// in use. An object in use is either tagged (held under a key: asking again
// with the same key returns the same object until it is released) or
// untagged (handed out without a key). The table simulator keeps its mirror
// pools in a bank under text keys.
//
// The bank owns every object it has made, for its own lifetime: each is in
// exactly one place, the pool's stack, the tagged map or the untagged list.
// Get hands out a pointer that stays valid while the bank lives; a caller
// uses the object until it releases it (or until Clear).
//
// ObjectBank<Titem> is the bank with text keys (std::string), compared by
// their characters.
//
// Orders (no object is listed twice):
//   UsedObjects            tagged (map order), then untagged (list order)
//   AllObjects, iteration  spares (most recently released first), tagged, untagged
//   ForEachUsed            untagged (list order), then tagged (map order)
//   ForEach                spares (most recently released first), then as ForEachUsed
// The map's order is insertion order, a key entered after a removal taking the
// place of the most recently removed key.
//
// Not locked: main thread only. The actions of ForEach and ForEachUsed, and
// code run between the steps of a walk over UsedObjects or AllObjects, must
// not take objects from or give objects back to the same bank.

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collections/InsertionOrderedMap.h"
#include "collections/NullCheck.h"
#include "collections/ObjectPool.h"
#include "fixedmath/Exceptions.h"

namespace VornTool::Collections {

template <class Tkey, class Titem = void>
class ObjectBank {
  using TaggedMap = InsertionOrderedMap<Tkey, std::unique_ptr<Titem>>;

 public:
  using Creator = typename ObjectPool<Titem>::Creator;
  using Hook = typename ObjectPool<Titem>::Hook;

  // An empty creator raises ArgumentNullException ("Creater function cannot
  // be null.").
  explicit ObjectBank(Creator creatorFn) : m_pool(std::move(creatorFn)) {}
  ObjectBank(const ObjectBank&) = delete;
  ObjectBank& operator=(const ObjectBank&) = delete;

  void SetCreator(Creator creatorFn) { m_pool.SetCreator(std::move(creatorFn)); }

  const Hook& OnGet() const { return m_pool.OnGet; }
  void OnGet(Hook hook) { m_pool.OnGet = std::move(hook); }
  const Hook& OnRelease() const { return m_pool.OnRelease; }
  void OnRelease(Hook hook) { m_pool.OnRelease = std::move(hook); }

  // An untagged object from the pool.
  Titem* Get() {
    std::unique_ptr<Titem> item = m_pool.Get();
    Titem* raw = item.get();
    m_untaggedItems.push_back(std::move(item));
    return raw;
  }

  // The object tagged with `key`; a new key takes an object from the pool.
  // A null key raises ArgumentException ("Key for ObjectBank cannot be null.").
  Titem* Get(const Tkey& key) {
    if (IsNullItem(key)) throw Orvane::ArgumentException("Key for ObjectBank cannot be null.", "key");
    if (std::unique_ptr<Titem>* tagged = m_taggedItems.Find(key)) return tagged->get();
    std::unique_ptr<Titem> item = m_pool.Get();
    Titem* raw = item.get();
    m_taggedItems.Add(key, std::move(item));
    return raw;
  }

  // The tagged object of the key, without taking anything from the pool.
  bool TryToGet(const Tkey& key, Titem*& item) const {
    if (const std::unique_ptr<Titem>* tagged = m_taggedItems.Find(key)) {
      item = tagged->get();
      return true;
    }
    item = nullptr;
    return false;
  }

  // Gives an object in use back to the pool: the first untagged entry that
  // holds it, else the first tagged entry in map order (whose key is still
  // present while OnRelease runs). False when the object is not in use here.
  bool Release(Titem* item) {
    if (item == nullptr) return false;
    for (std::size_t i = 0; i < m_untaggedItems.size(); ++i) {
      if (m_untaggedItems[i].get() == item) {
        std::unique_ptr<Titem> owned = std::move(m_untaggedItems[i]);
        m_untaggedItems.erase(m_untaggedItems.begin() + static_cast<std::ptrdiff_t>(i));
        m_pool.Release(std::move(owned));
        return true;
      }
    }
    for (auto& [key, slot] : m_taggedItems) {
      if (slot.get() == item) {
        const Tkey found = key;
        m_pool.ReleaseFrom(slot);
        m_taggedItems.Remove(found);
        return true;
      }
    }
    return false;
  }

  // Gives the object of the key back (OnRelease runs while the key is still
  // present) and forgets the key; false when the key is absent.
  bool ReleaseByKey(const Tkey& key) {
    std::unique_ptr<Titem>* slot = m_taggedItems.Find(key);
    if (slot == nullptr) return false;
    m_pool.ReleaseFrom(*slot);
    m_taggedItems.Remove(key);
    return true;
  }

  // Gives every object in use back: tagged ones in map order, then untagged
  // ones in list order; then empties the map and the list.
  void Clear() {
    for (auto& [key, slot] : m_taggedItems) m_pool.ReleaseFrom(slot);
    for (std::unique_ptr<Titem>& slot : m_untaggedItems) m_pool.ReleaseFrom(slot);
    m_taggedItems.Clear();
    m_untaggedItems.clear();
  }

  // The number of objects in use, tagged and untagged.
  int Count() const { return m_taggedItems.Count() + static_cast<int>(m_untaggedItems.size()); }

  template <class F>
  void ForEach(F&& action) {
    for (Titem* spare : m_pool) action(*spare);
    ForEachUsed(action);
  }

  template <class F>
  void ForEachUsed(F&& action) {
    for (std::unique_ptr<Titem>& item : m_untaggedItems) action(*item);
    for (auto& [key, item] : m_taggedItems) action(*item);
  }

  std::string ToString() const { return "[Object Pool] Used = " + std::to_string(Count()); }

  // A lazy walk over several parts of the bank.
  class Walk {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = Titem*;
      using difference_type = std::ptrdiff_t;
      using reference = Titem*;
      using pointer = void;

      iterator() = default;
      iterator(const ObjectBank* bank, int part) : bank_(bank), part_(part) {
        if (part_ == kTagged) tagged_ = bank_->m_taggedItems.begin();
        Settle();
      }
      Titem* operator*() const {
        switch (part_) {
          case kSpare:
            return bank_->m_pool.SpareFromTop(index_);
          case kTagged:
            return tagged_->second.get();
          default:
            return bank_->m_untaggedItems[index_].get();
        }
      }
      iterator& operator++() {
        if (part_ == kTagged) {
          ++tagged_;
        } else {
          ++index_;
        }
        Settle();
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) {
        return a.part_ == b.part_ && a.index_ == b.index_ && (a.part_ != kTagged || a.tagged_ == b.tagged_);
      }

     private:
      // Moves past the end of the current part into the next non-empty one;
      // the untagged list is read by index at every step.
      void Settle() {
        for (;;) {
          if (part_ == kSpare && index_ >= static_cast<std::size_t>(bank_->m_pool.SpareCount())) {
            part_ = kTagged;
            index_ = 0;
            tagged_ = bank_->m_taggedItems.begin();
            continue;
          }
          if (part_ == kTagged && tagged_ == bank_->m_taggedItems.end()) {
            part_ = kUntagged;
            index_ = 0;
            continue;
          }
          if (part_ == kUntagged && index_ >= bank_->m_untaggedItems.size()) {
            part_ = kEnd;
            index_ = 0;
          }
          return;
        }
      }

      const ObjectBank* bank_ = nullptr;
      int part_ = kEnd;
      std::size_t index_ = 0;
      typename TaggedMap::const_iterator tagged_{};
    };

    Walk(const ObjectBank* bank, int first) : bank_(bank), first_(first) {}
    iterator begin() const { return iterator(bank_, first_); }
    iterator end() const { return iterator(); }

   private:
    const ObjectBank* bank_;
    int first_;
  };

  Walk UsedObjects() const { return Walk(this, kTagged); }
  Walk AllObjects() const { return Walk(this, kSpare); }
  typename Walk::iterator begin() const { return AllObjects().begin(); }
  typename Walk::iterator end() const { return AllObjects().end(); }

 private:
  static constexpr int kSpare = 0;
  static constexpr int kTagged = 1;
  static constexpr int kUntagged = 2;
  static constexpr int kEnd = 3;

  ObjectPool<Titem> m_pool;
  TaggedMap m_taggedItems;
  std::vector<std::unique_ptr<Titem>> m_untaggedItems;
};

// The bank of the game's named objects: keys are texts.
template <class Titem>
class ObjectBank<Titem, void> : public ObjectBank<std::string, Titem> {
 public:
  using Creator = typename ObjectBank<std::string, Titem>::Creator;
  explicit ObjectBank(Creator templateCreator) : ObjectBank<std::string, Titem>(std::move(templateCreator)) {}
};

}  // namespace VornTool::Collections
