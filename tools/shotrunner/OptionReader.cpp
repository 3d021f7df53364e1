/*
 * Walks the words of a command line with one cursor and turns option values into checked text,
 * integers and floats. Next takes an option and moves past it; the value methods then read the
 * word after it, so a value nobody reads is taken as the next option. A failure stores its text in
 * one shared error and returns false, which lets a caller pass the result straight on. A later
 * success does not clear that text.
 */
#include "OptionReader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

namespace ShotRunner {

namespace {

// The longest part of a word a message quotes.
constexpr std::size_t kQuoteLength = 40;

std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// An open end leaves out the bound itself: with min 0 and minOpen set, 0 is refused. A NaN fails
// the comparisons, so no range holds it.
bool NumberRange::Contains(double value) const {
  const bool aboveMin = minOpen ? value > min : value >= min;
  const bool belowMax = maxOpen ? value < max : value <= max;
  return aboveMin && belowMax;
}

std::string NumberRange::Text() const {
  return std::string(minOpen ? "(" : "[") + NumberText(min) + ", " +
         (maxName.empty() ? NumberText(max) : std::string(maxName)) + (maxOpen ? ")" : "]");
}

OptionReader::OptionReader(std::vector<std::string> words_) : words(std::move(words_)) {}

OptionReader::OptionReader(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
}

bool OptionReader::Next() {
  if (next >= words.size()) return false;
  option = words[next++];
  return true;
}

bool OptionReader::ReadAll(bool& help, const std::function<bool(const std::string& option)>& read,
                           std::string& message) {
  while (Next()) {
    if (option == "--help" || option == "-h") {
      // Help does not end the loop, so a bad option after it still gives false with help already
      // set.
      help = true;
    } else if (!read(option)) {
      // The callback must have set the error before returning false, since that text is what the
      // caller gets.
      message = error;
      return false;
    }
  }
  return true;
}

// A lone "-" counts as a value, and so does "-5", because a digit is no letter; "--" alone counts
// as an option.
bool OptionReader::LooksLikeOption(std::string_view word) {
  if (word.size() >= 2 && word[0] == '-' && word[1] == '-') return true;
  if (word.size() >= 2 && word[0] == '-') {
    const char c = word[1];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  return false;
}

std::string OptionReader::Quote(std::string_view word) {
  if (word.size() <= kQuoteLength) return "'" + std::string(word) + "'";
  return "'" + std::string(word.substr(0, kQuoteLength)) + "...' (" + std::to_string(word.size()) + " characters)";
}

bool OptionReader::Refuse(std::string_view message) {
  error = option + ": " + std::string(message);
  return false;
}

bool OptionReader::Unknown() {
  error = "unknown option " + Quote(option);
  return false;
}

bool OptionReader::Value(std::string& value) {
  if (next >= words.size()) return Refuse("no value");
  const std::string& word = words[next];
  if (LooksLikeOption(word)) return Refuse("no value (the next word, " + Quote(word) + ", is an option)");
  // An option-like word is refused before this step and stays unread, while an empty word is used
  // up and then refused.
  ++next;
  if (word.empty()) return Refuse("the value is empty");
  value = word;
  return true;
}

bool OptionReader::Text(std::string& value) { return Value(value); }

bool OptionReader::Integer(int64_t min, int64_t max, int64_t& value) {
  std::string text;
  if (!Value(text)) return false;
  int64_t parsed = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  if (ec == std::errc::result_out_of_range) return Refuse(Quote(text) + " is out of range");
  // Parsing "2.5" stops at the point with 2 read, so the end test is what refuses it.
  if (ec != std::errc() || ptr != end) return Refuse(Quote(text) + " is not an integer");
  if (parsed < min || parsed > max) {
    return Refuse(Quote(text) + " is outside [" + std::to_string(min) + ", " + std::to_string(max) + "]");
  }
  value = parsed;
  return true;
}

bool OptionReader::ParseNumber(std::string_view text, const NumberRange& range, float& value) {
  double parsed = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) return Refuse(Quote(text) + " is out of range");
  if (ec != std::errc() || ptr != end) return Refuse(Quote(text) + " is not a number");
  // The parser itself accepts "inf" and "nan", so they get this far and are refused here.
  if (!std::isfinite(parsed)) return Refuse(Quote(text) + " is not a finite number");
  // This has to come before the cast, because converting a double beyond the float range is
  // undefined.
  if (std::fabs(parsed) > static_cast<double>(FLT_MAX)) return Refuse(Quote(text) + " is out of range");
  const float single = static_cast<float>(parsed);
  // The rounded value is the one tested: 0.99999999999 becomes 1 as a float, so a range open at 1
  // refuses it.
  if (!range.Contains(static_cast<double>(single))) return Refuse(Quote(text) + " is outside " + range.Text());
  value = single;
  return true;
}

bool OptionReader::Number(const NumberRange& range, float& value) {
  std::string text;
  return Value(text) && ParseNumber(text, range, value);
}

bool OptionReader::Pair(const NumberRange& range, float& a, float& b) {
  std::string text;
  if (!Value(text)) return false;
  const std::size_t comma = text.find(',');
  // Exactly one comma with text on both sides passes; ",5", "5," and "1,2,3" are refused.
  if (comma == std::string::npos || comma == 0 || comma + 1 == text.size() ||
      text.find(',', comma + 1) != std::string::npos) {
    return Refuse(Quote(text) + " is not two numbers written as A,B");
  }
  const std::string_view all(text);
  // The numbers are stored one after the other, so the pair counts only on true: "1,x" sets a
  // before b fails.
  return ParseNumber(all.substr(0, comma), range, a) && ParseNumber(all.substr(comma + 1), range, b);
}

}  // namespace ShotRunner
