#pragma once
// The reading common to the runners' golden files: plain text, one record a
// line, its words split at blanks, '#' lines and blank lines passed over.
// Whole numbers are decimal digits inside a stated range, with a leading '-'
// only where the range holds negative numbers (no '+', no blanks, nothing
// after the digits); a hash is exactly 16 lowercase hexadecimal digits.
// Messages quote at most a few dozen characters of the input. Reading
// never throws.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ShotRunner {

// The words of a line, split at blanks (spaces, tabs, a carriage return).
std::vector<std::string_view> Words(std::string_view line);

// Takes lines off the front of text up to and including the next one that
// holds words, counting them in lineNumber, and gives its words; false
// once text is used up. Empty lines, lines of blanks and lines that begin
// with '#' hold no words.
bool NextWords(std::string_view& text, int& lineNumber, std::vector<std::string_view>& words);

// The whole number the word writes, inside [min, max]; false for any other
// word.
bool ParseWhole(std::string_view word, long long min, long long max, long long& value);

// The 64-bit hash the word writes in 16 lowercase hexadecimal digits.
bool ParseHash(std::string_view word, uint64_t& value);

// Input quoted in a message, cut to a few dozen characters.
std::string QuoteInput(std::string_view text);

// The whole file's bytes; false with "cannot read <file>".
bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace ShotRunner
