#pragma once
// NumberFormat: the number texts of the game's widgets.
//
//   "N0", "N2"        group separators every three digits ("1,234,567",
//                     "1,234.50"), the given number of decimals;
//   "0", "00", "000"  at least that many digits, zero-padded ("007");
//   Composite         "{0}" and "{1}" in a pattern replaced by two texts
//                     ("3 / 10");
//   MinutesSeconds    two-digit minutes and seconds of a duration ("04:05").
// Rounding is half away from zero, as money and scores are read. An unknown
// format writes the shortest exact text of the number and a warning naming
// the format.
//
// Each writer replaces the contents of out and allocates nothing once out's
// capacity holds the text (a label changing every frame keeps its string).

#include <string>
#include <string_view>

namespace Engine {

class NumberFormat {
 public:
  NumberFormat() = delete;

  static void Format(double value, std::string_view format, std::string& out);
  static std::string Format(double value, std::string_view format);
  static void Composite(std::string_view pattern, std::string_view arg0, std::string_view arg1, std::string& out);
  static std::string Composite(std::string_view pattern, std::string_view arg0, std::string_view arg1);
  // Negative durations read 00:00; minutes past 99 take more digits.
  static void MinutesSeconds(double seconds, std::string& out);
  static std::string MinutesSeconds(double seconds);
};

}  // namespace Engine
