/*
 * Checks a quad tree that stores plain pointers to objects and finds them by area. Inserting
 * beyond a node's capacity splits it into four cells and moves its objects down, and an object
 * that spans several cells is stored in each of them. A query can therefore return the same
 * pointer more than once. Further tests cover objects that no split can separate, the overlap
 * rules and the lines drawn for debugging.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collections/QuadTree.h"

namespace {

using Engine::Rect;
using Engine::Vector2;
using VornTool::Grids::IQuadTreeObject;
using VornTool::Grids::QuadTree;

struct Thing : IQuadTreeObject {
  Thing(const char* n, Rect r) : name(n), rect(r) {}
  Vector2 GetPosition() const override { return {rect.x, rect.y}; }
  Rect GetRect() const override { return rect; }
  std::string name;
  Rect rect;
};

std::string Names(const std::vector<Thing*>& things) {
  std::string out;
  for (const Thing* t : things) out += t->name + " ";
  return out;
}

TEST(QuadTreeTest, SplitsOnTheInsertBeyondItsCapacity) {
  QuadTree<Thing> tree(1, Rect(0, 0, 10, 10));
  Thing a("a", Rect(1, 1, 1, 1));        // cell 1 (lower left)
  Thing b("b", Rect(8, 8, 1, 1));        // cell 3
  Thing middle("m", Rect(4, 4, 2, 2));   // straddles the centre: all four cells
  tree.Insert(&a);
  EXPECT_EQ(tree.GetCellToInsertObject(Vector2(1, 1)), -1);  // no children yet
  // The second object exceeds the capacity of 1, so the root splits into four cells of 5 by 5.
  tree.Insert(&b);
  // Cells are numbered 0 lower right, 1 lower left, 2 upper left and 3 upper right.
  EXPECT_EQ(tree.GetCellToInsertObject(Vector2(1, 1)), 1);
  EXPECT_EQ(tree.GetCellToInsertObject(Vector2(7, 2)), 0);
  EXPECT_EQ(tree.GetCellToInsertObject(Vector2(2, 7)), 2);
  EXPECT_TRUE(tree.StoredObjects().empty());  // moved into the children
  tree.Insert(&middle);
  EXPECT_EQ(tree.GetCellsToInsertObject(middle.rect), (std::vector<int>{0, 1, 2, 3}));

  auto all = tree.RetrieveObjectsInArea(Rect(0, 0, 10, 10));
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(std::count(all->begin(), all->end(), &middle), 4);  // once per child
  auto corner = tree.RetrieveObjectsInArea(Rect(0, 0, 2, 2));
  ASSERT_TRUE(corner.has_value());
  EXPECT_EQ(Names(*corner), "a ");
  // An area outside the bounds gives no value at all, whereas an area inside a cleared tree gives
  // an empty vector, as checked further down.
  EXPECT_FALSE(tree.RetrieveObjectsInArea(Rect(20, 20, 1, 1)).has_value());

  tree.Remove(&b);
  auto afterRemove = tree.RetrieveObjectsInArea(Rect(5, 5, 5, 5));
  ASSERT_TRUE(afterRemove.has_value());
  EXPECT_EQ(std::count(afterRemove->begin(), afterRemove->end(), &b), 0);
  tree.Clear();
  auto empty = tree.RetrieveObjectsInArea(Rect(0, 0, 10, 10));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  // Clear also removes the children, so the root answers -1 as it did before its first split.
  EXPECT_EQ(tree.GetCellToInsertObject(Vector2(1, 1)), -1);
}

TEST(QuadTreeTest, ObjectsSharingARegionDoNotSplitTheTreeWithoutEnd) {
  QuadTree<Thing> tree(1, Rect(0, 0, 8, 8));
  Thing a("a", Rect(1, 1, 1, 1));
  Thing b("b", Rect(1, 1, 1, 1));
  Thing edge("e", Rect(1.0f / 3.0f, 0, 5, 5));  // an edge off every split line
  Thing cover("c", Rect(0, 0, 8, 8));
  for (Thing* t : {&a, &b, &edge, &cover}) tree.Insert(t);
  // This small area lies inside all four rectangles, so each object must be found.
  auto found = tree.RetrieveObjectsInArea(Rect(1.2f, 1.2f, 0.1f, 0.1f));
  ASSERT_TRUE(found.has_value());
  for (Thing* t : {&a, &b, &edge, &cover}) EXPECT_GE(std::count(found->begin(), found->end(), t), 1) << t->name;
  // Four objects may be returned repeatedly, but eight results at most shows that the splitting
  // stays bounded.
  EXPECT_LE(found->size(), 8u);
}

TEST(QuadTreeTest, OverlapRules) {
  using Tree = QuadTree<Thing>;
  struct Case {
    Rect a;
    Rect b;
    bool overlap;
  };
  const Case cases[] = {
      {Rect(0, 0, 2, 2), Rect(1, 1, 2, 2), true},
      {Rect(0, 0, 2, 2), Rect(2, 0, 1, 1), true},  // touching edges count
      {Rect(0, 0, 2, 2), Rect(3, 0, 1, 1), false},
      {Rect(0, 0, 2, 2), Rect(0, 2.5f, 1, 1), false},
      {Rect(1, 1, 1, 1), Rect(0, 0, 5, 5), true},  // inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tree::rectOverlap(c.a, c.b), c.overlap);
    // The result must not depend on the order. In the last case 1 lies within 0 to 5, but 0 does
    // not lie within 1 to 2, so checking one side only would miss it.
    EXPECT_EQ(Tree::rectOverlap(c.b, c.a), c.overlap);
  }
  EXPECT_TRUE(Tree::valueInRange(1, 1, 2));
  EXPECT_TRUE(Tree::valueInRange(2, 1, 2));
  EXPECT_FALSE(Tree::valueInRange(2.5f, 1, 2));
}

TEST(QuadTreeTest, DrawDebugDrawsTheBoundsThenTheChildren) {
  QuadTree<Thing> tree(1, Rect(0, 0, 4, 2));
  Thing a("a", Rect(0.5f, 0.25f, 0.5f, 0.5f));
  Thing b("b", Rect(3, 1.25f, 0.5f, 0.5f));
  tree.Insert(&a);
  tree.Insert(&b);  // one split, one object per child
  std::vector<Engine::Vector3> ends;
  tree.DrawDebug([&](Engine::Vector3 from, Engine::Vector3 to, Engine::Color color) {
    EXPECT_EQ(color, Engine::Color(1, 1, 0, 1));
    ends.push_back(from);
    ends.push_back(to);
  });
  // The root and its four children make five nodes, each with four lines of two ends: 40 points.
  ASSERT_EQ(ends.size(), 2u * 4 * 5);
  EXPECT_EQ(ends[0], Engine::Vector3(0, 0, 0));
  EXPECT_EQ(ends[1], Engine::Vector3(4, 0, 0));
  // The height of a rectangle runs along z, and y stays 0.
  EXPECT_EQ(ends[3], Engine::Vector3(4, 0, 2));
  EXPECT_EQ(ends[8], Engine::Vector3(2, 0, 0));  // first child: cell 0 at (x + w, y)
}

}  // namespace
