/*
 * Makes random identifiers and checks their text form. NewGuid draws 16 bytes from a shared,
 * locked engine, overwrites the version and variant bits, and writes the bytes as hexadecimal;
 * IsGuidText tests the same layout by character offsets, so a change to one must be matched in the
 * other.
 */
#include "sdk/wire/Guid.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

namespace Velk::Wire {

namespace {

std::array<uint8_t, 16> RandomBytes() {
  // One engine seeded from the random device, behind a lock: the device is
  // slow to read per identifier, and any thread may ask.
  static std::mutex mutex;
  // A function-local static is initialised once even when threads race, so seeding needs no lock;
  // drawing from the engine does.
  static std::mt19937_64 engine = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  std::array<uint8_t, 16> bytes{};
  std::lock_guard lock(mutex);
  const uint64_t high = engine();
  const uint64_t low = engine();
  for (int i = 0; i < 8; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(high >> (8 * i));
    bytes[static_cast<std::size_t>(8 + i)] = static_cast<uint8_t>(low >> (8 * i));
  }
  return bytes;
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string NewGuid() {
  std::array<uint8_t, 16> bytes = RandomBytes();
  // Only the high digit is fixed: 0xAB becomes 0x4B.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 land at text offsets 8, 13, 18 and 23.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

bool IsGuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? text[i] != '-' : !IsLowerHex(text[i])) return false;
  }
  // Offset 19 is the high digit of byte 8, whose top bits 10 allow only 8 to b; offset 14 is that
  // of byte 6.
  const char variant = text[19];
  return text[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

}  // namespace Velk::Wire
