#include "simulator/aimlines/TableSphereCast.h"

#include <cmath>
#include <limits>

#include "collections/InSceneSingleton.h"
#include "fixedmath/Fix64Vec3.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::PoolPhysics::AimLines {

namespace {

struct P2 {
  double x = 0.0;
  double z = 0.0;
};

P2 Sub(P2 a, P2 b) { return {a.x - b.x, a.z - b.z}; }
double Dot(P2 a, P2 b) { return a.x * b.x + a.z * b.z; }
P2 Flat(const FixedMath::Fix64Vec3& v) { return {static_cast<double>(v.x), static_cast<double>(v.z)}; }

// Below this squared length a motion or a segment counts as none.
constexpr double kTiny = 1e-18;

// Squared distance from p to the segment a-b.
double SegmentDistanceSquared(P2 p, P2 a, P2 b) {
  const P2 ab = Sub(b, a);
  const P2 ap = Sub(p, a);
  const double len2 = Dot(ab, ab);
  double s = len2 > kTiny ? Dot(ap, ab) / len2 : 0.0;
  s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
  const P2 q{ap.x - ab.x * s, ap.z - ab.z * s};
  return Dot(q, q);
}

// The smaller non-negative root t of |o + w t - c|^2 = r^2 when o starts
// outside that circle; false when the path misses it.
bool EnterCircle(P2 o, P2 w, P2 c, double r, double& t) {
  const P2 oc = Sub(o, c);
  const double a = Dot(w, w);
  const double b = 2.0 * Dot(w, oc);
  const double k = Dot(oc, oc) - r * r;
  if (a <= kTiny || k < 0.0) return false;
  const double disc = b * b - 4.0 * a * k;
  if (disc < 0.0) return false;
  const double root = (-b - std::sqrt(disc)) / (2.0 * a);
  if (!(root >= 0.0) || !std::isfinite(root)) return false;
  t = root;
  return true;
}

// The earliest t >= 0 at which a circle of radius r moving from o by w per
// unit of t touches the segment a-b; the sphere must not overlap the
// segment at the start.
bool HitSegment(P2 o, P2 w, P2 a, P2 b, double r, double& t) {
  if (SegmentDistanceSquared(o, a, b) < r * r) return false;
  bool found = false;
  double best = std::numeric_limits<double>::infinity();
  const P2 ab = Sub(b, a);
  const double len2 = Dot(ab, ab);
  if (len2 > kTiny) {
    const double len = std::sqrt(len2);
    const P2 n{-ab.z / len, ab.x / len};
    const double s0 = Dot(Sub(o, a), n);
    const double sv = Dot(w, n);
    if (sv * sv > kTiny) {
      const double target = s0 >= 0.0 ? r : -r;
      const double tl = (target - s0) / sv;
      if (tl >= 0.0 && std::isfinite(tl)) {
        const P2 q{o.x + w.x * tl, o.z + w.z * tl};
        const double along = Dot(Sub(q, a), ab) / len2;
        if (along >= 0.0 && along <= 1.0) {
          best = tl;
          found = true;
        }
      }
    }
  }
  for (P2 end : {a, b}) {
    double te = 0.0;
    if (EnterCircle(o, w, end, r, te) && te < best) {
      best = te;
      found = true;
    }
  }
  if (found) t = best;
  return found;
}

// Where the centre leaves the circle of radius inner round c (the far wall
// of a cup); false when the path never crosses that circle ahead.
bool HitCup(P2 o, P2 w, P2 c, double inner, double& t) {
  const P2 oc = Sub(o, c);
  const double a = Dot(w, w);
  if (a <= kTiny) return false;
  const double b = 2.0 * Dot(w, oc);
  const double k = Dot(oc, oc) - inner * inner;
  const double disc = b * b - 4.0 * a * k;
  if (disc < 0.0) return false;
  const double root = (-b + std::sqrt(disc)) / (2.0 * a);
  if (!(root >= 0.0) || !std::isfinite(root)) return false;
  t = root;
  return true;
}

bool Finite(Engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool TableSphereCast::Cast(std::span<Cushion* const> cushions, std::span<Pocket* const> pockets,
                           Engine::Vector3 origin, Engine::Vector3 direction, float radius, Hit& hit) {
  hit = Hit{};
  if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius) || radius < 0.0f) return false;
  const Engine::Vector3 unit = direction.Normalized();
  const P2 o{origin.x, origin.z};
  const P2 w{unit.x, unit.z};
  if (Dot(w, w) <= kTiny) return false;
  const double r = radius;

  bool found = false;
  double best = std::numeric_limits<double>::infinity();
  IPhysicsObject* collider = nullptr;
  for (Cushion* cushion : cushions) {
    if (cushion == nullptr) continue;
    const auto points = cushion->FixedPoints();
    for (std::size_t i = 1; i < points.size(); ++i) {
      double t = 0.0;
      if (HitSegment(o, w, Flat(points[i - 1]), Flat(points[i]), r, t) && t < best) {
        best = t;
        collider = cushion;
        found = true;
      }
    }
  }
  for (Pocket* pocket : pockets) {
    if (pocket == nullptr) continue;
    const double inner = static_cast<double>(pocket->Radius()) - r;
    if (!(inner > 0.0)) continue;
    double t = 0.0;
    if (HitCup(o, w, Flat(pocket->Position()), inner, t) && t < best) {
      best = t;
      collider = pocket;
      found = true;
    }
  }
  if (!found) return false;
  const float distance = static_cast<float>(best);
  if (!std::isfinite(distance)) return false;
  hit.distance = distance;
  hit.collider = collider;
  return true;
}

bool TableSphereCast::CastOnTable(Engine::Vector3 origin, Engine::Vector3 direction, float radius, Hit& hit) {
  hit = Hit{};
  if (InSceneSingleton<PhysicsSimulator>::IsNull()) return false;
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  if (simulator == nullptr) return false;
  return Cast(simulator->GetCushions(), simulator->GetPockets(), origin, direction, radius, hit);
}

}  // namespace Orvane::PoolPhysics::AimLines
