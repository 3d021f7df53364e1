#pragma once
// MatchFingerprint: one 64-bit value for a whole match between computer
// players; the same seed gives the same fingerprint on every machine.
//
// FNV-1a (64 bits) over every turn that had a strike, in order: the slot of
// the player who struck, the strike's cue-ball position and impulse (linear,
// then angular; the raw values of x, y, z as little-endian 64-bit
// integers), the verdict's text (its bytes, then its length as a 64-bit
// integer) and the table hash at the turn's end (TableHash); then the
// winning slot (-1: none) as a 64-bit integer.
//
// The verdict's text is the rules' own text of the verdict on one line (its
// lines joined by " | "), "(no verdict)" for anything but an 8-ball or a
// 9-ball verdict. The match runner and the match driver's computer match
// both fold their turns here, so their fingerprints compare.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"

namespace Orvane::Rules {

class MatchFingerprint {
 public:
  static constexpr std::string_view NO_VERDICT = "(no verdict)";

  void AddTurn(int player, const FixedMath::Fix64Vec3& cueBall, const PoolPhysics::Fix64PhysImpulse& impulse,
               std::string_view verdict, uint64_t tableHash);
  // The fingerprint of the turns added so far and the winner.
  uint64_t Value(int winner) const;

  // The verdict's text as it enters the fingerprint (see the file comment).
  static std::string VerdictText(const std::any& verdict);

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace Orvane::Rules
