/*
 * Converts a UUID to and from its stored form and moves that form to and from the disk. Write goes
 * through Format and EncodeText, Read through Parse and DecodeText, so each layer added on the way
 * out is taken off in reverse order on the way in. No state is kept between calls, and both
 * directions must be given the same key.
 */
#include "sdk/DeviceIdentityFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>

#include "sdk/wire/Base64.h"
#include "sdk/wire/DesCbc.h"
#include "sdk/wire/NrbfString.h"

namespace Velk {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take fewer bytes than asked, so the loop goes on with the rest; a call interrupted
    // by a signal is repeated.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> DeviceIdentityFile::EncodeText(std::string_view uuid, std::string_view key) {
  // The empty UUID skips the cipher, so the key is not checked here and this succeeds under any
  // key.
  if (uuid.empty()) return std::string();
  const std::optional<std::string> cipher = Wire::DesCbcEncrypt(uuid, key, key);
  if (!cipher) return std::nullopt;
  return Wire::Base64Encode(*cipher);
}

std::optional<std::string> DeviceIdentityFile::DecodeText(std::string_view text, std::string_view key) {
  if (text.empty()) return std::string();
  const std::optional<std::string> cipher = Wire::TryBase64Decode(text);
  if (!cipher) return std::nullopt;
  return Wire::DesCbcDecrypt(*cipher, key, key);
}

std::optional<std::string> DeviceIdentityFile::Format(std::string_view uuid, std::string_view key) {
  const std::optional<std::string> text = EncodeText(uuid, key);
  if (!text) return std::nullopt;
  return Wire::NrbfWriteString(*text);
}

std::optional<std::string> DeviceIdentityFile::Parse(std::string_view bytes, std::string_view key) {
  const std::optional<std::string> text = Wire::NrbfReadString(bytes);
  if (!text) return std::nullopt;
  return DecodeText(*text, key);
}

std::optional<std::string> DeviceIdentityFile::Read(const std::filesystem::path& path, std::string_view key) {
  if (!path.is_absolute()) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size is checked again on what was read, since the file can grow after file_size.
  if (in.bad() || bytes.size() > kMaxBytes) return std::nullopt;
  std::optional<std::string> uuid = Parse(bytes, key);
  // Parse accepts an empty string as a valid value; Read counts it as no identity.
  if (!uuid || uuid->empty()) return std::nullopt;
  return uuid;
}

bool DeviceIdentityFile::Write(const std::filesystem::path& path, std::string_view uuid, std::string_view key) {
  if (!path.is_absolute() || !path.has_filename()) return false;
  const std::optional<std::string> bytes = Format(uuid, key);
  if (!bytes) return false;
  std::random_device device;
  // The temporary file shares the target's folder because rename cannot cross file systems.
  const std::filesystem::path temporary =
      path.parent_path() / (path.filename().string() + ".tmp-" + std::to_string(device()));
  // O_EXCL makes the open fail if the name is already taken, so an existing file is not written
  // over.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  // A umask only takes bits off: the file is never more open than 0600.
  bool ok = WriteAll(fd, *bytes) && ::fsync(fd) == 0;
  // close stands first in the expression so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace Velk
