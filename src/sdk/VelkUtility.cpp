/*
 * Answers device, network and app questions by calling the platform bridge and turning its results
 * into plain text or numbers. The activity, the badge and the tool plug-in are each tied to the
 * bridge's generation number: when it differs from the one last recorded, the object is fetched
 * again before use. Several methods call PlexaActivity only for that effect and drop its result.
 * Device and system texts pass through StringToUTF8 before they are returned.
 */
#include "sdk/VelkUtility.h"

#include <exception>
#include <utility>

#include "engine/PlatformBridge.h"
#include "sdk/Loom.h"
#include "sdk/VelkDebug.h"
#include "sdk/wire/TextEncoding.h"

namespace Velk {

namespace {

Engine::PlatformBridge& Bridge() { return Engine::PlatformBridge::Current(); }

}  // namespace

Engine::RoutineHandle VelkUtility::StartAsync(Engine::Routine routine) {
  // Without an instance the routine is dropped here and handed to no host.
  VelkUtility* host = Inst();
  if (host == nullptr) return {};
  return host->StartRoutine(std::move(routine));
}

void VelkUtility::EnsureLoom() { VelkObject::EnsureComponentExist<Loom>(); }

std::string VelkUtility::PlexaActivity() {
  const uint64_t generation = Engine::PlatformBridge::Generation();
  if (activityGeneration_ != generation) {
    // The generation is recorded after the fetch, so a fetch that throws leaves the old number and
    // the next call tries again.
    activity_ = Bridge().currentActivity();
    activityGeneration_ = generation;
  }
  return activity_;
}

std::string VelkUtility::MacIDFV() {
  std::string mac;
  try {
    // Called inside the try, so a failure to get the activity ends in the same fallback as a
    // failed address call.
    PlexaActivity();
    mac = Bridge().getWLANMACAddress();
  } catch (const std::exception& e) {
    VelkDebug::LogError(std::string("VelkUtility.MacIDFV: ") + e.what());
    mac.clear();
  }
  // Reached with an empty text both after a caught failure and after an empty answer.
  if (mac.empty()) mac = Bridge().DeviceUniqueIdentifier();
  return StringToUTF8(mac);
}

std::string VelkUtility::DeviceId() {
  std::string id;
  try {
    id = Bridge().getDeviceId();
  } catch (const std::exception&) {
    id.clear();
  }
  if (id.empty()) id = Bridge().DeviceUniqueIdentifier();
  return StringToUTF8(id);
}

// Characters are counted as code points of the UTF-8 text.
std::string VelkUtility::GetTruncatedDeviceId(int32_t length) {
  const std::string id = DeviceId();
  if (length <= 0) return {};
  // Walks back from the end one character at a time; the inner loop steps over continuation bytes
  // (10xxxxxx) so that the cut never splits a character. With "aé9" (4 bytes) and length 2, start
  // goes from 4 to 3 for "9", then over byte 2 to 1 for "é", and the result is "é9". A shorter id
  // stops at start 0 and is returned whole.
  std::size_t start = id.size();
  int32_t kept = 0;
  while (start > 0 && kept < length) {
    --start;
    while (start > 0 && (static_cast<unsigned char>(id[start]) & 0xC0u) == 0x80u) --start;
    ++kept;
  }
  return id.substr(start);
}

std::string VelkUtility::DeviceModel() { return StringToUTF8(Bridge().DeviceModel()); }

std::string VelkUtility::Language() { return StringToUTF8(Bridge().SystemLanguage()); }

int32_t VelkUtility::SysVer() { return Bridge().SDK_INT(); }

// The mobile types need a second platform call to learn the generation. That call may throw:
// Network catches it, but a direct caller has to expect it.
std::string VelkUtility::NetworkTypeText(int32_t type) {
  switch (type) {
    case 1:
      return "Wifi";
    case 9:
      return "Lan";
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      return TelephonyNetwork();
    default:
      return "Unknown";
  }
}

std::string VelkUtility::TelephonyTypeText(int32_t networkType) {
  // The platform's network-type constants 1 (GPRS) to 15 (HSPA+).
  static constexpr const char* kGenerations[] = {"2G", "2G", "3G", "2G", "3G", "3G", "2G", "3G",
                                                 "3G", "3G", "2G", "3G", "4G", "3G", "3G"};
  // The table starts at type 1, hence the shift by one: type 13 reads index 12 and gives "4G",
  // while 0 and 16 fall outside and give "Unknown".
  if (networkType < 1 || networkType > 15) return "Unknown";
  return kGenerations[networkType - 1];
}

std::string VelkUtility::Network() {
  try {
    PlexaActivity();
    const std::optional<Engine::NetworkInfo> info = Bridge().getActiveNetworkInfo();
    if (!info || !info->isConnected) return "Unknown";
    // Stays inside the try, because TelephonyNetwork raises its failures and this method must
    // answer "Unknown" instead.
    return NetworkTypeText(info->type);
  } catch (const std::exception&) {
    return "Unknown";
  }
}

std::string VelkUtility::TelephonyNetwork() {
  PlexaActivity();
  const std::optional<int32_t> type = Bridge().getNetworkType();
  return type ? TelephonyTypeText(*type) : "Unknown";
}

void VelkUtility::SetIconCount(int32_t count) {
  const uint64_t generation = Engine::PlatformBridge::Generation();
  // badgeWith runs once per bridge, before the first count is set. Its generation is stored only
  // after it succeeds, so a failure is retried on the next call.
  if (badgeGeneration_ != generation) {
    PlexaActivity();
    Bridge().badgeWith();
    badgeGeneration_ = generation;
  }
  Bridge().badgeCount(count);
}

std::string VelkUtility::StringToBytes(std::string_view text) {
  return Wire::Utf8ToUtf16LittleEndianBytes(text);
}

std::string VelkUtility::StringToUTF8(std::string_view text) {
  try {
    return Wire::ToValidUtf8(text);
  } catch (const std::exception& e) {
    VelkDebug::LogError(e.what());
    VelkDebug::LogError("at Velk.VelkUtility.StringToUTF8");
    return {};
  }
}

// ---- the tool plug-in ----------------------------------------------------------

void VelkUtility::AndroidTool::ToolObj() {
  const uint64_t generation = Engine::PlatformBridge::Generation();
  // As with the activity, the number is stored after getInst returns, so a throwing call is
  // repeated next time.
  if (toolGeneration_ == generation) return;
  Bridge().getInst();
  toolGeneration_ = generation;
}

void VelkUtility::AndroidTool::VelkPatch(std::string_view url, std::string_view message, bool ishotpachapk) {
  ToolObj();
  Bridge().VelkPatch(url, message, ishotpachapk);
}

std::string VelkUtility::AndroidTool::GetclibPost() {
  Bridge().getInst();
  return Bridge().GetClibPost();
}

std::string VelkUtility::AndroidTool::GetAPINumber() {
  try {
    Bridge().getInst();
    return Bridge().GetAPINumber();
  } catch (const std::exception&) {
    VelkDebug::LogError("Get GetAPINumber fail");
    return "Unknow";
  }
}

std::string VelkUtility::AndroidTool::getMetaData(std::string_view name) {
  try {
    PlexaActivity();
    std::string value = Bridge().getMetaData(name);
    std::erase_if(value, [](char c) { return c == ' ' || c == '\\'; });
    return value;
  } catch (const std::exception& e) {
    VelkDebug::LogError(std::string("Get MetaData fail: ") + e.what());
    return "Unknown";
  }
}

int32_t VelkUtility::AndroidTool::getVersionCode() {
  try {
    PlexaActivity();
    return Bridge().getPackageVersionCode();
  } catch (const std::exception& e) {
    VelkDebug::LogError(std::string("Get VersionCode fail: ") + e.what());
    return 0;
  }
}

std::string VelkUtility::AndroidTool::getVersionName() {
  try {
    PlexaActivity();
    return Bridge().getPackageVersionName();
  } catch (const std::exception& e) {
    VelkDebug::LogError(std::string("Get VersionName fail: ") + e.what());
    return "Unknown";
  }
}

}  // namespace Velk
