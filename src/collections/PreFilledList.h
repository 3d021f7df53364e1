#pragma once
// PreFilledList<Titem>: a list whose storage beyond its count stays filled
// with ready-made spare items (made by GetDefault), so that adding can hand
// out an existing object instead of making one.
//
// Storage: none at first (Capacity 0); making room for more items gives 16
// slots and then doubles, each new slot filled by one call of GetDefault in
// ascending order.
//
// Removing without filling keeps the removed item as the spare of the freed
// last slot, so a later Add(false) hands out an object that is no longer in
// the list (never one that still is).

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fixedmath/Exceptions.h"

namespace VornTool::Collections {

template <class Titem>
class PreFilledList {
 public:
  using DefaultMaker = std::function<Titem()>;

  // A flag that the owner sets and reads; no operation consults it.
  bool IsReadOnly = false;

  PreFilledList() = default;
  explicit PreFilledList(int capacity) { SetCapacity(capacity); }
  // A null getDefault keeps the default maker (which makes Titem{}, null).
  PreFilledList(DefaultMaker getDefault, int capacity) {
    if (getDefault) GetDefault = std::move(getDefault);
    SetCapacity(capacity);
  }

  int Capacity() const { return static_cast<int>(m_data.size()); }
  // Below the count raises ArgumentOutOfRangeException; 0 drops the storage;
  // otherwise the storage becomes exactly `value` slots, keeping the first
  // old slots (spares included) and filling every further slot with a new
  // spare, in ascending order.
  void SetCapacity(int value) {
    if (value < m_count) throw Orvane::ArgumentOutOfRangeException("value");
    if (value == 0) {
      m_data.clear();
      m_data.shrink_to_fit();
      return;
    }
    std::vector<Titem> next;
    next.reserve(static_cast<std::size_t>(value));
    const std::size_t keep = std::min(m_data.size(), static_cast<std::size_t>(value));
    for (std::size_t i = 0; i < keep; ++i) next.push_back(std::move(m_data[i]));
    while (next.size() < static_cast<std::size_t>(value)) next.push_back(GetDefault());
    m_data.swap(next);
  }

  // Replaces the maker of spares; a null function is ignored.
  void SetDefault(DefaultMaker newDefault) {
    if (newDefault) GetDefault = std::move(newDefault);
  }
  // Spares become clones of templ (through its Clone()); null is ignored.
  template <class U>
    requires requires(const U& u) {
      { u.Clone() } -> std::convertible_to<Titem>;
    }
  void SetDefault(std::shared_ptr<U> templ) {
    if (templ != nullptr) GetDefault = [templ] { return static_cast<Titem>(templ->Clone()); };
  }

  // Stores the item in the next slot (its spare is dropped).
  void Add(Titem item) {
    MakeRoom(1);
    m_data[Slot(m_count)] = std::move(item);
    ++m_count;
  }

  // true: adds a new item from GetDefault and returns it; false: counts the
  // spare of the next slot in and returns it.
  Titem Add(bool fillByDefault)
    requires(!std::same_as<Titem, bool>)
  {
    if (fillByDefault) {
      Titem item = GetDefault();
      Add(item);
      return item;
    }
    MakeRoom(1);
    ++m_count;
    return m_data[Slot(m_count - 1)];
  }

  // 0 <= index <= Count, else ArgumentOutOfRangeException.
  void Insert(int index, Titem item) {
    if (index < 0 || index > m_count) throw Orvane::ArgumentOutOfRangeException("index");
    MakeRoom(1);
    for (int i = m_count; i > index; --i) m_data[Slot(i)] = std::move(m_data[Slot(i - 1)]);
    m_data[Slot(index)] = std::move(item);
    ++m_count;
  }

  // 0 <= index < Count, else ArgumentOutOfRangeException. With filling, the
  // freed last slot gets a new spare; without, the removed item becomes it.
  void RemoveAt(int index, bool fillByDefault = true) {
    if (index < 0 || index >= m_count) throw Orvane::ArgumentOutOfRangeException("index");
    Titem removed = std::move(m_data[Slot(index)]);
    for (int i = index; i < m_count - 1; ++i) m_data[Slot(i)] = std::move(m_data[Slot(i + 1)]);
    --m_count;
    m_data[Slot(m_count)] = fillByDefault ? GetDefault() : std::move(removed);
  }

  // Removes the first equal item; false without storage or without a match.
  bool Remove(const Titem& item, bool fillByDefault = true) {
    if (m_data.empty()) return false;
    const int index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index, fillByDefault);
    return true;
  }

  // Count 0. With filling every slot gets a new spare; without, the former
  // items stay in their slots as spares.
  void Clear(bool fillByDefault = true) {
    m_count = 0;
    if (fillByDefault) {
      for (Titem& slot : m_data) slot = GetDefault();
    }
  }

  // Items 0..Count-1; other indexes raise ArgumentOutOfRangeException.
  Titem& operator[](int index) { return m_data[Checked(index)]; }
  const Titem& operator[](int index) const { return m_data[Checked(index)]; }

  int Count() const { return m_count; }

  bool Contains(const Titem& item) const { return IndexOf(item) >= 0; }
  int IndexOf(const Titem& item) const {
    for (int i = 0; i < m_count; ++i) {
      if (m_data[Slot(i)] == item) return i;
    }
    return -1;
  }

  std::vector<Titem> ToArray() const { return std::vector<Titem>(begin(), end()); }

  // A negative arrayIndex raises ArgumentOutOfRangeException; an array
  // shorter than arrayIndex + Count raises ArgumentException ("For copying
  // data array length need equal or more than {0}, but there are only {1}").
  void CopyTo(std::span<Titem> array, int arrayIndex) const {
    if (arrayIndex < 0) throw Orvane::ArgumentOutOfRangeException("arrayIndex");
    const std::size_t needed = static_cast<std::size_t>(arrayIndex) + static_cast<std::size_t>(m_count);
    if (array.size() < needed) {
      throw Orvane::ArgumentException("For copying data array length need equal or more than " + std::to_string(needed) +
                                          ", but there are only " + std::to_string(array.size()),
                                      "array");
    }
    for (int i = 0; i < m_count; ++i) array[static_cast<std::size_t>(arrayIndex) + Slot(i)] = m_data[Slot(i)];
  }

  auto begin() { return m_data.begin(); }
  auto end() { return m_data.begin() + m_count; }
  auto begin() const { return m_data.begin(); }
  auto end() const { return m_data.begin() + m_count; }

  // Calls fn on the items from index 0 upward. A function that returns bool
  // stops the walk at its first false result.
  template <class F>
  void ForEach(F&& fn) {
    for (int i = 0; i < m_count; ++i) {
      if constexpr (std::is_same_v<std::invoke_result_t<F&, Titem&>, bool>) {
        if (!fn(m_data[Slot(i)])) return;
      } else {
        fn(m_data[Slot(i)]);
      }
    }
  }

  // The maker of spare items.
  DefaultMaker GetDefault = [] { return Titem{}; };

 private:
  static std::size_t Slot(int i) { return static_cast<std::size_t>(i); }
  std::size_t Checked(int index) const {
    if (index < 0 || index >= m_count) throw Orvane::ArgumentOutOfRangeException("index");
    return Slot(index);
  }

  void MakeRoom(int n) {
    if (m_data.empty() && m_count + n > 0) SetCapacity(16);
    while (Capacity() < m_count + n) SetCapacity(Capacity() * 2);
  }

  std::vector<Titem> m_data;
  int m_count = 0;
};

}  // namespace VornTool::Collections
