/*
 * Snaps directions through a table that covers only the positive octant. GetMagneticDirection
 * normalises the vector, looks up its absolute components with IndexOfNearest and puts the signs
 * back. The lookup uses binary searches to narrow the table to at most four neighbours, then
 * compares dot products. A derived class fills the table in Build, so SetRightAngleSplitStep has
 * to run before the first lookup.
 */
#include "fixedmath/MagneticAngle.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "fixedmath/Exceptions.h"

namespace FixedMath {

namespace {
std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
}  // namespace

Fix64Vec3 MagneticAngle::operator[](int32_t index) const {
  if (index < 0 || index >= Count()) throw Orvane::IndexOutOfRangeException();
  return vectors[At(index)];
}

int32_t MagneticAngle::Count() const { return static_cast<int32_t>(vectors.size()); }

int32_t MagneticAngle::RightAngleSplitStep() const { return rass; }

void MagneticAngle::SetRightAngleSplitStep(int32_t value) {
  rass = ClampStep(value);
  // Build is pure virtual here, so a derived constructor may call this setter but this class's own
  // constructor may not.
  Build();
}

int32_t MagneticAngle::ClampStep(int32_t value) {
  if (value > MaxStep) return MaxStep;
  if (value < 3) return MinStep;
  return value;
}

// n must be at least 1. The two end values are assigned rather than computed, so they are exactly
// One and Zero; n = 3 gives about {1, 0.7071, 0}.
std::vector<Fix64> MagneticAngle::RightAngleSplit(int32_t n) {
  std::vector<Fix64> s(At(n), Fix64::Zero);
  const Fix64 last(n - 1);
  for (int32_t k = 1; k < n - 1; ++k) s[At(k)] = Fix64::Sin(Fix64::PiOver2 * Fix64(k) / last);
  s[At(n - 1)] = Fix64::One;
  std::reverse(s.begin(), s.end());
  return s;
}

// Bisects without reading the two end elements. With at least two elements the result is below
// last, so result + 1 is still in range. In {1, 0.7071, 0}, t = 0.8 moves hi to 1 and returns 0.
template <class Get>
int32_t MagneticAngle::SearchFalling(Get get, int32_t first, int32_t last, Fix64 t) {
  int32_t lo = first;
  int32_t hi = last;
  while (hi - lo >= 2) {
    const int32_t mid = (lo + hi) / 2;
    const Fix64 element = get(mid);
    if (element > t) {
      lo = mid;
    } else if (element == t) {
      return mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

int32_t MagneticAngle::IndexOfNearest(Fix64 x, Fix64 y, Fix64 z) const {
  const int32_t n = rass;
  const int32_t count = Count();
  const int32_t unitX = rowBegin[At(n - 1)];
  const int32_t unitY = count - 1;
  auto splitAt = [this](int32_t i) { return split[At(i)]; };
  auto xAt = [this](int32_t i) { return vectors[At(i)].x; };
  auto rowFirst = [this](int32_t row) { return rowBegin[At(row)]; };
  auto rowLast = [this](int32_t row) { return rowBegin[At(row + 1)] - 1; };

  int32_t candidates[4];
  int32_t numCandidates = 0;
  if (z == Fix64::Zero) {
    if (y == Fix64::Zero && x == Fix64::Zero) return -1;
    if (y == Fix64::Zero) return unitX;
    if (x == Fix64::Zero) return unitY;
    // The equator holds one direction for each split value, so a position in split is also an
    // offset from unitX.
    const int32_t a = SearchFalling(splitAt, 0, n - 1, x);
    candidates[numCandidates++] = unitX + a;
    candidates[numCandidates++] = unitX + a + 1;
  } else if (y == Fix64::Zero) {
    if (x == Fix64::Zero) return 0;
    const int32_t a = SearchFalling(splitAt, 0, n - 1, z);
    candidates[numCandidates++] = rowFirst(a);
    candidates[numCandidates++] = rowFirst(a + 1);
  } else if (x == Fix64::Zero) {
    const int32_t a = SearchFalling(splitAt, 0, n - 1, z);
    candidates[numCandidates++] = rowLast(a);
    candidates[numCandidates++] = rowLast(a + 1);
  } else {
    // a is at most n - 2, so row a + 1 exists. The direction's height lies between these two rows,
    // and each is then searched by x for the neighbours on either side.
    const int32_t a = SearchFalling(splitAt, 0, n - 1, z);
    const int32_t b = SearchFalling(xAt, rowFirst(a), rowLast(a), x);
    const int32_t c = SearchFalling(xAt, rowFirst(a + 1), rowLast(a + 1), x);
    candidates[numCandidates++] = b;
    // In a row of a single direction, b + 1 is the first entry of the next row, which is merely
    // one more candidate.
    candidates[numCandidates++] = b + 1;
    candidates[numCandidates++] = c;
    candidates[numCandidates++] = c + 1;
  }

  const Fix64Vec3 direction(x, y, z);
  int32_t best = -1;
  Fix64 bestDot;
  for (int32_t i = 0; i < numCandidates; ++i) {
    const int32_t index = candidates[i];
    if (index < 0 || index >= count) continue;
    // The stored directions are unit vectors up to rounding, so the largest dot product marks the
    // smallest angle. On a tie the earlier candidate stays.
    const Fix64 dot = vectors[At(index)].Dot(direction);
    if (best < 0 || dot > bestDot) {
      best = index;
      bestDot = dot;
    }
  }
  return best;
}

Fix64Vec3 MagneticAngle::GetMagneticDirection(Fix64Vec3 vec) const {
  const Fix64Vec3 v = vec.Normalize();
  if (v == Fix64Vec3::Zeros) return Fix64Vec3::Zeros;
  const int32_t index = IndexOfNearest(Fix64::Abs(v.x), Fix64::Abs(v.y), Fix64::Abs(v.z));
  if (index < 0) return Fix64Vec3::Zeros;
  const Fix64Vec3& d = vectors[At(index)];
  // (0, 0, -3) becomes (0, 0, -1), finds UnitZ at index 0 and returns (0, 0, -1).
  return Fix64Vec3(d.x * Fix64(Fix64::Sign(v.x)), d.y * Fix64(Fix64::Sign(v.y)), d.z * Fix64(Fix64::Sign(v.z)));
}

}  // namespace FixedMath
