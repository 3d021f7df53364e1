#include "simulator/aimlines/AimLineAdvance.h"

#include "collections/InSceneSingleton.h"
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"
#include "simulator/GhostBall.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::PoolPhysics::AimLines {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

}  // namespace

AimLineAdvance::ItemId AimLineAdvance::ItemId::Of(const IPhysicsObject* item) {
  if (item == nullptr) throw Orvane::ArgumentNullException("item");
  int32_t type = DEFAULT;
  if (ItemAs<IBall>(item) != nullptr) {
    type = BALL;
  } else if (ItemAs<ICushion>(item) != nullptr) {
    type = CUSHION;
  } else if (ItemAs<IPocket>(item) != nullptr) {
    type = POCKET;
  }
  return ItemId(type, item->ColliIndex());
}

const AimLineAdvance::SegmentList* AimLineAdvance::Segments(int line) const {
  // A line outside the working arrays, negative ones included, makes at() throw std::out_of_range.
  const auto& list = traces.at(At(line));
  return list ? &*list : nullptr;
}

void AimLineAdvance::Reset() {
  const int n = static_cast<int>(settingEnables.size());
  const auto tooShort = [n](std::size_t size) { return static_cast<int>(size) < n; };
  // Checked before the first write, so a short list leaves the previous state whole.
  if (tooShort(settingDynamics.size()) || tooShort(settingLengths.size()) || tooShort(settingBeforeFade.size()) ||
      tooShort(settingFadeCount.size()) || tooShort(settingColliOnFading.size())) {
    throw Orvane::ArgumentOutOfRangeException("index");
  }
  // The size of enables stands for all nine working arrays, which must be resized together.
  if (static_cast<int>(enables.size()) < n) {
    const std::size_t size = At(n);
    enables.resize(size);
    dynamics.resize(size);
    lengths.resize(size);
    beforeFades.resize(size);
    fadeCount.resize(size);
    fadingCollis.resize(size);
    traces.resize(size);
    begins.resize(size);
    complete.resize(size);
  }
  count = n;
  for (int i = 0; i < n; ++i) {
    const std::size_t k = At(i);
    enables[k] = settingEnables[k];
    dynamics[k] = settingDynamics[k];
    lengths[k] = settingLengths[k];
    beforeFades[k] = settingBeforeFade[k];
    fadeCount[k] = settingFadeCount[k];
    fadingCollis[k] = settingColliOnFading[k];
    // An existing list is emptied even for a disabled line, so no old segments remain.
    if (traces[k]) {
      traces[k]->clear();
    } else if (enables[k]) {
      traces[k].emplace();
    }
    begins[k] = ItemData{};
    complete[k] = false;
  }
}

bool AimLineAdvance::TraceAndMoveNext(int) { return false; }

void AimLineAdvance::Update() {
  if (InSceneSingleton<PhysicsSimulator>::IsNull()) return;
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  if (simulator == nullptr) return;
  MirrorPool* mirror = simulator->AimPool();
  if (mirror == nullptr) return;
  mirror->ResetPool();
  Reset();

  GhostBall* start = mirror->GhostOf(cueBallId);
  // Returning here leaves the previous answer in place, since it is cleared only further down.
  if (count < 2 || start == nullptr) return;
  begins[1] = ItemData{ItemId::Of(start), Fix64Vec3::Zeros, linearImpulse, angularImpulse};

  // The walk: mark line i, then halve i while it is odd; at 0 it ends,
  // otherwise it goes on at i + 1. From line 1 it ends at once.
  int i = 1;
  while (true) {
    if (i < count && enables[At(i)]) complete[At(i)] = true;
    while (i % 2 == 1) i /= 2;
    if (i == 0) break;
    i = i + 1;
  }

  info.ClearAllTrace();
  CopyTraces();
}

void AimLineAdvance::CopyTraces() {
  for (int i = 0; i < count; ++i) {
    const std::size_t k = At(i);
    if (!complete[k]) continue;
    const SegmentList* segments = traces[k] ? &*traces[k] : nullptr;
    const int segmentCount = segments != nullptr ? static_cast<int>(segments->size()) : 0;
    const int solid = beforeFades[k];
    if (solid > 0) {
      TraceInfo& trace = info.GetTrace(i);
      trace.SetActive(true);
      trace.SetFadedOut(false);
      for (int s = 0; s < solid && s < segmentCount; ++s) trace.AddRange((*segments)[At(s)]);
    }
    if (fadeCount[k] > 0) {
      TraceInfo& trace = info.GetTrace(i + count);
      trace.SetActive(true);
      trace.SetFadedOut(true);
      // With solid 2, fade count 3 and four segments, 0 and 1 are solid, 2 and 3 faded. A negative
      // solid starts at 0 but still shortens the faded part: -1 and 3 give segments 0 and 1.
      const int64_t first = solid > 0 ? solid : 0;
      // Summed in 64 bits because two large 32-bit counts could overflow.
      const int64_t last = static_cast<int64_t>(solid) + fadeCount[k];
      for (int64_t s = first; s < last && s < segmentCount; ++s) trace.AddRange((*segments)[static_cast<std::size_t>(s)]);
    }
  }
}

}  // namespace Orvane::PoolPhysics::AimLines
