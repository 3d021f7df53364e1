#pragma once
// OutputPath: the checks a runner makes on the files and folders it will
// write, before a run that may take long, so that a path that cannot be
// written is reported at once rather than after the whole run.

#include <filesystem>
#include <string>

namespace ShotRunner {

// Whether the file can be written: the path names no folder, the folder it
// is in exists, and the file opens for writing (the check leaves an
// existing file as it was and removes a file it made). False with a message.
bool CheckOutputFile(const std::filesystem::path& file, std::string& error);

// Makes the folder (and the folders above it) when missing and checks that
// a file can be made in it. False with a message.
bool PrepareOutputFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace ShotRunner
