/*
 * Notes the two balls of a contact in OnCollidingModifier, then disarms in
 * WaitForCollidingModifier and, in RandomAngle mode, pushes the engine's balls outward from the
 * rack's centre. The first hook has to run before the second, because the spread does nothing
 * without a target. No random generator is involved: the angles come from fixed-point arithmetic
 * on the seed and the ball ids, so the same settings and the same table state give the same break.
 */
#include "poolphysics/AngPowRandBreakModifier.h"

#include <cstddef>
#include <iterator>

#include "fixedmath/Fix64Mathf.h"

namespace Orvane::PoolPhysics::Modifiers {

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Mathf;
using FixedMath::Fix64Vec3;

// The positions of a list of balls, as a range for the mean.
class PositionRange {
 public:
  // Reads each position from its ball on dereference and returns it by value, so the mean needs no
  // second list of vectors.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Fix64Vec3;
    using difference_type = std::ptrdiff_t;
    using pointer = const Fix64Vec3*;
    using reference = Fix64Vec3;

    iterator() = default;
    explicit iterator(IBall* const* at) : at_(at) {}
    Fix64Vec3 operator*() const { return (*at_)->Position(); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator t = *this;
      ++at_;
      return t;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

   private:
    IBall* const* at_ = nullptr;
  };

  // Holds the list by reference and iterates over raw pointers into it, so the list must outlive
  // the range and must not grow while it is being read.
  explicit PositionRange(const std::vector<IBall*>& balls) : balls_(balls) {}
  iterator begin() const { return iterator(balls_.data()); }
  iterator end() const { return iterator(balls_.data() + balls_.size()); }

 private:
  const std::vector<IBall*>& balls_;
};

}  // namespace

AngPowRandBreakModifier::AngPowRandBreakModifier() = default;

AngPowRandBreakModifier::~AngPowRandBreakModifier() = default;

// Leaves cue, target and the working list alone: they point at balls of this modifier's own
// engine, and a contact there fills them afresh.
void AngPowRandBreakModifier::CloneFrom(const AngPowRandBreakModifier& another) {
  SetEnabled(another.Enabled());
  randomSeeds = another.randomSeeds;
  angRangDeg = another.angRangDeg;
  powRangPrec = another.powRangPrec;
  generateType = another.generateType;
  afterActions = another.afterActions;
}

std::unique_ptr<IPoolFakeBreaker> AngPowRandBreakModifier::CloneFakeBreak(PoolEngine* engine) {
  auto clone = std::make_unique<AngPowRandBreakModifier>();
  clone->Install(engine);
  clone->CloneFrom(*this);
  return clone;
}

bool AngPowRandBreakModifier::TryCloneFrom(IPoolFakeBreaker* source) {
  if (source == this) return true;
  const AngPowRandBreakModifier* another = dynamic_cast<const AngPowRandBreakModifier*>(source);
  if (another == nullptr) return false;
  CloneFrom(*another);
  return true;
}

void AngPowRandBreakModifier::OnCollidingModifier(IBall* main, IBall* vice, Fix64Vec3&) {
  if (!Enabled() || Engine() == nullptr) return;
  if (main != nullptr && main->IsAwake()) {
    cue = main;
    target = vice;
  } else {
    cue = vice;
    target = main;
  }
}

void AngPowRandBreakModifier::WaitForCollidingModifier(IBall*, IBall*, Fix64Vec3&) {
  PoolEngine* engine = Engine();
  if (!Enabled() || engine == nullptr) return;
  // Disarming comes before the spread and the callback, so a callback that enables the modifier
  // again leaves it armed for another contact.
  SetEnabled(false);
  if (generateType == PowerType::RandomAngle) RandomAnglePower();
  if (afterActions) afterActions(engine);
}

Fix64Vec3 AngPowRandBreakModifier::QuickYRotate(const Fix64Vec3& vec, Fix64 rad) {
  const Fix64 limit = Fix64(10) * DegToRad;
  // The short form lengthens the vector slightly: (1, 0, 0) turned by 5 degrees (0.0873 rad)
  // becomes (1, 0, 0.0873), of length about 1.004. RandomAnglePower normalises the result, so only
  // the direction counts there.
  if (-limit < rad && rad < limit) return Fix64Vec3(vec.x - rad * vec.z, Fix64::Zero, vec.z + rad * vec.x);
  const Fix64 cosine = Fix64::Cos(rad);
  const Fix64 sine = Fix64::Sin(rad);
  return Fix64Vec3(vec.x * cosine - vec.z * sine, Fix64::Zero, vec.z * cosine + vec.x * sine);
}

void AngPowRandBreakModifier::RandomAnglePower() {
  PoolEngine* engine = Engine();
  if (engine == nullptr || target == nullptr) return;

  const Fix64 seed(static_cast<int>(randomSeeds));
  const Fix64 range = angRangDeg * DegToRad;
  const Fix64 a = Fix64::Abs(seed);
  const Fix64 b = Fix64::Cos(seed) + Fix64::One;

  // The cue ball is left out because it would pull the mean away from the rack and towards itself.
  balls.clear();
  for (IBall* ball : engine->Balls()) {
    if (ball != cue) balls.push_back(ball);
  }
  const Fix64Vec3 centre = Fix64Mathf::Mean(PositionRange(balls));

  // The push is worked out once, before the loop, because the loop also changes the target's
  // impulse; reading it inside would give later balls a different strength.
  const Fix64Vec3 impulse = target->LinearImpulse();
  const Fix64Vec3 u = (target->Position() - centre).Normalize();
  const Fix64 d = Fix64::Abs(impulse.Dot(u));
  const Fix64 push = Fix64(0.5f) * d;

  for (IBall* ball : engine->Balls()) {
    const Fix64 id(ball->BallID());
    // For seed 3 and a range of 5 degrees, a = 3 and b is about 0.01. Ball 1 gives 3.01 mod 2 - 1
    // = 0.01, about 0.05 degrees; ball 2 gives 6.01 mod 2 - 1 = -0.99, about -4.95 degrees.
    const Fix64 angle = (Fix64::FastMod(b + a * id, Fix64::TWO) - Fix64::One) * range;
    const Fix64Vec3 dir = QuickYRotate(ball->Position() - centre, angle).Normalize();
    ball->Wake();
    ball->SetLinearImpulse(ball->LinearImpulse() + push * dir);
  }
}

}  // namespace Orvane::PoolPhysics::Modifiers
