#pragma once
// A file of a fuzz target's own that it writes and reads back on every
// input: the path of a name in a fresh temporary folder, made once when the
// target starts and never shared with another run.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace FuzzSupport {

inline std::filesystem::path MakeTempFile(std::string_view name) {
  std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-golden-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) abort();
  return std::filesystem::path(pattern) / name;
}

}  // namespace FuzzSupport
