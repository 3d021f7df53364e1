#pragma once
// Texts of the shot search's log lines and candidate texts: a fixed-point
// value written with at most `decimals` decimals and no trailing zeros
// ("1.5", "-3", "0.25"), a vector as "(x, y, z)" of such values. Display
// only; never read back.

#include <string>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace Orvane::AI::AiText {

std::string Decimal(FixedMath::Fix64 value, int decimals);
std::string Vector(const FixedMath::Fix64Vec3& value, int decimals);

}  // namespace Orvane::AI::AiText
