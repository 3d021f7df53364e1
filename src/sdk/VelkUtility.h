#pragma once
// VelkUtility: the SDK's utility component on the root object.
//
// It hosts every SDK routine (StartAsync): the routines run on this
// component, which lives on the persistent root object, so they survive scene
// loads. Its static operations read the device, network and system facts
// through the engine's platform bridge, call the app's tool plug-in
// (AndroidTool), and offer the two text encoders of the wire.
//
// Failures: the calls of PlexaActivity, SysVer, TelephonyNetwork,
// SetIconCount, AndroidTool::VelkPatch and AndroidTool::GetclibPost are not
// caught (Engine::PlatformCallError reaches the caller); every other fact
// catches them and answers its fallback as its comment says.
//
// The handles of the bridge's objects (the activity, the tool plug-in's
// instance, the badge) are made on first use and kept, for as long as the
// same bridge is installed. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "sdk/VelkSingletonBehavior.h"

namespace Velk {

class VelkUtility : public VelkSingletonBehavior<VelkUtility> {
 public:
  // Starts the routine on the instance (made when needed); an empty handle
  // without a running runtime.
  static Engine::RoutineHandle StartAsync(Engine::Routine routine);
  // Makes sure the main-thread dispatcher (Loom) is on the root object.
  static void EnsureLoom();

  // The current activity, read once and kept; failures are raised.
  static std::string PlexaActivity();
  // The activity's "getWLANMACAddress"; a failure is logged as the error
  // "VelkUtility.MacIDFV: " + its text and counts as empty; an empty answer
  // gives the engine's unique device identifier.
  static std::string MacIDFV();
  // The telephony device id; any failure counts as empty, and empty gives
  // the engine's unique device identifier.
  static std::string DeviceId();
  // The last `length` characters of DeviceId (all of it when shorter).
  static std::string GetTruncatedDeviceId(int32_t length);
  static std::string DeviceModel();
  // The system language's enumerator name ("ChineseTraditional", ...).
  static std::string Language();
  // The platform's API level ("SDK_INT"); failures are raised.
  static int32_t SysVer();
  // "Wifi", "Lan", a mobile generation (TelephonyNetwork) or "Unknown" (not
  // connected, an unknown type, or any failure).
  static std::string Network();
  // "2G", "3G", "4G" or "Unknown"; failures are raised.
  static std::string TelephonyNetwork();
  // The app icon's badge number; failures are raised.
  static void SetIconCount(int32_t count);

  // The network type text of "getType" (Network, step 2), and the mobile
  // generation text of "getNetworkType".
  static std::string NetworkTypeText(int32_t type);
  static std::string TelephonyTypeText(int32_t networkType);

  // The UTF-16 code units of the text as little-endian byte pairs, no
  // byte-order mark.
  static std::string StringToBytes(std::string_view text);
  // The text as well-formed UTF-8 (ill-formed bytes become U+FFFD); never
  // fails (any failure is logged and gives the empty text).
  static std::string StringToUTF8(std::string_view text);

  // The calls into the app's tool plug-in and the activity's own methods.
  class AndroidTool {
   public:
    AndroidTool() = delete;
    // Hands the plug-in an update to fetch and install; failures are raised.
    static void VelkPatch(std::string_view url, std::string_view message, bool ishotpachapk);
    // The plug-in's "GetClibPost" through a fresh "getInst"; failures raised.
    static std::string GetclibPost();
    // The plug-in's "GetAPINumber"; on failure the error "Get GetAPINumber
    // fail" is logged and "Unknow" answered.
    static std::string GetAPINumber();
    // The manifest meta-data without blanks and backslashes; "Unknown" (and
    // an error logged) on failure.
    static std::string getMetaData(std::string_view name);
    // The app's version code; 0 (and "Get VersionCode fail: ...") on failure.
    static int32_t getVersionCode();
    // The app's version name; "Unknown" (and "Get VersionName fail: ...") on
    // failure.
    static std::string getVersionName();

   private:
    friend class VelkUtility;
    // The plug-in's instance, got through "getInst" once per bridge.
    static void ToolObj();
    static inline uint64_t toolGeneration_ = 0;
  };

 private:
  static inline uint64_t activityGeneration_ = 0;
  static inline std::string activity_;
  static inline uint64_t badgeGeneration_ = 0;
};

}  // namespace Velk
