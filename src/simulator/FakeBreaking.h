#pragma once
// FakeBreaking: the table's scripted break spread. On the break the rack is
// not left to the contact physics alone: at the first ball-ball contact of
// its engine after it was armed (enabled), this modifier disarms itself and
// adds a computed impulse to every ball of the spread set, which opens the
// rack in a fixed pattern that depends only on the positions, the cue ball's
// speed and the ball ids. It runs after the contact's response, so the
// impulses add to those of the contact.
//
// The spread, for the contact (main, vice): the cue ball is vice when vice
// has id 0, else main; the hit ball is the other one. With P = |cue v| (the
// speed before this contact's impulses act), D = 1.3 and the targets
// A = (7.3, 0, 3.5), B = (7.3, 0, -3.5), every ball b of the set, in order, is
// woken and, unless it is the cue ball (id 0), gets
//   s = fromHit * 0.03 - toCentre * 0.09            (fromHit = b - hit ball,
//                                                    toCentre = centre - b)
//   s = (s + (b.RandomPowerFactor * 100) * 0) * P
//   s = s * ((id mod 3) * 0.75 + 0.5)                (0.5, 1.25 or 2)
//   s = s * (1 + |toCentre| - D)
// narrowed to (s.x * 0.3, 0, s.z * 1.3) when b lies more than 0.8 off the
// long axis (|z| > 0.8), RandomSeed mod 10 <= 6, and the direction -s/|s| is
// within 0.15 in x and in z of the direction from its target (A for z >= 0,
// else B) to the ball; these four tests run in single precision (differences
// compared in double with 0.15), all else in Fix64. Then AfterActions, when
// set, is called with the engine.
//
// The centre is the ball of id CenterBallId (8 on the table); a negative id
// means "no centre ball", and without a centre ball among the set the first
// contact only disarms the modifier.
//
// The set is Balls() when given, else the balls of the engine it is
// installed on. A mirror of the table copies the armed state and settings at
// each reset (TryCloneFrom, or CloneFakeBreak onto its engine), so a
// predicted break spreads its ghost rack as the main table would.
//
// Main thread only. The spread allocates nothing.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/BallBallFakeBreaker.h"
#include "poolphysics/IBall.h"
#include "poolphysics/IPoolFakeBreaker.h"
#include "poolphysics/PoolEngine.h"

namespace Orvane::PoolPhysics {

class FakeBreaking : public BallBallFakeBreaker {
 public:
  // The balls to spread; the span must stay valid until the spread is over.
  using BallsFn = std::function<std::span<IBall* const>()>;
  using AfterActionsFn = std::function<void(PoolEngine*)>;

  // The balls of the spread set, in order: those of Balls() when set, else
  // those of the installed engine, else none.
  class BallRange {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = IBall*;
      using difference_type = std::ptrdiff_t;
      using pointer = IBall* const*;
      using reference = IBall*;

      iterator() = default;
      IBall* operator*() const { return fromList_ ? *list_ : *engine_; }
      iterator& operator++() {
        if (fromList_) {
          ++list_;
        } else {
          ++engine_;
        }
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) {
        return a.fromList_ ? a.list_ == b.list_ : a.engine_ == b.engine_;
      }

     private:
      friend class BallRange;
      bool fromList_ = true;
      IBall* const* list_ = nullptr;
      PoolEngine::ContainerView<IBall>::iterator engine_;
    };

    // No balls.
    BallRange() : view_(nullptr) {}
    explicit BallRange(std::span<IBall* const> list) : fromList_(true), list_(list), view_(nullptr) {}
    explicit BallRange(PoolEngine::ContainerView<IBall> view) : fromList_(false), view_(view) {}

    iterator begin() const { return Make(true); }
    iterator end() const { return Make(false); }

   private:
    iterator Make(bool first) const {
      iterator it;
      it.fromList_ = fromList_;
      if (fromList_) {
        it.list_ = list_.data() + (first ? 0 : list_.size());
      } else {
        it.engine_ = first ? view_.begin() : view_.end();
      }
      return it;
    }
    bool fromList_ = true;
    std::span<IBall* const> list_;
    PoolEngine::ContainerView<IBall> view_;
  };

  // Armed (enabled), no centre ball (CenterBallId -1), on no engine.
  FakeBreaking();
  ~FakeBreaking() override;

  // Takes part only in the narrowing test of the spread (mod 10 <= 6).
  int RandomSeed() const { return randomSeed; }
  void SetRandomSeed(int value) { randomSeed = value; }
  int CenterBallId() const { return centerBallId; }
  void SetCenterBallId(int value) { centerBallId = value; }
  const BallsFn& Balls() const { return balls; }
  void SetBalls(BallsFn value) { balls = std::move(value); }
  const AfterActionsFn& AfterActions() const { return afterActions; }
  void SetAfterActions(AfterActionsFn value) { afterActions = std::move(value); }

  // False when CenterBallId is negative; else whether the ball has that id.
  bool IsCenterBall(const IBall* ball) const;
  // The first ball of the spread set that IsCenterBall, or null.
  IBall* GetCenterBall() const;
  BallRange GetBreakedBalls() const;

  // Copies the enabled flag, CenterBallId, Balls and AfterActions (not
  // RandomSeed).
  void CloneFrom(const FakeBreaking& another);

  // ---- IPoolFakeBreaker --------------------------------------------------------
  // A new FakeBreaking installed on the engine, then CloneFrom(this).
  std::unique_ptr<IPoolFakeBreaker> CloneFakeBreak(PoolEngine* engine) override;
  bool TryCloneFrom(IPoolFakeBreaker* source) override;

  // ---- hooks -------------------------------------------------------------------
  void OnCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;
  // The spread (see the file comment).
  void WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;

 private:
  int randomSeed = 0;
  int centerBallId = -1;
  BallsFn balls;
  AfterActionsFn afterActions;
};

}  // namespace Orvane::PoolPhysics
