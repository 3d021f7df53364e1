#pragma once
// AimLineSimpleAntagonize: the cast aim line. Instead of simulating the
// shot it casts the aim mirror's ball 0 in a straight line along the
// strike's linear impulse, from its position to the far side of the box
// that holds the table's cushions and pockets, with one swept test per
// mirror object; the earliest contact ends the cast (trace 0).
//
// At a ball contact the incoming direction splits into the part along the
// contact normal (the object ball's direction, share m1 = the cosine of the
// cut angle) and the part across it (the cue ball's deflection, share m2).
// Each becomes a straight two-point line of length MaxLength times
// PowerFactor2LengthFactor(share): trace 1 the cue ball's deflection from
// the contact point, trace 2 the object ball's line from its centre; both
// are marked faded out. At a pocket, trace 0 goes on to where a sphere of
// the ball's display radius meets the table (TableSphereCast).
//
// The plain line passes the share through unchanged (or through
// power2Length when one is given); the variants map it differently. A
// head-on contact has no part across the normal: the cue ball's line then
// has length 0 (two equal points), never a direction of 0/0. Every display
// point is finite: a line whose end would not be finite (a non-finite
// MaxLength) stays at its start.
//
// Every cast moves and stops ghosts of the aim mirror; the next query resets
// it. Casts come from the recycling can and go back within the call.
//
// Main thread only.

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/Vector3.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/FixRay.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/IBall.h"
#include "poolphysics/IPhysicsObject.h"
#include "simulator/aimlines/AimInfo.h"
#include "simulator/aimlines/AimLine.h"
#include "simulator/aimlines/BallCast.h"

namespace Orvane::PoolPhysics {
class MirrorPool;
}

namespace Orvane::PoolPhysics::AimLines {

class AimLineSimpleAntagonize : public AimLine {
 public:
  using Fix64 = FixedMath::Fix64;
  using FixRay = FixedMath::FixRay;
  using FixRegion3 = FixedMath::Region3::FixRegion3;
  using LengthFn = std::function<float(float)>;
  // True for an object the cast leaves out.
  using ExceptFn = std::function<bool(IPhysicsObject*)>;

  // A display vector split along a direction.
  struct Vec2Component {
    Engine::Vector3 source;
    Engine::Vector3 vec1;
    Engine::Vector3 vec2;
    float m1 = 0.0f;
    float m2 = 0.0f;

    Engine::Vector3 Source() const { return source; }
    Engine::Vector3 Vec1() const { return vec1; }
    Engine::Vector3 Vec2() const { return vec2; }
    float M1() const { return m1; }
    float M2() const { return m2; }
    Engine::Vector3 Comp1() const { return vec1 * m1; }
    Engine::Vector3 Comp2() const { return vec2 * m2; }

    // source split along the direction of dir: vec1 the unit direction, m1
    // = source . vec1, vec2 the unit direction of the rest, m2 its length.
    // A rest (or a direction) too short to normalise gives the zero vector
    // as its direction. Returns a copy.
    Vec2Component SourceToComponent(Engine::Vector3 sourceVector, Engine::Vector3 dir);
    // m1, m2 the lengths of the two vectors, vec1, vec2 their directions (a
    // zero vector keeps the zero direction); source stays. Returns a copy.
    Vec2Component ComponentToSource(Engine::Vector3 first, Engine::Vector3 second);
  };

  AimLineSimpleAntagonize();

  // Stored only; Update casts ball 0.
  int CueBallId() const { return cueBallId; }
  void SetCueBallId(int value) { cueBallId = value; }
  float MaxLength() const override { return maxLength; }
  void SetMaxLength(float value) override { maxLength = value; }
  AimType GenerateType() const override { return AimType::AntagonizedSimple; }
  // Runs Update, then returns the answer (null after Release).
  std::shared_ptr<AimInfo> GetAimInfo() override;
  // Drops the answer, the target and the length function; the line is not
  // used afterwards.
  void Release() override;
  void Update() override;

  // The simulator's aim mirror; null when the scene has no simulator. The
  // argument is not used.
  static MirrorPool* GetMirror(bool reset = false);

  const LengthFn& Power2Length() const { return power2Length; }
  void SetPower2Length(LengthFn value) { power2Length = std::move(value); }
  // power2Length(powerFactor) when set, else powerFactor.
  virtual float PowerFactor2LengthFactor(float powerFactor);

  // The earliest contact of the last cast.
  IPhysicsObject* Target() const { return target; }

  // Casts the ghost of mainId along direct to the far side of the box of
  // the mirror's cushions and pockets. False (and no cast) without a ghost
  // of that id or for a zero direction.
  bool TraceSingleBallDirect(int mainId, const Fix64Vec3& direct, std::unique_ptr<BallCast>& cast,
                             const ExceptFn& excepFn);
  // Casts main by the displacement against the mirror's objects (but main
  // and those excepFn rejects).
  bool TraceSingleBallDisplacement(IBall* main, MirrorPool* mirror, const Fix64Vec3& displacement,
                                   std::unique_ptr<BallCast>& cast, const ExceptFn& excepFn);
  // One swept test of main's whole displacement against each item, in
  // order; the earliest contact (the first item on equal times) wins. main
  // ends stopped at the end of the cast. False for a zero displacement (the
  // cast holds the start alone) or a null ball (no cast).
  bool TraceSingleBall(IBall* main, const Fix64Vec3& displacement, std::span<IPhysicsObject* const> items,
                       std::unique_ptr<BallCast>& cast);
  // One-contact lines into traces 2 and 3: a kiss of the first ball, and a
  // rebound from the first cushion. A null lengthFn counts as the identity.
  void DoSkill_Kiss1stBallAim(IBall* main, const Fix64Vec3& displ, const LengthFn& lengthFn,
                              const ExceptFn& excepFn);
  void DoSkill_Hit1stBallCushionAim(IBall* main, const Fix64Vec3& displ, const LengthFn& lengthFn,
                                    const ExceptFn& excepFn);

  // Slab clamp of the ray against the box in x and z (y ignored): t1 the
  // larger near, t2 the smaller far value. A zero direction component puts
  // no limit on its axis.
  static void RayClamp(FixRay& ray, const Fix64Vec3& min, const Fix64Vec3& max, Fix64& t1, Fix64& t2);
  // The hull of the items' bounds; false (and the zero box) for none.
  static bool GetRegions(std::span<IPhysicsObject* const> items, FixRegion3& bound);
  // Swaps the two when the first is greater.
  static void Sort(Fix64& a, Fix64& b);

 protected:
  std::shared_ptr<AimInfo> info;
  IPhysicsObject* target = nullptr;
  LengthFn power2Length;
  int cueBallId = 0;
  float maxLength = 1.0f;

 private:
  // The mirror's objects (ghosts in id order, cushions, pockets) but
  // `except` and those excepFn rejects, into `items`.
  static void CollectItems(MirrorPool& mirror, const IPhysicsObject* except, const ExceptFn& excepFn, bool balls,
                           bool pockets, std::vector<IPhysicsObject*>& items);
  float LengthOf(const LengthFn& lengthFn) const;

  std::vector<IPhysicsObject*> items;
};

}  // namespace Orvane::PoolPhysics::AimLines
