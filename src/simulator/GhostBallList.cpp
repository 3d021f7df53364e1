/*
 * Keeps ghosts sorted by ball id in one vector and maps each id to its position through a second.
 * Lookups go through the map, while inserting and removing shift the vector and then renumber the
 * map. The renumbering uses the ids the ghosts report at that moment, so a ghost's id must not
 * change while it is listed.
 */
#include "simulator/GhostBallList.h"

#include <algorithm>

namespace Orvane::PoolPhysics {

GhostBallList::GhostBallList(int capacity) {
  // A capacity of 16 prepares ids 0 to 15; zero or a negative capacity leaves the table empty, to
  // be grown by Place.
  const std::size_t n = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
  indexes.assign(n, -1);
  values.reserve(n);
}

bool GhostBallList::HasGhost(int key) const {
  return key >= 0 && static_cast<std::size_t>(key) < indexes.size() && indexes[static_cast<std::size_t>(key)] != -1;
}

GhostBall* GhostBallList::operator[](int key) const {
  if (!HasGhost(key)) return nullptr;
  return values[static_cast<std::size_t>(indexes[static_cast<std::size_t>(key)])];
}

void GhostBallList::Add(GhostBall* item) {
  if (item == nullptr) return;
  const int key = item->BallID();
  if (key < 0) throw Orvane::ArgumentOutOfRangeException("item", "The ID of GhostBall cannot be negative.");
  if (HasGhost(key)) throw Orvane::ArgumentException("There's a ghost with the same key.", "item");
  Place(item);
}

bool GhostBallList::TryAdd(GhostBall* item) {
  if (item == nullptr) return false;
  const int key = item->BallID();
  if (key < 0) throw Orvane::ArgumentOutOfRangeException("item", "The ID of GhostBall cannot be negative.");
  if (HasGhost(key)) return false;
  Place(item);
  return true;
}

void GhostBallList::Place(GhostBall* item) {
  const int key = item->BallID();
  const std::size_t k = static_cast<std::size_t>(key);
  // Stored ids are below the table's size, so an id past its end is the highest and can be
  // appended without a search.
  if (k >= indexes.size()) {
    indexes.resize(k + 1, -1);
    indexes[k] = static_cast<int>(values.size());
    values.push_back(item);
    return;
  }
  for (std::size_t higher = k + 1; higher < indexes.size(); ++higher) {
    const int at = indexes[higher];
    if (at == -1) continue;
    // With ids 2 and 5 at positions 0 and 1, adding 3 finds 5 at 1, inserts there and renumbers
    // from 1: 3 gets position 1 and 5 gets position 2.
    values.insert(values.begin() + at, item);
    QuickReindex(static_cast<std::size_t>(at));
    return;
  }
  indexes[k] = static_cast<int>(values.size());
  values.push_back(item);
}

void GhostBallList::QuickReindex(std::size_t start) {
  for (std::size_t p = start; p < values.size(); ++p) {
    indexes[static_cast<std::size_t>(values[p]->BallID())] = static_cast<int>(p);
  }
}

std::size_t GhostBallList::RemoveBallBase(int key) {
  // The caller must have checked HasGhost, since -1 is no position to erase. Entries behind the
  // gap keep outdated positions until QuickReindex runs from the returned one.
  const std::size_t k = static_cast<std::size_t>(key);
  const std::size_t at = static_cast<std::size_t>(indexes[k]);
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
  indexes[k] = -1;
  return at;
}

bool GhostBallList::Remove(GhostBall* item) {
  if (item == nullptr) return false;
  const int key = item->BallID();
  if (!HasGhost(key) || (*this)[key] != item) return false;
  QuickReindex(RemoveBallBase(key));
  return true;
}

bool GhostBallList::RemoveByKey(int key) {
  GhostBall* removed = nullptr;
  return RemoveByKey(key, removed);
}

bool GhostBallList::RemoveByKey(int key, GhostBall*& item) {
  item = nullptr;
  if (!HasGhost(key)) return false;
  item = (*this)[key];
  QuickReindex(RemoveBallBase(key));
  return true;
}

int GhostBallList::RemoveAll(const Predicate& match) {
  if (!match) return 0;
  int removed = 0;
  std::size_t write = 0;
  // Kept ghosts slide forward over removed ones, which preserves their order. Positions are stale
  // until the final QuickReindex, so the predicate must not use or change this list.
  for (std::size_t read = 0; read < values.size(); ++read) {
    GhostBall* ghost = values[read];
    if (match(ghost)) {
      indexes[static_cast<std::size_t>(ghost->BallID())] = -1;
      ++removed;
    } else {
      values[write++] = ghost;
    }
  }
  values.resize(write);
  QuickReindex(0);
  return removed;
}

void GhostBallList::Clear() {
  std::fill(indexes.begin(), indexes.end(), -1);
  values.clear();
}

bool GhostBallList::Contains(const GhostBall* item) const { return item != nullptr && HasGhost(item->BallID()); }

int GhostBallList::IndexOf(const GhostBall* item) const {
  const auto found = std::find(values.begin(), values.end(), item);
  return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

void GhostBallList::CopyTo(std::span<GhostBall*> array, int arrayIndex) const {
  if (arrayIndex < 0) throw Orvane::ArgumentOutOfRangeException("arrayIndex");
  // Room is checked before copying, so a refused call leaves the array untouched.
  if (static_cast<std::size_t>(arrayIndex) + values.size() > array.size()) {
    throw Orvane::ArgumentException("Destination array was not long enough.", "array");
  }
  std::copy(values.begin(), values.end(), array.begin() + arrayIndex);
}

// Positions follow from ball ids, so writing at a chosen position would break the order and the
// index.
void GhostBallList::Set(int, GhostBall*) { throw Orvane::ArgumentException("Cannot set value directly."); }
void GhostBallList::Insert(int, GhostBall*) { throw Orvane::ArgumentException("Cannot insert items directly"); }
void GhostBallList::RemoveAt(int) { throw Orvane::ArgumentException("Cannot remove items directly"); }

}  // namespace Orvane::PoolPhysics
