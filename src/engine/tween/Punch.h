#pragma once
// Punch: the shape of a punch, a knock that shakes a value about where it
// stands and lets it settle back there.
//
// The value leaves its start toward start + strength, swings back and forth
// with a shrinking reach and ends exactly on its start. Over the position p
// from 0 to 1 (time over duration, through the tween's ease) h half swings
// fit the duration, h = 2 * vibrations (one half swing when vibrations is 0
// or less: out and back once). Half swing j (0 for the first) has the reach
//   1 - j / h,
// so the first goes the whole strength and the reach falls off linearly to
// nothing by the end; the offset is
//   strength * reach(j) * s(sin(pi * h * p)),
// where s keeps the swings toward the strength as they are and scales those
// past the start, to the other side, by the elasticity (clamped to 0..1):
// elasticity 1 swings as far to either side, 0 never passes the start. The
// sine is 0 where one half swing hands over to the next, so the change of
// reach there leaves no jump.

namespace Engine {

// The factor of the strength at position p in [0, 1] (0 at both ends).
float PunchFactor(float position, int vibrations, float elasticity);

}  // namespace Engine
