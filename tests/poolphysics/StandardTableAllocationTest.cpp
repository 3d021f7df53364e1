// Once warm, a step of a pool engine on the standard table, with its real
// ball, cushion and pocket bodies, allocates nothing: the friction steps,
// the pair tests (swept spheres, cushion edges, pocket circles) and the
// summaries work in place. Every allocation of this test program is counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "poolphysics/StandardTableFixture.h"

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

using namespace PoolTest;

class StandardTableSteps : public StandardTable {
 protected:
  // The cue ball from its place towards the head rail; without a collision
  // response it runs through the rail, so the run meets cushion contacts.
  int Shot(PoolEngine& engine) {
    Ball* cue = BallWithId(0);
    cue->Reset();
    cue->SetPosition(F3(0, 0, -9));
    table_.striker->Strike(6.0f, Engine::Vector3(-1, 0, -3), 0.0f, Engine::Vector2(0.0f, 0.0f));
    int contacts = 0;
    for (int i = 0; i < 400; ++i) {
      engine.PushOneFrame();
      contacts += static_cast<int>(engine.Collisions().size());
    }
    return contacts;
  }
};

TEST_F(StandardTableSteps, AWarmStepAllocatesNothing) {
  PoolEngine& engine = TableEngine();
  const int warm = Shot(engine);
  const long before = g_allocations.load();
  const int contacts = Shot(engine);
  const long after = g_allocations.load();
  EXPECT_EQ(after - before, 0);
  EXPECT_GT(contacts, 0);
  EXPECT_EQ(contacts, warm);
}

}  // namespace
