/*
 * Cuts golden text into words and converts single words to numbers under strict rules. The line
 * reader shortens the caller's view from the front, so repeated calls walk through the text. The
 * words it gives point into the same characters, which must outlive them. The number and hash
 * parsers set their result only on success.
 */
#include "GoldenText.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ShotRunner {

namespace {

// With the carriage return among the blanks, lines ending in "\r\n" give the same words as lines
// ending in "\n".
constexpr std::string_view kBlanks = " \t\r\v\f";

}  // namespace

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(kBlanks, at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(kBlanks, start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

bool NextWords(std::string_view& text, int& lineNumber, std::vector<std::string_view>& words) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is taken whole, and the emptied view then ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    words = Words(line);
    if (!words.empty()) return true;
  }
  return false;
}

bool ParseWhole(std::string_view word, long long min, long long max, long long& value) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // Without the test on '-', "-0" would parse to 0 and pass a range that starts at 0.
  if (first == last || *first == '+' || (*first == '-' && min >= 0)) return false;
  long long parsed = 0;
  const auto [end, ec] = std::from_chars(first, last, parsed);
  if (ec != std::errc() || end != last || parsed < min || parsed > max) return false;
  value = parsed;
  return true;
}

bool ParseHash(std::string_view word, uint64_t& value) {
  if (word.size() != 16) return false;
  uint64_t parsed = 0;
  for (const char c : word) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return false;
    // Each digit moves the earlier ones up four bits: after "1f" the value is 1 * 16 + 15 = 31.
    // Sixteen digits fill the 64 bits exactly.
    parsed = (parsed << 4) | static_cast<uint64_t>(digit);
  }
  value = parsed;
  return true;
}

std::string QuoteInput(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kShown)) + "\"...";
}

bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::ostringstream bytes;
  // An empty file marks only the receiving stream as failed, so the test on the input passes and
  // the text is empty.
  bytes << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + file.string();
    return false;
  }
  text = bytes.str();
  return true;
}

}  // namespace ShotRunner
