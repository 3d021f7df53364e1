// Taking and releasing recycled objects in a loop, as the physics step does
// every fixed step. After a warm-up that lets the free lists grow to the
// size the loop needs, the loop must not allocate at all: every operator new
// of this binary is counted, the count made during the timed loop is
// reported as the "allocations" counter, and a non-zero count fails the
// benchmark.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "collections/InsertionOrderedSet.h"
#include "collections/ObjectBank.h"
#include "collections/RecyclableClass.h"
#include "collections/RecycleCan.h"

namespace {

// Allocations are counted only while `g_counting` is set (single-threaded).
bool g_counting = false;
int64_t g_allocations = 0;

void* Allocate(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (size == 0) size = 1;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (g_counting) ++g_allocations;
  const std::size_t a = static_cast<std::size_t>(align);
  void* p = nullptr;
  if (posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using VornTool::Collections::InsertionOrderedSet;
using VornTool::Collections::ObjectBank;
using VornTool::Collections::RecyclableClass;
using VornTool::Collections::RecycleCan;

// A per-step contact record with a release hook that clears it, like the
// step engine's records.
struct Contact : RecyclableClass<Contact> {
  Contact* other = nullptr;
  int64_t timeFactor = 0;
  Contact() {
    OnRelease.Add(nullptr, [](Contact& c) {
      c.other = nullptr;
      c.timeFactor = 0;
    });
  }
};

// Runs `step` once per iteration after `warmUp` untimed runs, counting the
// allocations of the timed runs.
template <class Step>
void RunWithoutAllocations(benchmark::State& state, Step step, int warmUp = 3) {
  for (int i = 0; i < warmUp; ++i) step();
  g_allocations = 0;
  for (auto _ : state) {
    g_counting = true;
    step();
    g_counting = false;
  }
  g_counting = false;
  state.counters["allocations"] = static_cast<double>(g_allocations);
  if (g_allocations != 0) state.SkipWithError("recycling allocated on the heap after warm-up");
}

// 32 contacts taken and released per step (a full rack's worth).
void BM_RecyclableClassTakeRelease(benchmark::State& state) {
  const auto perStep = static_cast<std::size_t>(state.range(0));
  std::vector<Contact*> taken;
  taken.reserve(perStep);
  RunWithoutAllocations(state, [&] {
    for (std::size_t i = 0; i < perStep; ++i) {
      Contact* c = Contact::GetNew();
      c->timeFactor = static_cast<int64_t>(i);
      taken.push_back(c);
    }
    benchmark::DoNotOptimize(taken.data());
    for (Contact* c : taken) c->Release();
    taken.clear();
  });
}
BENCHMARK(BM_RecyclableClassTakeRelease)->Arg(32)->Arg(256);

// Id lists from the recycle can, filled, emptied and given back, as the
// broad phase re-links its items every step.
void BM_RecycleCanTakeRelease(benchmark::State& state) {
  using Can = RecycleCan<std::vector<int>>;
  if (!Can::HasCreator()) Can::SetCreator([] { return std::make_unique<std::vector<int>>(); });
  const auto perStep = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<std::vector<int>>> taken;
  taken.reserve(perStep);
  RunWithoutAllocations(state, [&] {
    for (std::size_t i = 0; i < perStep; ++i) {
      std::unique_ptr<std::vector<int>> ids = Can::GetNew();
      for (int cell = 0; cell < 4; ++cell) ids->push_back(cell);
      taken.push_back(std::move(ids));
    }
    benchmark::DoNotOptimize(taken.data());
    for (auto& ids : taken) {
      ids->clear();
      Can::Release(std::move(ids));
    }
    taken.clear();
  });
}
BENCHMARK(BM_RecycleCanTakeRelease)->Arg(32)->Arg(256);

// Mirror-like objects taken from and given back to a bank, by key and
// untagged.
void BM_ObjectBankTakeRelease(benchmark::State& state) {
  struct Mirror {
    int64_t frames = 0;
  };
  ObjectBank<int, Mirror> bank([] { return std::make_unique<Mirror>(); });
  RunWithoutAllocations(state, [&] {
    Mirror* a = bank.Get(1);
    Mirror* b = bank.Get(2);
    Mirror* c = bank.Get();
    a->frames += b->frames + c->frames;
    benchmark::DoNotOptimize(a);
    bank.Release(c);
    bank.ReleaseByKey(2);
    bank.ReleaseByKey(1);
  });
}
BENCHMARK(BM_ObjectBankTakeRelease);

// The step engine's scratch candidate set: cleared and refilled each step.
void BM_InsertionOrderedSetRefill(benchmark::State& state) {
  std::vector<Contact> items(static_cast<std::size_t>(state.range(0)));
  InsertionOrderedSet<const Contact*> set;
  RunWithoutAllocations(state, [&] {
    set.Clear();
    for (const Contact& c : items) set.Add(&c);
    for (const Contact& c : items) set.Add(&c);  // repeats are ignored
    benchmark::DoNotOptimize(set.Count());
  });
}
BENCHMARK(BM_InsertionOrderedSetRefill)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
