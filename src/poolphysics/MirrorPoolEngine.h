#pragma once
// MirrorPoolEngine: a pool engine with a key-sorted map of source balls by
// ball id. Nothing reads the map; the mirror pools use plain pool engines.

#include <map>

#include "poolphysics/IBall.h"
#include "poolphysics/PoolEngine.h"

namespace Orvane::PoolPhysics {

class MirrorPoolEngine : public PoolEngine {
 public:
  MirrorPoolEngine() = default;

  std::map<int, IBall*>& SourceBalls() { return m_sourceBall; }

 private:
  std::map<int, IBall*> m_sourceBall;
};

}  // namespace Orvane::PoolPhysics
