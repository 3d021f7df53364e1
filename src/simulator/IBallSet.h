#pragma once
// IBallSet<T>: a set of balls looked up by ball id: the ball of an id (null
// when the set has none) and the number of balls.

namespace Orvane::PoolPhysics {

template <class T>
class IBallSet {
 public:
  virtual ~IBallSet() = default;

  virtual T* operator[](int ballId) const = 0;
  virtual int Count() const = 0;

 protected:
  IBallSet() = default;
  IBallSet(const IBallSet&) = default;
  IBallSet& operator=(const IBallSet&) = default;
};

}  // namespace Orvane::PoolPhysics
