/*
 * Folds the turns of a match into a running 64-bit hash, one byte at a time. AddTurn changes the
 * stored hash, so both the order of the calls and the order of the fields inside a call decide the
 * result. Value works on a copy, so asking for it between turns leaves later turns undisturbed.
 */
#include "rules/MatchFingerprint.h"

#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"

namespace Orvane::Rules {

namespace {

constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// Shifting takes the lowest byte first whatever the machine's own byte order: 0x0102 enters as 02,
// 01 and then six zero bytes.
void Mix(uint64_t& h, uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    h ^= (value >> (8 * i)) & 0xffu;
    h *= kFnvPrime;
  }
}

void Mix(uint64_t& h, const FixedMath::Fix64Vec3& v) {
  Mix(h, static_cast<uint64_t>(v.x.RawValue()));
  Mix(h, static_cast<uint64_t>(v.y.RawValue()));
  Mix(h, static_cast<uint64_t>(v.z.RawValue()));
}

void Mix(uint64_t& h, std::string_view text) {
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnvPrime;
  }
  // Without the length, the bytes alone would not tell where the text ends and the next field
  // begins.
  Mix(h, static_cast<uint64_t>(text.size()));
}

std::string OneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    text.replace(at, 1, " | ");
  }
  return text;
}

}  // namespace

void MatchFingerprint::AddTurn(int player, const FixedMath::Fix64Vec3& cueBall,
                               const PoolPhysics::Fix64PhysImpulse& impulse, std::string_view verdict,
                               uint64_t tableHash) {
  Mix(hash_, static_cast<uint64_t>(player));
  Mix(hash_, cueBall);
  Mix(hash_, impulse.LinearImpulse);
  Mix(hash_, impulse.AngularImpulse);
  Mix(hash_, verdict);
  Mix(hash_, tableHash);
}

uint64_t MatchFingerprint::Value(int winner) const {
  uint64_t h = hash_;
  // The signed step widens -1 to eight 0xff bytes.
  Mix(h, static_cast<uint64_t>(static_cast<int64_t>(winner)));
  return h;
}

std::string MatchFingerprint::VerdictText(const std::any& verdict) {
  if (const auto* v8 = std::any_cast<PoolRules8Ball::Parse8BallResult>(&verdict)) return OneLine(v8->ToString());
  if (const auto* v9 = std::any_cast<PoolRules9Ball::ParseBallResult>(&verdict)) return OneLine(v9->ToString());
  return std::string(NO_VERDICT);
}

}  // namespace Orvane::Rules
