#include "engine/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "engine/Log.h"

namespace Engine {

namespace {

// The file holds one JSON object: key -> ["int", n] | ["float", x] | ["string", s].
constexpr const char* INT_TYPE = "int";
constexpr const char* FLOAT_TYPE = "float";
constexpr const char* STRING_TYPE = "string";

std::string ErrorText(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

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

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) {
    Log::Warning("The preferences file " + file_.string() + " is not readable; starting with no preferences.");
    return;
  }
  for (const auto& [key, entry] : json.items()) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) continue;
    const std::string type = entry[0].get<std::string>();
    const nlohmann::json& value = entry[1];
    const bool isInt32 = value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                         : value.is_number_integer() && value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX;
    if (type == INT_TYPE && isInt32) {
      values_[key] = value.get<int32_t>();
    } else if (type == FLOAT_TYPE && value.is_number()) {
      values_[key] = value.get<float>();
    } else if (type == STRING_TYPE && value.is_string()) {
      values_[key] = value.get<std::string>();
    }
  }
}

template <class T>
const T* PreferenceStore::Find(std::string_view key) const {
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

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}
void PreferenceStore::SetInt(std::string_view key, int32_t value) { values_.insert_or_assign(std::string(key), value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { values_.insert_or_assign(std::string(key), value); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void PreferenceStore::DeleteAll() { values_.clear(); }

bool PreferenceStore::Save() const {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const auto* i = std::get_if<int32_t>(&value)) {
      json[key] = nlohmann::json::array({INT_TYPE, *i});
    } else if (const auto* f = std::get_if<float>(&value)) {
      json[key] = nlohmann::json::array({FLOAT_TYPE, *f});
    } else {
      json[key] = nlohmann::json::array({STRING_TYPE, std::get<std::string>(value)});
    }
  }
  const std::string text = json.dump(1);

  std::error_code ec;
  const std::filesystem::path folder = file_.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const std::filesystem::path temp = file_.string() + ".tmp";

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error(ErrorText("The preferences cannot be saved to", temp));
    return false;
  }
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!written) Log::Error(ErrorText("The preferences cannot be written to", temp));
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    Log::Error(ErrorText("The preferences cannot be moved to", file_));
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace Engine
