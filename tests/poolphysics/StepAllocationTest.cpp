// Once warm, a step of the pool engine allocates nothing: records come from
// their free lists, the grid's lists and the candidate set keep their
// storage. Every allocation of this test program is counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "BoxTable.h"

namespace {
std::atomic<long> g_allocations{0};
}

// The replacements pair malloc with free on purpose; g++ sees operator new
// inlined next to free and would warn about a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(StepAllocationTest, AWarmStepAllocatesNothing) {
  PoolTest::BoxTable table;
  int contacts = 0;
  for (int i = 0; i < 400; ++i) table.engine.PushOneFrame();
  const long before = g_allocations.load();
  EXPECT_GT(before, 0);  // the counter sees the warm-up
  for (int i = 0; i < 400; ++i) {
    table.engine.PushOneFrame();
    contacts += static_cast<int>(table.engine.Collisions().size());
  }
  const long after = g_allocations.load();
  EXPECT_EQ(after - before, 0);
  EXPECT_GT(contacts, 0);
}

}  // namespace
