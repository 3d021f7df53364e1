#pragma once
// What the SDK benchmarks share: a data folder of their own, and the text
// hash their state lines print.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace BenchSupport {

// Points the data folder at a new temporary folder named after `prefix`,
// once per process.
inline void UseTemporaryDataFolder(const char* prefix) {
  static const std::string folder = [prefix] {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    if (made != nullptr) setenv("XDG_DATA_HOME", made, 1);
    return pattern;
  }();
  benchmark::DoNotOptimize(folder.data());
}

inline uint64_t Fnv1a(uint64_t hash, const std::string& text) {
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace BenchSupport
