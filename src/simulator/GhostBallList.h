#pragma once
// GhostBallList: the ghosts that take part in a mirror of the table, kept in
// ascending ball id, at most one per id, with a direct index from ball id to
// position (indexes[id] is the ghost's position in the values, -1 for an id
// without a ghost).
//
// A ghost with id k is placed before the ghost of the first higher id that
// has one (the index is refreshed from there to the end), or appended when
// no higher id has one; an id beyond the index table grows the table to
// k + 1 entries. The list reports itself read-only, yet accepts Add and
// Remove; setting, inserting or removing at a position is refused.
//
// Main thread only. Once its storage has grown, adding and removing
// allocate nothing.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "simulator/GhostBall.h"
#include "simulator/IBallSet.h"

namespace Orvane::PoolPhysics {

class GhostBallList : public IBallSet<GhostBall> {
 public:
  using Predicate = std::function<bool(GhostBall*)>;
  using const_iterator = std::vector<GhostBall*>::const_iterator;

  // An empty index table.
  GhostBallList() = default;
  // An index table of `capacity` entries, all -1.
  explicit GhostBallList(int capacity);

  // The ghost of the id; null for a negative id, one beyond the index table
  // or one without a ghost.
  GhostBall* operator[](int key) const override;
  int Count() const override { return static_cast<int>(values.size()); }
  bool IsReadOnly() const { return true; }
  // The ghosts in ascending id.
  const std::vector<GhostBall*>& Values() const { return values; }
  const std::vector<int>& Indexes() const { return indexes; }

  // Nothing for null; a negative id raises ArgumentOutOfRangeException ("The
  // ID of GhostBall cannot be negative."), an id that has a ghost already
  // ArgumentException ("There's a ghost with the same key.").
  void Add(GhostBall* item);
  // As Add, but false for null or an id that has a ghost already.
  bool TryAdd(GhostBall* item);
  // False for null, an id without a ghost, or when another ghost is stored
  // under its id.
  bool Remove(GhostBall* item);
  bool RemoveByKey(int key);
  bool RemoveByKey(int key, GhostBall*& item);
  // Removes every ghost the predicate accepts; the count removed.
  int RemoveAll(const Predicate& match);
  void Clear();
  // Whether the item's id has a ghost (by id, not identity).
  bool Contains(const GhostBall* item) const;
  // The ghost's position in the values, or -1.
  int IndexOf(const GhostBall* item) const;

  // Copies the values into array from arrayIndex; ArgumentException when
  // the array is too short.
  void CopyTo(std::span<GhostBall*> array, int arrayIndex) const;
  // Adds every accepted ghost, in list order, to the collection; a
  // read-only collection raises ArgumentException ("Containers should be
  // able to add new element.").
  template <class C>
  void CopyTo(C& collection, const Predicate& match) const {
    if constexpr (requires { collection.IsReadOnly(); }) {
      if (collection.IsReadOnly()) throw Orvane::ArgumentException("Containers should be able to add new element.");
    }
    for (GhostBall* ghost : values) {
      if (match && !match(ghost)) continue;
      if constexpr (requires { collection.push_back(ghost); }) {
        collection.push_back(ghost);
      } else {
        collection.Add(ghost);
      }
    }
  }

  // The list-interface operations that are refused.
  [[noreturn]] void Set(int index, GhostBall* item);
  [[noreturn]] void Insert(int index, GhostBall* item);
  [[noreturn]] void RemoveAt(int index);

  const_iterator begin() const { return values.begin(); }
  const_iterator end() const { return values.end(); }

 private:
  void Place(GhostBall* item);
  // indexes[values[p].ballId] = p from start to the end.
  void QuickReindex(std::size_t start);
  // Removes the ghost of the id from the values; its old position.
  std::size_t RemoveBallBase(int key);
  bool HasGhost(int key) const;

  std::vector<int> indexes;
  std::vector<GhostBall*> values;
};

}  // namespace Orvane::PoolPhysics
