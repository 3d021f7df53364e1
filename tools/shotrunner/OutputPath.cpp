/*
 * Finds out whether output can be written by making or opening a file at the place itself. Both
 * checks first test for the plain mistakes, which get messages of their own, then make the trial
 * and remove the file it created. A folder made on the way stays.
 */
#include "OutputPath.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace ShotRunner {

bool CheckOutputFile(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (file.empty()) {
    error = "the file name is empty";
    return false;
  }
  if (std::filesystem::is_directory(file, ec)) {
    error = "cannot write " + file.string() + ": it is a folder";
    return false;
  }
  // A bare name such as "out.png" has no parent path and is looked up in the current folder.
  const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(parent, ec)) {
    error = "cannot write " + file.string() + ": there is no folder " + parent.string();
    return false;
  }
  // Must be asked before the open, which creates a missing file; asked later, a file that was
  // already there could not be told from the trial one.
  const bool existed = std::filesystem::exists(file, ec);
  // Opened for appending, so that an existing file keeps its content.
  std::FILE* out = std::fopen(file.c_str(), "ab");
  if (out == nullptr) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(out);
  if (!existed) std::filesystem::remove(file, ec);
  return true;
}

bool PrepareOutputFolder(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  if (folder.empty()) {
    error = "the folder name is empty";
    return false;
  }
  // A missing folder passes this test and is made below.
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
    error = "cannot use " + folder.string() + " as a folder: it is a file";
    return false;
  }
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder " + folder.string() + ": " + ec.message();
    return false;
  }
  std::string probe = (folder / ".write-check-XXXXXX").string();
  // The call replaces the six X in place with a unique name, so probe then names the new file for
  // the removal.
  const int fd = mkstemp(probe.data());
  if (fd < 0) {
    error = "cannot write into the folder " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  close(fd);
  std::filesystem::remove(probe, ec);
  return true;
}

}  // namespace ShotRunner
