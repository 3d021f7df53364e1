#pragma once
// VelkClient::VersionControl: the update decisions from the platform's
// version data, static operations only.
//
// VersionCompare reads two dotted version numbers of two to four decimal
// components (components compare as numbers, so 1.2.0 is below 1.10.0) and
// gives 1 when the old one is lower, else -1 (equal ones included); any other
// text raises std::invalid_argument. CheckVersionLogic decides, in this
// order: an "Unknown" current version is ignored; "is_forbidden" denies
// access; a current version not lower than "version" is ignored;
// "isforcedupdate" forces the patch; otherwise a patch is offered.
// isTriggeredInstall reads and sets "installed" in the store "VersionState":
// false on the first call of an installation, true after.

#include <cstdint>
#include <string_view>

#include "sdk/VelkClient.h"

namespace Velk {

class VelkClient::VersionControl {
 public:
  enum class VersionResult : int32_t { Ignore = 0, Patch = 1, MentionPatch = 2, ForcePatch = 3, DenyAccess = 4 };
  enum class VersionCalcUserReaction : int32_t { Download = 0, NoDownload = 1, MentionDownload = 2, MentionNoDownload = 3 };

  VersionControl() = delete;

  static int32_t VersionCompare(std::string_view oldVersion, std::string_view newVersion);
  static VersionResult CheckVersionLogic(std::string_view current, const Json& data);
  static bool isTriggeredInstall();
  static Json getVersionCalcCMDData(std::string_view channel, std::string_view version, VersionCalcUserReaction reaction);
};

}  // namespace Velk
