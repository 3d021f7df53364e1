#pragma once

// Bytes as lowercase hexadecimal, two digits a byte: how the byte-exact
// tests spell what a writer produced.

#include <string>

namespace TestSupport {

inline std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    out += kDigits[c >> 4];
    out += kDigits[c & 0xF];
  }
  return out;
}

}  // namespace TestSupport
