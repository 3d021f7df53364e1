// The device-identity file reader on any bytes: the record reader, Base64 and
// DES never fail but by refusing, and whatever they accept is the one
// encoding of what it gives: the message of an accepted string is exactly
// the input, and a file that gives a UUID is exactly the file written for
// that UUID. The input also goes straight to the text and cipher readers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/DeviceIdentityFile.h"
#include "sdk/wire/Base64.h"
#include "sdk/wire/DesCbc.h"
#include "sdk/wire/NrbfString.h"

namespace {
constexpr std::string_view kKey = "m3kq8vzt";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  std::string error;
  const std::optional<std::string> text = Velk::Wire::NrbfReadString(input, &error);
  if (text) {
    FUZZ_CHECK(Velk::Wire::NrbfWriteString(*text) == input);
  } else {
    FUZZ_CHECK(!error.empty());
  }

  const std::optional<std::string> uuid = Velk::DeviceIdentityFile::Parse(input, kKey);
  if (uuid) {
    FUZZ_CHECK(text.has_value());
    FUZZ_CHECK(Velk::DeviceIdentityFile::Format(*uuid, kKey) == std::string(input));
  }

  // The input as the file's string, and as a cipher text.
  const std::optional<std::string> fromText = Velk::DeviceIdentityFile::DecodeText(input, kKey);
  if (fromText && !fromText->empty()) FUZZ_CHECK(Velk::DeviceIdentityFile::EncodeText(*fromText, kKey) == input);
  const std::optional<std::string> plain = Velk::Wire::DesCbcDecrypt(input, kKey, kKey);
  if (plain) FUZZ_CHECK(Velk::Wire::DesCbcEncrypt(*plain, kKey, kKey) == std::string(input));
  return 0;
}
