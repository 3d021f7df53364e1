/*
 * Checks two ways of recycling objects through free lists that are static for each type.
 * RecyclableClass is a base class whose instances release themselves and run hooks, while
 * RecycleCan stores unique pointers to types that know nothing of it and can fall back on a
 * creator. Both hand out the latest release first. As the lists outlast a test, the tests use
 * separate types and empty what they filled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collections/RecyclableClass.h"
#include "collections/RecycleCan.h"

namespace {

using VornTool::Collections::RecyclableClass;
using VornTool::Collections::RecycleCan;

// Each test uses its own record type, since the free lists are per type and
// live for the whole process.
template <int N>
struct Record : RecyclableClass<Record<N>> {
  // The counters belong to one instantiation, so Record<1> and Record<2> count separately.
  static inline int constructed = 0;
  static inline int gets = 0;
  static inline int releases = 0;
  std::string payload;
  Record() {
    ++constructed;
    // The base depends on the template parameter, so its members are found only through this.
    // Hooks are added once per construction and stay on the instance when it is reused.
    this->OnGet.Add(nullptr, [](Record&) { ++gets; });
    // The release hook clears what the record must not keep.
    this->OnRelease.Add(nullptr, [](Record& r) {
      ++releases;
      r.payload.clear();
    });
  }
};

TEST(RecyclableClassTest, ANeverReleasedTypeMakesNewInstances) {
  using R = Record<1>;
  R* a = R::GetNew();
  R* b = R::GetNew();
  EXPECT_NE(a, b);
  EXPECT_EQ(R::constructed, 2);
  EXPECT_EQ(R::gets, 2);  // a new instance runs OnGet after its constructor
  EXPECT_EQ(R::SpareCount(), 0);
  a->Release();
  b->Release();
  R::ClearCan();
}

TEST(RecyclableClassTest, ReuseIsLastInFirstOut) {
  using R = Record<2>;
  R* a = R::GetNew();
  R* b = R::GetNew();
  a->payload = "a";
  a->Release();
  b->Release();
  EXPECT_EQ(R::releases, 2);
  EXPECT_TRUE(a->payload.empty());  // cleared by the release hook
  EXPECT_EQ(R::SpareCount(), 2);
  EXPECT_EQ(R::GetNew(), b);
  EXPECT_EQ(R::GetNew(), a);
  EXPECT_EQ(R::constructed, 2);
  EXPECT_EQ(R::gets, 4);
  // Taking spares back runs only the get hook, so this count has not moved.
  EXPECT_EQ(R::releases, 2);
  a->Release();
  b->Release();
  R::ClearCan();
}

TEST(RecyclableClassTest, ASecondReleaseOfTheSameInstanceIsIgnored) {
  using R = Record<3>;
  R* a = R::GetNew();
  a->Release();
  // If this call stored the instance again, both GetNew calls below would return it.
  a->Release();
  EXPECT_EQ(R::releases, 1);
  EXPECT_EQ(R::SpareCount(), 1);
  R* first = R::GetNew();
  R* second = R::GetNew();
  EXPECT_EQ(first, a);
  EXPECT_NE(second, a);  // never handed to two callers
  first->Release();
  second->Release();
  R::ClearCan();
}

struct Base : RecyclableClass<Base> {};
struct Derived : Base {};

TEST(RecyclableClassTest, AnInstanceOfADerivedClassIsNotTaken) {
  // Being a local object of another type, d must not land on a list that hands out Base instances.
  Derived d;
  d.Release();
  EXPECT_EQ(Base::SpareCount(), 0);
}

TEST(RecyclableClassTest, ClearCanAndDeletingASpare) {
  using R = Record<4>;
  R::ClearCan();  // before the first release: nothing
  EXPECT_EQ(R::SpareCount(), 0);
  R* a = R::GetNew();
  R* b = R::GetNew();
  a->Release();
  b->Release();
  // The spare b was released last and would be next out, so an entry left behind would give the
  // next caller a dangling pointer.
  delete b;  // a spare that is destroyed leaves the free list
  EXPECT_EQ(R::SpareCount(), 1);
  EXPECT_EQ(R::GetNew(), a);
  a->Release();
  R::ClearCan();
  EXPECT_EQ(R::SpareCount(), 0);
  R* c = R::GetNew();
  // The cleared list has no spare to offer, so c is the third construction after a and b.
  EXPECT_EQ(R::constructed, 3);
  c->Release();
  R::ClearCan();
}

// These small types keep the can tests apart, since items and creator are shared by all users of
// one type.
struct Linker {
  std::vector<int> ids;
};
struct Cast {
  int target = 0;
};
struct Spare {
  int id = 0;
};

TEST(RecycleCanTest, CountAndRelease) {
  using Can = RecycleCan<Linker>;
  EXPECT_EQ(Can::Count(), 0);  // before the first release
  Can::ClearCan();             // does nothing
  EXPECT_EQ(Can::Count(), 0);

  Can::Release(nullptr);
  EXPECT_EQ(Can::Count(), 0);

  auto item = std::make_unique<Linker>();
  Linker* raw = item.get();
  Can::Release(std::move(item));
  Can::Release(std::move(item));  // the same item again: the handle is empty now
  EXPECT_EQ(Can::Count(), 1);
  EXPECT_EQ(Can::GetNew().get(), raw);
  EXPECT_EQ(Can::Count(), 0);

  Can::Release(std::make_unique<Linker>());
  Can::Release(std::make_unique<Linker>());
  Can::ClearCan();
  EXPECT_EQ(Can::Count(), 0);
}

TEST(RecycleCanTest, ReuseIsLastInFirstOut) {
  using Can = RecycleCan<Spare>;
  auto a = std::make_unique<Spare>();
  auto b = std::make_unique<Spare>();
  Spare* ra = a.get();
  Spare* rb = b.get();
  Can::Release(std::move(a));
  Can::Release(std::move(b));
  EXPECT_EQ(Can::GetNew().get(), rb);
  EXPECT_EQ(Can::GetNew().get(), ra);
  Can::ClearCan();
}

TEST(RecycleCanTest, EmptyCanWithAndWithoutCreator) {
  using Can = RecycleCan<Cast>;
  struct Case {
    const char* name;
    int creator;  // 0 none, 1 makes a cast with target 7, 2 makes null
    bool taken;
    bool nonNull;
  };
  // TryGet reports success whenever a creator exists, even if that creator returns null. Its
  // result alone does not promise an object.
  const Case cases[] = {
      {"no creator", 0, false, false},
      {"a creator", 1, true, true},
      {"a creator that makes nothing", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The creator is static and would otherwise carry over from the previous case.
    Can::ClearCreator();
    if (c.creator == 1) Can::SetCreator([] { return std::make_unique<Cast>(Cast{7}); });
    if (c.creator == 2) Can::SetCreator([] { return std::unique_ptr<Cast>(); });
    EXPECT_EQ(Can::HasCreator(), c.creator != 0);
    std::unique_ptr<Cast> got = Can::GetNew();
    EXPECT_EQ(got != nullptr, c.nonNull);
    // Starts non-null, so the check below proves that TryGet stores null when it gets nothing.
    std::unique_ptr<Cast> tried = std::make_unique<Cast>();
    EXPECT_EQ(Can::TryGet(tried), c.taken);
    EXPECT_EQ(tried != nullptr, c.nonNull);
    if (c.nonNull) {
      EXPECT_EQ(tried->target, 7);
    }
  }
  // The can comes before the creator.
  Can::SetCreator([] { return std::make_unique<Cast>(Cast{7}); });
  // The value 3 marks the stored item and 7 a created one, so the two calls below show that the
  // creator runs only once the can is empty.
  Can::Release(std::make_unique<Cast>(Cast{3}));
  EXPECT_EQ(Can::GetNew()->target, 3);
  EXPECT_EQ(Can::GetNew()->target, 7);
  Can::ClearCreator();
}

TEST(RecycleCanTest, SetCreatorReplacesAndClearCreatorRemoves) {
  using Can = RecycleCan<std::vector<int>>;
  // The parentheses mean count and value, so this creator would give one element 1 and its
  // replacement gives two elements 2.
  Can::SetCreator([] { return std::make_unique<std::vector<int>>(1, 1); });
  Can::SetCreator([] { return std::make_unique<std::vector<int>>(2, 2); });
  EXPECT_EQ(*Can::GetNew(), (std::vector<int>{2, 2}));
  Can::ClearCreator();
  EXPECT_FALSE(Can::HasCreator());
  EXPECT_EQ(Can::GetNew(), nullptr);
}

}  // namespace
