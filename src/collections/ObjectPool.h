#pragma once
// ObjectPool<Titem>: a stack of spare objects with a creator that makes a new
// object when the stack is empty, and two hooks run when an object is handed
// out (OnGet) and when it is given back (OnRelease).
//
// Objects travel as std::unique_ptr<Titem>: the pool owns its spares, Get
// hands one to the caller, Release takes it back. Enumeration yields the
// spare objects, most recently released first.

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "fixedmath/Exceptions.h"

namespace VornTool::Collections {

template <class Tkey, class Titem>
class ObjectBank;

template <class Titem>
class ObjectPool {
 public:
  using Creator = std::function<std::unique_ptr<Titem>()>;
  using Hook = std::function<void(Titem&)>;

  // Run on every object handed out and on every object given back; empty by
  // default.
  Hook OnGet;
  Hook OnRelease;

  // An empty creator raises ArgumentNullException ("Creater function cannot
  // be null.").
  explicit ObjectPool(Creator creatorFn) { SetCreator(std::move(creatorFn)); }

  void SetCreator(Creator creatorFn) {
    if (!creatorFn) throw Orvane::ArgumentNullException("creatorFn", "Creater function cannot be null.");
    m_creator = std::move(creatorFn);
  }

  // The most recently released spare, or a new object from the creator.
  std::unique_ptr<Titem> Get() {
    std::unique_ptr<Titem> item;
    if (!m_pool.empty()) {
      item = std::move(m_pool.back());
      m_pool.pop_back();
    } else {
      item = m_creator();
    }
    if (OnGet && item != nullptr) OnGet(*item);
    return item;
  }

  // False for a null item; otherwise runs OnRelease and keeps the item.
  bool Release(std::unique_ptr<Titem> item) {
    if (item == nullptr) return false;
    if (OnRelease) OnRelease(*item);
    m_pool.push_back(std::move(item));
    return true;
  }

  // Drops every spare object without callbacks.
  void Clear() { m_pool.clear(); }

  int SpareCount() const { return static_cast<int>(m_pool.size()); }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Titem*;
    using difference_type = std::ptrdiff_t;
    using reference = Titem*;
    using pointer = void;

    const_iterator() = default;
    const_iterator(const ObjectPool* pool, std::size_t fromTop) : pool_(pool), fromTop_(fromTop) {}
    Titem* operator*() const { return pool_->m_pool[pool_->m_pool.size() - 1 - fromTop_].get(); }
    const_iterator& operator++() {
      ++fromTop_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator t = *this;
      ++fromTop_;
      return t;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.fromTop_ == b.fromTop_; }

   private:
    const ObjectPool* pool_ = nullptr;
    std::size_t fromTop_ = 0;
  };

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, m_pool.size()); }

 private:
  template <class K, class I>
  friend class ObjectBank;

  // Gives back the object held by `slot`: OnRelease runs while the slot still
  // holds it, then the object moves onto the stack and the slot is empty.
  bool ReleaseFrom(std::unique_ptr<Titem>& slot) {
    if (slot == nullptr) return false;
    if (OnRelease) OnRelease(*slot);
    m_pool.push_back(std::move(slot));
    return true;
  }

  Titem* SpareFromTop(std::size_t i) const { return m_pool[m_pool.size() - 1 - i].get(); }

  std::vector<std::unique_ptr<Titem>> m_pool;
  Creator m_creator;
};

}  // namespace VornTool::Collections
