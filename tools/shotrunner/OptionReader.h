#pragma once
// OptionReader: reads a runner's command line word by word, with checked
// option values, so that a bad command line ends in one clear line before
// anything runs.
//
// An option's value is the next word. A word that looks like an option
// ("--" and anything, or "-" and a letter: "--quiet", "-h") is never taken
// as a value; the option then has no value, as at the end of the line.
// Negative numbers ("-5", "-.5") are values. An empty value is refused.
//
// Numbers are decimal text in the form of the C++ "general" format (no
// hexadecimal, no "nan" or "inf"), read whole, finite, and inside the range
// the option states, checked on the single-precision value the runner uses;
// integers are written as integers ("2.5" and "1e3" are refused) inside
// their range. A message quotes at most a few dozen characters of the input.
//
// Reading never throws.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ShotRunner {

// An interval of accepted numbers, each end open or closed.
struct NumberRange {
  double min = 0.0;
  double max = 0.0;
  bool minOpen = false;
  bool maxOpen = false;
  // How the message names the upper end ("pi/2"); empty: the number.
  std::string_view maxName;

  bool Contains(double value) const;
  // "(0, 200]", "[-1, 1]"
  std::string Text() const;
};

class OptionReader {
 public:
  // The words after the program's name.
  explicit OptionReader(std::vector<std::string> words);
  OptionReader(int argc, const char* const* argv);

  // Reads every option to the end of the words: "--help" and "-h" set
  // help; any other option goes to read, which takes the option's value and
  // returns false with Error() set (Refuse, Unknown or a failed value).
  // False with that error in message: the first bad option ends the reading.
  bool ReadAll(bool& help, const std::function<bool(const std::string& option)>& read, std::string& message);

  // Moves to the next word, the option to read; false at the end.
  bool Next();
  // The option being read.
  const std::string& Option() const { return option; }

  // The option's value, each false with Error() set. Text: any non-empty
  // word; Integer and Number: see the file comment; Pair: two numbers as
  // "A,B", each inside the range.
  bool Text(std::string& value);
  bool Integer(int64_t min, int64_t max, int64_t& value);
  bool Number(const NumberRange& range, float& value);
  bool Pair(const NumberRange& range, float& a, float& b);

  // Sets the error to "<option>: <message>" and returns false.
  bool Refuse(std::string_view message);
  // Sets the error to "unknown option '<option>'" and returns false.
  bool Unknown();
  const std::string& Error() const { return error; }

  static bool LooksLikeOption(std::string_view word);
  // The word quoted for a message, cut to a few dozen characters.
  static std::string Quote(std::string_view word);

 private:
  bool Value(std::string& value);
  bool ParseNumber(std::string_view text, const NumberRange& range, float& value);

  std::vector<std::string> words;
  std::size_t next = 0;
  std::string option;
  std::string error;
};

}  // namespace ShotRunner
