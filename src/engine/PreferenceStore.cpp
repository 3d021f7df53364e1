/*
 * Loads typed preferences from a JSON file into memory, answers reads and changes from there, and
 * writes the whole set back on request. The constructor sorts the file's entries into two maps:
 * values_ for those it can decode, kept_ for the raw JSON text of the rest. Getters look only in
 * values_, while setters and deletes also drop the key from kept_. Save merges both maps into one
 * object and replaces the file by a rename. Nothing here locks, so threads sharing a store must
 * take turns when one of them changes it.
 */
#include "engine/PreferenceStore.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

// These tags are part of the file format. If one changed, entries saved under the old tag would
// land in kept_ and their getters would return the default.
constexpr const char* INT_TYPE = "int";
constexpr const char* FLOAT_TYPE = "float";
constexpr const char* STRING_TYPE = "string";
constexpr const char* BYTES_TYPE = "bytes";
// The first character of an escaped key.
constexpr char KEY_ESCAPE = '\0';

// Reads errno, so it has to run before another system call, such as close or unlink, can overwrite
// the cause.
std::string ErrorText(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// Logging that never throws out of a save.
void LogError(const std::string& message) noexcept {
  try {
    Log::Error(message);
  } catch (...) {
  }
}

// A key or text as the log shows it: cut short, bytes outside printable
// ASCII as \xNN.
std::string Shown(std::string_view text) {
  // The limit counts bytes of the text, not of the output: 40 unprintable bytes show as 160
  // characters.
  constexpr std::size_t kShown = 40;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
    } else {
      static const char* digits = "0123456789abcdef";
      shown += "\\x";
      shown += digits[c >> 4];
      shown += digits[c & 15u];
    }
  }
  if (text.size() > kShown) shown += "...";
  return "\"" + shown + "\"";
}

std::string ToHex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char b : bytes) {
    // Plain char may be signed; without the cast a byte such as 0xff could give a negative index.
    const auto c = static_cast<unsigned char>(b);
    hex += digits[c >> 4];
    hex += digits[c & 15u];
  }
  return hex;
}

// Accepts exactly what ToHex writes, so an odd length or an upper-case digit fails. "4a" gives 4 *
// 16 + 10 = 74, the letter J. The output is assigned only on success.
bool FromHex(std::string_view hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int value = 0;
    for (std::size_t k = i; k < i + 2; ++k) {
      const char c = hex[k];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    out += static_cast<char>(value);
  }
  bytes = std::move(out);
  return true;
}

// The single byte 0x80 becomes U+0000 and "80". A key that itself starts with byte 0 is escaped
// too, otherwise KeyFromFile would take its remaining bytes for hexadecimal digits.
std::string FileKey(const std::string& key) {
  if (PreferenceStore::IsValidUtf8(key) && (key.empty() || key[0] != KEY_ESCAPE)) return key;
  return std::string(1, KEY_ESCAPE) + ToHex(key);
}

bool KeyFromFile(const std::string& fileKey, std::string& key) {
  if (fileKey.empty() || fileKey[0] != KEY_ESCAPE) {
    key = fileKey;
    return true;
  }
  return FromHex(std::string_view(fileKey).substr(1), key);
}

// A JSON number as a float: the float nearest to it, ties to even, an
// infinity beyond the largest float by half a unit or more.
float FloatOf(double value) {
  // FLT_MAX is 2^128 - 2^104 and floats just below it lie 2^104 apart, so adding half of that,
  // 2^103, gives the point where rounding passes to infinity.
  const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 127 - 24);
  if (value >= limit) return std::numeric_limits<float>::infinity();
  if (value <= -limit) return -std::numeric_limits<float>::infinity();
  // Between FLT_MAX and the limit the nearest float is FLT_MAX. It is returned by hand because C++
  // leaves the conversion of a double outside the float range undefined.
  if (value > static_cast<double>(FLT_MAX)) return FLT_MAX;
  if (value < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
  return static_cast<float>(value);
}

// JSON has no number for NaN or infinity, hence the texts. A finite float widens to double
// exactly, so it reads back as the same float.
Json FloatEntry(float value) {
  if (std::isnan(value)) return Json::array({FLOAT_TYPE, "nan"});
  if (std::isinf(value)) return Json::array({FLOAT_TYPE, value > 0 ? "inf" : "-inf"});
  return Json::array({FLOAT_TYPE, static_cast<double>(value)});
}

// Integers count as numbers here, so ["float", 1] reads as 1.0. On false the result is untouched.
bool ReadFloat(const Json& value, float& result) {
  if (value.is_number()) {
    result = FloatOf(value.get<double>());
    return true;
  }
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text == "nan") result = std::numeric_limits<float>::quiet_NaN();
  else if (text == "inf") result = std::numeric_limits<float>::infinity();
  else if (text == "-inf") result = -std::numeric_limits<float>::infinity();
  else return false;
  return true;
}

// write may take only part of the data, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno still holds the cause for ErrorText.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool PreferenceStore::IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // The lead byte fixes how many bytes follow and the range of the first of them; later ones may
    // be anything from 0x80 to 0xbf. For E2 82 AC, more is 2 and 82 lies within the default range.
    int more = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
      more = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
      more = 2;
      if (c == 0xe0) lo = 0xa0;  // no overlong forms
      if (c == 0xed) hi = 0x9f;  // no surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
      more = 3;
      if (c == 0xf0) lo = 0x90;  // no overlong forms
      if (c == 0xf4) hi = 0x8f;  // nothing beyond U+10FFFF
    } else {
      return false;
    }
    // The sequence needs more + 1 bytes; this test keeps the reads below inside a text that ends
    // in mid-character.
    if (end - p <= more) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int i = 2; i <= more; ++i) {
      if (p[i] < 0x80 || p[i] > 0xbf) return false;
    }
    p += more + 1;
  }
  return true;
}

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  std::ifstream in(file_, std::ios::binary);
  // A missing file is the normal first run and leaves the store empty without a warning.
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  // With exceptions off, malformed text yields a discarded value, which is not an object either,
  // so one test covers both bad syntax and a wrong top level.
  const Json json = Json::parse(text.str(), nullptr, false);
  if (!json.is_object()) {
    std::filesystem::path aside = file_;
    aside += ".unreadable";
    std::error_code ec;
    std::filesystem::copy_file(file_, aside, std::filesystem::copy_options::overwrite_existing, ec);
    Log::Warning("The preferences file " + file_.string() + " is not readable; starting with no preferences" +
                 (ec ? std::string(" (it cannot be copied aside: ") + ec.message() + ")"
                     : " (a copy is kept as " + aside.string() + ")") +
                 ".");
    return;
  }
  for (const auto& [fileKey, entry] : json.items()) {
    std::string key;
    if (!KeyFromFile(fileKey, key)) {
      // No real key could be decoded, so the file's own spelling serves as the map key.
      kept_.insert_or_assign(fileKey, std::make_pair(fileKey, entry.dump()));
      Log::Warning("The preferences key " + Shown(fileKey) + " is not readable; it is kept as it is.");
      continue;
    }
    bool read = false;
    if (entry.is_array() && entry.size() == 2 && entry[0].is_string()) {
      const std::string type = entry[0].get<std::string>();
      const Json& value = entry[1];
      if (type == INT_TYPE) {
        // The parser stores non-negative integers as unsigned and negative ones as signed, so each
        // is checked in its own type before narrowing. 2147483648 fails the first test and stays
        // in kept_.
        const bool isInt32 = value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                             : value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
                                   value.get<int64_t>() <= INT32_MAX;
        if (isInt32) {
          values_.insert_or_assign(key, value.get<int32_t>());
          read = true;
        }
      } else if (type == FLOAT_TYPE) {
        float f = 0.0f;
        if (ReadFloat(value, f)) {
          values_.insert_or_assign(key, f);
          read = true;
        }
      } else if (type == STRING_TYPE && value.is_string()) {
        values_.insert_or_assign(key, value.get<std::string>());
        read = true;
      } else if (type == BYTES_TYPE && value.is_string()) {
        // Both text forms end up as the same std::string; Save picks the form anew from the bytes.
        std::string bytes;
        if (FromHex(value.get_ref<const std::string&>(), bytes)) {
          values_.insert_or_assign(key, std::move(bytes));
          read = true;
        }
      }
    }
    if (!read) {
      // Filed under the decoded key so that Forget finds it, with the file's spelling beside it
      // for Save.
      kept_.insert_or_assign(key, std::make_pair(fileKey, entry.dump()));
      Log::Warning("The preference " + Shown(key) + " has a value this version cannot read; it is kept as it is.");
    }
  }
}

template <class T>
const T* PreferenceStore::Find(std::string_view key) const {
  // Null means either no such key or a value of another type, and the getters answer both with the
  // default.
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* value = Find<std::string>(key);
  return value != nullptr ? *value : std::string(defaultValue);
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const int32_t* value = Find<int32_t>(key);
  return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const float* value = Find<float>(key);
  return value != nullptr ? *value : defaultValue;
}

void PreferenceStore::Forget(std::string_view key) {
  // Erased through an iterator because std::map takes a string_view in erase only from C++23 on.
  const auto it = kept_.find(key);
  if (it != kept_.end()) kept_.erase(it);
}

// Replaces a value of any type. Forget matters when the kept entry has another spelling: "a" filed
// as U+0000 and "61" would otherwise be saved beside the new "a".
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Forget(key);
  values_.insert_or_assign(std::string(key), std::string(value));
}
void PreferenceStore::SetInt(std::string_view key, int32_t value) {
  Forget(key);
  values_.insert_or_assign(std::string(key), value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
  Forget(key);
  values_.insert_or_assign(std::string(key), value);
}

// True for a value of any type, but false for a key that is only in kept_.
bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  Forget(key);
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  kept_.clear();
}

bool PreferenceStore::Save() const {
  std::string text;
  try {
    Json json = Json::object();
    // Kept entries go in first, so a value with the same file key wins.
    for (const auto& [key, kept] : kept_) json[kept.first] = Json::parse(kept.second);
    for (const auto& [key, value] : values_) {
      const std::string fileKey = FileKey(key);
      if (const auto* i = std::get_if<int32_t>(&value)) {
        json[fileKey] = Json::array({INT_TYPE, *i});
      } else if (const auto* f = std::get_if<float>(&value)) {
        json[fileKey] = FloatEntry(*f);
      } else {
        const std::string& s = std::get<std::string>(value);
        // The library's dump throws on strings that are not UTF-8, so such bytes must become
        // hexadecimal first.
        json[fileKey] = IsValidUtf8(s) ? Json::array({STRING_TYPE, s}) : Json::array({BYTES_TYPE, ToHex(s)});
      }
    }
    text = json.dump(1);
  } catch (const std::exception& e) {
    LogError(std::string("The preferences cannot be written out: ") + e.what());
    return false;
  }

  try {
    std::error_code ec;
    const std::filesystem::path folder = file_.parent_path();
    // A failure here is not checked on its own; it shows when the temporary file cannot be
    // created.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);

    // A name of this save's own, so that saves from several processes never
    // write into one another's temporary file.
    std::string pattern = file_.string() + ".tmp.XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
      LogError(ErrorText("The preferences cannot be saved to", pattern));
      return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (!written) LogError(ErrorText("The preferences cannot be written to", temp.data()));
    const bool closed = ::close(fd) == 0;
    // Logged only if writing succeeded, so one failed save does not report twice.
    if (!closed && written) LogError(ErrorText("The preferences cannot be written to", temp.data()));
    if (!closed || !written) {
      ::unlink(temp.data());
      return false;
    }
    if (::rename(temp.data(), file_.c_str()) != 0) {
      LogError(ErrorText("The preferences cannot be moved to", file_));
      ::unlink(temp.data());
      return false;
    }
    // Make the rename itself durable.
    const std::filesystem::path dirPath = folder.empty() ? std::filesystem::path(".") : folder;
    const int dir = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
      LogError(ErrorText("The preferences were saved, but their folder cannot be flushed:", dirPath));
      return false;
    }
    const bool synced = ::fsync(dir) == 0;
    if (!synced) LogError(ErrorText("The preferences were saved, but their folder cannot be flushed:", dirPath));
    ::close(dir);
    return synced;
  } catch (const std::exception& e) {
    LogError(std::string("The preferences cannot be saved: ") + e.what());
    return false;
  }
}

}  // namespace Engine
