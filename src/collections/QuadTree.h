#pragma once
// QuadTree<T>: a single-precision quadtree of objects (T derives from
// IQuadTreeObject; the tree keeps pointers and owns nothing). A node holds up
// to maxSize objects; one more splits it into four children of half its
// width and height (0 at (x + w, y), 1 at (x, y), 2 at (x, y + h), 3 at
// (x + w, y + h)) and hands every object to each child its rectangle
// overlaps. An object that straddles a split is stored, and retrieved, once
// per child it overlaps.
//
// A node keeps objects beyond its capacity instead of splitting when every
// one of them overlaps all four children (the split would copy them all into
// every child, again and again), or when it lies MaxDepth levels below the
// root. Without these two limits, objects that share a region, or an object
// edge that crosses the same small node at every level, would split the
// tree without end.
//
// The rectangle tests on node bounds are the engine rectangle's own point
// and overlap tests; objects are matched against a query area by rectOverlap
// (bounds included).

#include <algorithm>
#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "collections/IQuadTreeObject.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace VornTool::Grids {

template <class T>
  requires std::derived_from<T, IQuadTreeObject>
class QuadTree {
 public:
  // Receives one debug line: its two ends and its colour.
  using LineDrawer = std::function<void(Engine::Vector3 from, Engine::Vector3 to, Engine::Color color)>;

  static constexpr int MaxDepth = 8;

  QuadTree(int maxSize, Engine::Rect bounds) : QuadTree(maxSize, bounds, 0) {}

  void Insert(T* obj) {
    if (cells[0] != nullptr) {
      for (int i : GetCellsToInsertObject(obj->GetRect())) cells[static_cast<std::size_t>(i)]->Insert(obj);
      return;
    }
    m_storedObjects.push_back(obj);
    if (static_cast<int>(m_storedObjects.size()) <= m_maxObjectCount || depth_ >= MaxDepth) return;
    const float w = m_bounds.width / 2.0f;
    const float h = m_bounds.height / 2.0f;
    const float x = m_bounds.x;
    const float y = m_bounds.y;
    const std::array<Engine::Rect, 4> quarters{Engine::Rect(x + w, y, w, h), Engine::Rect(x, y, w, h),
                                               Engine::Rect(x, y + h, w, h), Engine::Rect(x + w, y + h, w, h)};
    const bool splitHelps = std::any_of(m_storedObjects.begin(), m_storedObjects.end(), [&](const T* o) {
      const Engine::Rect r = o->GetRect();
      return std::any_of(quarters.begin(), quarters.end(), [&](const Engine::Rect& q) { return !q.Overlaps(r); });
    });
    if (!splitHelps) return;
    for (std::size_t i = 0; i < 4; ++i) cells[i].reset(new QuadTree(m_maxObjectCount, quarters[i], depth_ + 1));
    for (std::size_t i = m_storedObjects.size(); i-- > 0;) {
      T* stored = m_storedObjects[i];
      for (int c : GetCellsToInsertObject(stored->GetRect())) cells[static_cast<std::size_t>(c)]->Insert(stored);
      m_storedObjects.erase(m_storedObjects.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  void Remove(T* obj) {
    if (!ContainsLocation(obj->GetPosition())) return;
    auto it = std::find(m_storedObjects.begin(), m_storedObjects.end(), obj);
    if (it != m_storedObjects.end()) m_storedObjects.erase(it);
    if (cells[0] != nullptr) {
      for (auto& cell : cells) cell->Remove(obj);
    }
  }

  // Nothing at all when the bounds do not overlap the area; else this node's
  // objects whose rectangles overlap it, then the children's results in order.
  std::optional<std::vector<T*>> RetrieveObjectsInArea(const Engine::Rect& area) const {
    if (!Overlaps(area)) return std::nullopt;
    std::vector<T*> found;
    for (T* obj : m_storedObjects) {
      if (rectOverlap(obj->GetRect(), area)) found.push_back(obj);
    }
    if (cells[0] != nullptr) {
      for (const auto& cell : cells) {
        if (auto more = cell->RetrieveObjectsInArea(area)) found.insert(found.end(), more->begin(), more->end());
      }
    }
    return found;
  }

  void Clear() {
    m_storedObjects.clear();
    for (auto& cell : cells) {
      if (cell != nullptr) cell->Clear();
      cell.reset();
    }
  }

  bool ContainsLocation(Engine::Vector2 p) const { return m_bounds.Contains(p); }
  bool Overlaps(const Engine::Rect& rect) const { return m_bounds.Overlaps(rect); }

  // The first child whose bounds contain p, or -1 (also without children).
  int GetCellToInsertObject(Engine::Vector2 p) const {
    if (cells[0] == nullptr) return -1;
    for (int i = 0; i < 4; ++i) {
      if (cells[static_cast<std::size_t>(i)]->ContainsLocation(p)) return i;
    }
    return -1;
  }

  // The children whose bounds overlap rect, in order (none without children).
  std::vector<int> GetCellsToInsertObject(const Engine::Rect& rect) const {
    std::vector<int> found;
    if (cells[0] == nullptr) return found;
    for (int i = 0; i < 4; ++i) {
      if (cells[static_cast<std::size_t>(i)]->Overlaps(rect)) found.push_back(i);
    }
    return found;
  }

  static bool valueInRange(float value, float min, float max) { return value >= min && value <= max; }
  static bool rectOverlap(const Engine::Rect& a, const Engine::Rect& b) {
    const bool xOverlap = valueInRange(a.x, b.x, b.x + b.width) || valueInRange(b.x, a.x, a.x + a.width);
    const bool yOverlap = valueInRange(a.y, b.y, b.y + b.height) || valueInRange(b.y, a.y, a.y + a.height);
    return xOverlap && yOverlap;
  }

  // Draws the four edges of the bounds as yellow lines in the horizontal
  // plane (x, 0, y), then the children's. The engine's debug drawing offers
  // boxes only, so the caller hands in the line drawer.
  void DrawDebug(const LineDrawer& drawLine) const {
    if (!drawLine) return;
    const Engine::Color yellow(1.0f, 1.0f, 0.0f, 1.0f);
    const float x0 = m_bounds.x;
    const float y0 = m_bounds.y;
    const float x1 = m_bounds.x + m_bounds.width;
    const float y1 = m_bounds.y + m_bounds.height;
    drawLine(Engine::Vector3(x0, 0.0f, y0), Engine::Vector3(x1, 0.0f, y0), yellow);
    drawLine(Engine::Vector3(x1, 0.0f, y0), Engine::Vector3(x1, 0.0f, y1), yellow);
    drawLine(Engine::Vector3(x1, 0.0f, y1), Engine::Vector3(x0, 0.0f, y1), yellow);
    drawLine(Engine::Vector3(x0, 0.0f, y1), Engine::Vector3(x0, 0.0f, y0), yellow);
    if (cells[0] != nullptr) {
      for (const auto& cell : cells) cell->DrawDebug(drawLine);
    }
  }

  const Engine::Rect& Bounds() const { return m_bounds; }
  const std::vector<T*>& StoredObjects() const { return m_storedObjects; }

 private:
  QuadTree(int maxSize, Engine::Rect bounds, int depth) : m_maxObjectCount(maxSize), m_bounds(bounds), depth_(depth) {
    m_storedObjects.reserve(static_cast<std::size_t>(std::max(maxSize, 0)));
  }

  int m_maxObjectCount;
  std::vector<T*> m_storedObjects;
  Engine::Rect m_bounds;
  int depth_;
  std::array<std::unique_ptr<QuadTree>, 4> cells;
};

}  // namespace VornTool::Grids
