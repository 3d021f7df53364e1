#pragma once
// Cuts a fuzz input into chunks the way a network might: the chunk lengths
// come from a small generator seeded by the input's first byte, so every
// input is also its own chunking.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline std::vector<std::string_view> SocketChunks(std::string_view data, uint8_t seed) {
  std::vector<std::string_view> chunks;
  uint32_t state = 0x9E3779B9u ^ seed;
  std::size_t at = 0;
  while (at < data.size()) {
    state = state * 1664525u + 1013904223u;
    const std::size_t n = std::min<std::size_t>(data.size() - at, 1 + (state >> 24) % 17);
    chunks.push_back(data.substr(at, n));
    at += n;
  }
  return chunks;
}
