/*
 * Turns the packaged settings text into nested maps, from section name to key to value, and keeps
 * one parsed copy in a function-local optional. Get fills that optional through ReadFile and Parse
 * while it is empty, and catches what they throw. Reset destroys the stored map, so a reference
 * from an earlier Get must not be used after it.
 */
#include "sdk/LoginConfig.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "engine/Application.h"
#include "sdk/VelkDebug.h"

namespace Velk {

namespace {

std::optional<LoginConfig::Sections>& Loaded() {
  static std::optional<LoginConfig::Sections> loaded;
  return loaded;
}

std::string ReadFile() {
  const std::filesystem::path path = Engine::Application::AssetsPath() / LoginConfig::kFileName;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return text.str();
}

}  // namespace

LoginConfig::Sections LoginConfig::Parse(std::string_view text) {
  Sections sections;
  // Inserting into a std::map leaves its other elements in place, so this pointer stays valid as
  // sections are added. A header seen twice leads back to the same section.
  Section* current = &sections[std::string(kDefaultSection)];
  std::size_t start = 0;
  // The bound is inclusive and still terminates: for "a=1" the end is 3, start becomes 4 and the
  // loop stops.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.substr(0, 2) == "//") continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      current = &sections[std::string(line.substr(1, line.size() - 2))];
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    (*current)[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
  }
  return sections;
}

const LoginConfig::Sections& LoginConfig::Get() {
  std::optional<Sections>& loaded = Loaded();
  if (loaded) return *loaded;
  static Sections none;
  try {
    loaded = Parse(ReadFile());
    return *loaded;
  } catch (const std::exception& e) {
    VelkDebug::LogError(std::string("Load login config error: ") + e.what());
    none = Sections{{std::string(kDefaultSection), {}}};
    return none;
  }
}

void LoginConfig::Reset() { Loaded().reset(); }

}  // namespace Velk
