#pragma once
// TableWords: the table's bodies and numbers as the runners print them for
// a person: a pocket by its name in the table file in plain words
// ("FootLeftPocket" becomes "foot left pocket"), a ball by its id (the cue
// ball by name), and a fixed-point number with three decimals (display
// only, never read back).

#include <string>

#include "fixedmath/Fix64.h"
#include "poolphysics/TableLayout.h"

namespace ShotRunner {

// The pocket with the collision index, in plain words; "pocket N" when the
// table has none with that index or it has no name.
std::string PocketWords(const Orvane::PoolPhysics::TableLayout& layout, int colliIndex);
// "cue ball" for ball 0, else the id.
std::string BallWords(int id);
// Three decimals, no negative zero: "-9.000", "0.013".
std::string ThreeDecimals(double value);
std::string ThreeDecimals(FixedMath::Fix64 value);

}  // namespace ShotRunner
