/*
 * Answers the bridge's queries from environment variables, system files, uname and the list of
 * network interfaces. The device identifier and the push token are made at random on first
 * request, then kept in Preferences when a runtime is available and in a member otherwise. The
 * push plug-in's answers do not return to the caller but go out through SendMessage. Update
 * requests are only recorded and logged.
 */
#include "engine/DesktopPlatformBridge.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SystemLanguage.h"

namespace Engine {

namespace {

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A file that cannot be opened leaves the line empty, so the result is "" and no error is raised.
std::string FirstLine(const char* file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return Trimmed(line);
}

// PRETTY_NAME of os-release, without its quotes.
std::string DistributionName() {
  // The second file is tried when the first is missing or has no such entry.
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string value = line.substr(12);
      // The size is tested first because front() on an empty string is undefined.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
      return Trimmed(value);
    }
  }
  return {};
}

// 32 lower-case hexadecimal digits from the system's random source.
std::string NewIdentifier() {
  std::random_device source;
  std::ostringstream text;
  text << std::hex;
  for (int i = 0; i < 4; ++i) {
    const uint32_t word = source();
    // Shifts run from 28 down to 0, so each word gives eight digits, highest first. Printing the
    // word whole would drop leading zeros: 42 must come out as 0000002a.
    for (int shift = 28; shift >= 0; shift -= 4) text << ((word >> shift) & 0xFu);
  }
  return text.str();
}

}  // namespace

int32_t DesktopPlatformBridge::getPackageVersionCode() {
  // 1.2.3 gives 10203. Codes sort like versions only while minor and patch stay below 100.
  return PROJECT_VERSION_MAJOR * 10000 + PROJECT_VERSION_MINOR * 100 + PROJECT_VERSION_PATCH;
}

std::string DesktopPlatformBridge::getPackageVersionName() { return PROJECT_VERSION_TEXT; }

void DesktopPlatformBridge::VelkPatch(std::string_view url, std::string_view message, bool isHotPatchApk) {
  patchRequests_.push_back({std::string(url), std::string(message), isHotPatchApk});
  Log::Warning("An update was handed to the platform (url \"" + std::string(url) + "\", hot patch " +
               (isHotPatchApk ? "yes" : "no") + "); a desktop build downloads and installs nothing.");
}

std::optional<NetworkInfo> DesktopPlatformBridge::getActiveNetworkInfo() {
  NetworkInfo info;
  info.type = 9;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) == 0) {
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
      const unsigned flags = i->ifa_flags;
      // Loopback is normally up even on a machine with no network, so it proves nothing. An
      // interface with its cable unplugged can be up without running.
      if ((flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0) {
        info.isConnected = true;
        break;
      }
    }
    // The list is allocated by getifaddrs and must be released here; the break above still reaches
    // this call.
    freeifaddrs(interfaces);
  }
  return info;
}

std::string DesktopPlatformBridge::getAndroidRootPath() {
  const auto absolute = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0' || !std::filesystem::path(value).is_absolute()) return {};
    return value;
  };
  const std::string dataHome = absolute("XDG_DATA_HOME");
  if (!dataHome.empty()) return dataHome;
  const std::string home = absolute("HOME");
  // Unlike Application::DataPath, there is no fallback to the temporary folder, and no game folder
  // is appended.
  if (home.empty()) return {};
  return (std::filesystem::path(home) / ".local" / "share").string();
}

std::string DesktopPlatformBridge::DeviceUniqueIdentifier() {
  // An identifier handed out before the runtime is available is not carried into the preferences,
  // so a later call may give a different one.
  if (!Runtime::IsAvailable()) {
    if (processIdentifier_.empty()) processIdentifier_ = NewIdentifier();
    return processIdentifier_;
  }
  std::string identifier = Preferences::GetString(kIdentifierKey);
  if (identifier.empty()) {
    identifier = NewIdentifier();
    Preferences::SetString(kIdentifierKey, identifier);
    // Saved at once, because a lost value would be replaced by a new identifier on the next run.
    Preferences::Save();
  }
  return identifier;
}

// Both arguments are ignored; the answer is the same whatever they hold.
void DesktopPlatformBridge::initGCM(std::string_view, std::string_view) {
  SendMessage("VelkObject", "GCMInitCallback", R"({"code":0})");
}

void DesktopPlatformBridge::gcmRegister() {
  std::string token;
  // Follows the same scheme as DeviceUniqueIdentifier, with its own key and member, so the token
  // and the identifier are unrelated.
  if (!Runtime::IsAvailable()) {
    if (processPushToken_.empty()) processPushToken_ = NewIdentifier();
    token = processPushToken_;
  } else {
    token = Preferences::GetString(kPushTokenKey);
    if (token.empty()) {
      token = NewIdentifier();
      Preferences::SetString(kPushTokenKey, token);
      Preferences::Save();
    }
  }
  // A token from NewIdentifier is all hexadecimal digits, so it goes into the JSON text without
  // escaping.
  SendMessage("VelkObject", "GCMRegisterCallback", R"({"code":0,"data":{"token":")" + token + R"("}})");
}

std::string DesktopPlatformBridge::DeviceModel() {
  const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  // Trimming the joined text removes the separating space when either half is missing, and leaves
  // nothing when both are.
  const std::string model = Trimmed(vendor + " " + product);
  if (!model.empty()) return model;
  // Zeroed first, so the fields read as empty strings if uname fails.
  utsname system{};
  uname(&system);
  return std::string("Desktop ") + system.machine;
}

std::string DesktopPlatformBridge::SystemLanguage() {
  std::string locale;
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset: LANGUAGE="" with LANG=de_DE.UTF-8 gives de_DE.UTF-8.
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  // LANGUAGE is a list ("de_AT:de"): its first entry counts.
  locale = locale.substr(0, locale.find(':'));
  // The locale is empty when no variable is set or the list begins with a colon; "C" is then
  // looked up.
  return std::string(SystemLanguageName(SystemLanguageOfLocale(locale.empty() ? "C" : locale)));
}

std::string DesktopPlatformBridge::OperatingSystem() {
  utsname system{};
  uname(&system);
  std::string text = DistributionName();
  if (!text.empty()) text += ", ";
  text += std::string(system.sysname) + " " + system.release + " " + system.machine;
  return text;
}

ScreenSize DesktopPlatformBridge::DisplaySize() { return {Screen::Width(), Screen::Height()}; }

}  // namespace Engine
