#pragma once
// LoginConfig: the partners' settings file "login.cfg" among the app's
// packaged read-only files (Engine::Application::AssetsPath), which holds
// the partners' application ids and keys. No file ships with this build:
// its values belong to a build that has partners.
//
// The text is lines separated by line feeds or carriage returns; empty
// lines are ignored. A line beginning with "//" is a comment; a line
// beginning with "[" and ending with "]" opens the section named between
// the brackets; any other line with a "=" after its first character is a
// setting whose key is the text before the first "=" and whose value is the
// rest, both as they stand (a line beginning with "=" has an empty key and
// is ignored); a later setting of a key replaces the earlier one in its
// section; every other line is ignored. Settings before the first header
// belong to the section "Velk", which always exists.
//
// Sections() reads the file on first use and keeps the result for the
// process; a file that is missing or cannot be read logs "Load login config
// error: " with the reason, counts as no sections, and is not kept, so the
// next use reads again. On the desktop the path is a plain file (no packaged
// archive to read through a web reader). Main thread only.

#include <map>
#include <string>
#include <string_view>

namespace Velk {

class LoginConfig {
 public:
  static constexpr std::string_view kFileName = "login.cfg";
  static constexpr std::string_view kDefaultSection = "Velk";

  using Section = std::map<std::string, std::string, std::less<>>;
  using Sections = std::map<std::string, Section, std::less<>>;

  LoginConfig() = delete;

  static Sections Parse(std::string_view text);
  // The settings of the file, read once (see above).
  static const Sections& Get();
  // Forgets what was read, so the next Get reads the file again.
  static void Reset();
};

}  // namespace Velk
