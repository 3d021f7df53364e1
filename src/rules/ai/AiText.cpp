/*
 * Formats fixed-point numbers and vectors as short text, with Vector building on Decimal for each
 * component.
 */
#include "rules/ai/AiText.h"

#include <cstdio>

namespace Orvane::AI::AiText {

std::string Decimal(FixedMath::Fix64 value, int decimals) {
  char text[64];
  const double v = static_cast<double>(value.RawValue()) / 4294967296.0;
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  std::string s(text);
  // Without a point the zeros are significant: "100" must not shrink to "1".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // With two decimals, -0.001 prints as "-0.00" and is trimmed to "-0".
  if (s == "-0") return std::string(1, '0');
  return s;
}

std::string Vector(const FixedMath::Fix64Vec3& value, int decimals) {
  std::string text("(");
  text.append(Decimal(value.x, decimals)).append(", ").append(Decimal(value.y, decimals)).append(", ");
  text.append(Decimal(value.z, decimals)).append(")");
  return text;
}

}  // namespace Orvane::AI::AiText
