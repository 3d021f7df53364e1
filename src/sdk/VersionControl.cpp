/*
 * Parses version text into numbers and turns the platform's reply into an update decision. Both
 * sides of a comparison go through Components, so malformed text raises std::invalid_argument out
 * of CheckVersionLogic as well as VersionCompare. The decision keeps no state; the install check
 * is the one part that reads and writes local storage.
 */
#include "sdk/VersionControl.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/LocalStorage.h"

namespace Velk {

namespace {

std::vector<int64_t> Components(std::string_view text) {
  std::vector<int64_t> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t dot = text.find('.', at);
    const std::string_view part = text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The empty test catches a leading, trailing or doubled dot, the error test an int64_t
    // overflow, and the end test trailing characters as in "3a".
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) {
      throw std::invalid_argument("not a version number: " + std::string(text));
    }
    parts.push_back(value);
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  if (parts.size() < 2 || parts.size() > 4) throw std::invalid_argument("not a version number: " + std::string(text));
  // Missing components count as absent, below any present one (1.2 < 1.2.0).
  return parts;
}

// A missing key or a value of another JSON type, such as 1 or "true", counts as false.
bool Flag(const VelkClient::Json& data, const char* name) {
  const auto it = data.find(name);
  return it != data.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

int32_t VelkClient::VersionControl::VersionCompare(std::string_view oldVersion, std::string_view newVersion) {
  // Vectors compare from the left: 1.9 against 1.10 is settled by 9 < 10 and gives 1.
  return Components(oldVersion) < Components(newVersion) ? 1 : -1;
}

VelkClient::VersionControl::VersionResult VelkClient::VersionControl::CheckVersionLogic(std::string_view current,
                                                                                        const Json& data) {
  // Must come before VersionCompare, which would throw on "Unknown".
  if (current == "Unknown") return VersionResult::Ignore;
  if (Flag(data, "is_forbidden")) return VersionResult::DenyAccess;
  const auto version = data.find("version");
  const std::string latest = version != data.end() && version->is_string() ? version->get<std::string>() : "";
  // Equal versions give -1 and stop here, so a forced update applies only when the platform's
  // version is higher.
  if (VersionCompare(current, latest) != 1) return VersionResult::Ignore;
  if (Flag(data, "isforcedupdate")) return VersionResult::ForcePatch;
  return VersionResult::Patch;
}

bool VelkClient::VersionControl::isTriggeredInstall() {
  Lib::LocalStorage store("VersionState");
  // Read before the write below, or the first call would already return true.
  const bool installed = store.GetString("installed") == "True";
  store.SetString("installed", "True");
  return installed;
}

VelkClient::Json VelkClient::VersionControl::getVersionCalcCMDData(std::string_view channel, std::string_view version,
                                                                   VersionCalcUserReaction reaction) {
  Json data = Json::object();
  data["channel_id"] = std::string(channel);
  data["version"] = std::string(version);
  data["user_reaction"] = static_cast<int32_t>(reaction);
  return data;
}

}  // namespace Velk
