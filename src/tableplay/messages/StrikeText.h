#pragma once
// StrikeText: the decimal text in which a strike's fixed-point values (the
// cue-ball position and the impulse) travel between the two devices.
//
// Writing is Fix64::ToString, which has '.' as its decimal point whatever
// the device's number format. Reading takes the text as a double
// (std::from_chars, which no locale affects) and truncates it to 32 fraction
// bits (Fix64(double)); that is how every peer reads it.
//
// The loss of the way through a double. A Fix64 is raw / 2^32. Below 2^53
// raw (2^21 in value, far beyond any table position or real impulse) the
// value is a double exactly, and the text, which ToString rounds to at most
// about 29 significant digits, lies so close to it that from_chars gives
// back that double: such values read back with their own bits. From 2^53 raw
// up the double keeps only 53 significant bits and the read value differs
// from the written one. So the sender of a strike must play the strike with
// RoundTrip(value), the bits the receiver reads, not with its own value;
// RoundTrip of a value already read is that value again (the read value is
// a double exactly, so the same argument applies).
//
// Fix64::Parse is not the reader: it truncates the decimal itself and can
// fall one raw unit short of the double reading of the same text.
//
// TryRead accepts an optional '-', digits and an optional '.' with digits,
// the whole text and nothing else, whose value lies within the Fix64 range
// (to within the double's rounding of its ends); anything else fails with the
// reason.

#include <string>
#include <string_view>

#include "engine/json/JsonUtility.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"

namespace Orvane::PoolControl {

class StrikeText {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using Fix64PhysImpulse = PoolPhysics::Fix64PhysImpulse;

  StrikeText() = delete;

  static std::string Write(Fix64 value) { return value.ToString(); }
  static bool TryRead(std::string_view text, Fix64& value, std::string& error);

  // The value the receiver reads from Write(value).
  static Fix64 RoundTrip(Fix64 value);
  static Fix64Vec3 RoundTrip(const Fix64Vec3& value);
  static Fix64PhysImpulse RoundTrip(const Fix64PhysImpulse& impulse);

  // A vector as the JSON array of its three texts, and back.
  static Engine::Json WriteVector(const Fix64Vec3& value);
  static bool TryReadVector(const Engine::Json& json, Fix64Vec3& value, std::string& error);
};

}  // namespace Orvane::PoolControl
