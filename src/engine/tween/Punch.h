#pragma once
// Punch: the shape of a punch, a knock that shakes a value about where it
// stands and lets it settle back there.
//
// The value leaves its start toward start + strength, swings back and forth
// with a shrinking reach and ends exactly on its start. Over the position p
// from 0 to 1 (time over duration, through the tween's ease) the offset is
//   strength * (1 - p) * s(sin(pi * h * p)),
// where h = 2 * vibrations half swings fit the duration (one half swing when
// vibrations is 0 or less: out and back once), and s keeps the swings toward
// the strength as they are and scales those past the start, to the other
// side, by the elasticity (clamped to 0..1): elasticity 1 swings as far to
// either side, 0 never passes the start. The (1 - p) envelope brings the
// reach down linearly to nothing at the end, whatever the count of swings.

namespace Engine {

// The factor of the strength at position p in [0, 1] (0 at both ends).
float PunchFactor(float position, int vibrations, float elasticity);

}  // namespace Engine
