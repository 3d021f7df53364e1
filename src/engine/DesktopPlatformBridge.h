#pragma once
// DesktopPlatformBridge: the platform bridge of a desktop machine, which has
// no phone classes and no app plug-ins. It answers from the machine where it
// can and with fixed values where a desktop has nothing to say:
//
//   currentActivity           "desktop"
//   getWLANMACAddress          "" (no hardware identifier is ever read, so
//                              the caller falls back to the engine's own)
//   getMetaData(name)          "" (no manifest)
//   getPackageVersionCode      the build's version as major*10000 +
//                              minor*100 + patch (0.1.0 gives 100)
//   getPackageVersionName      the build's version text ("0.1.0")
//   getInst                    succeeds
//   VelkPatch                  downloads and runs nothing: the request is
//                              recorded (PatchRequests) and a warning logged
//   GetClibPost                ""
//   GetAPINumber               "0"
//   getActiveNetworkInfo       a wired network (type 9), connected while an
//                              interface other than loopback is up and running
//   getNetworkType             nothing (no "phone" service)
//   getDeviceId                "" (no telephony, no hardware identifier)
//   SDK_INT                    0 (no platform API level)
//   badgeWith, badgeCount      the count is kept (BadgeNumber), nothing shown
//   the push plug-in           a stand-in with no push service: gcmGetInst
//                              succeeds; initGCM answers {"code":0} and
//                              gcmRegister {"code":0,"data":{"token":t}}, by
//                              SendMessage to "VelkObject" (so on a later
//                              frame), t a random token made once per
//                              installation and kept in the preferences
//                              ("DesktopPushToken"); unSubscribe answers
//                              nothing
//   the QQ plug-in             a stand-in with no QQ client: getInst and
//                              doLogout succeed; doLogin and getUserInfo
//                              answer the texts chosen with SetQQAnswers by
//                              SendMessage to "VelkObject" (a later frame),
//                              at first {"Error":"no QQ client on this
//                              machine"}
//   getAndroidRootPath         the user's data home: $XDG_DATA_HOME, else
//                              $HOME/.local/share (each only when absolute),
//                              else "" (no storage root)
//   DeviceUniqueIdentifier     a random identifier made once per
//                              installation and kept in the preferences
//                              ("DeviceUniqueIdentifier"); without a running
//                              runtime, one kept for the process
//   DeviceModel                the machine's vendor and product name when it
//                              tells them, else "Desktop " + the processor
//                              architecture
//   SystemLanguage             the language of the message locale (LANGUAGE,
//                              LC_ALL, LC_MESSAGES, LANG, the first one set)
//   OperatingSystem            the distribution's name, the kernel's name,
//                              release and architecture
//   DisplaySize                the engine's screen size (Screen)
//   the web view and the       stand-ins that show nothing and keep their
//   web-view activity          state (DesktopWebview, reached by Webview() so
//                              that tests act as user and page)

#include <string>
#include <utility>
#include <vector>

#include "engine/DesktopWebview.h"
#include "engine/PlatformBridge.h"

namespace Engine {

class DesktopPlatformBridge : public PlatformBridge {
 public:
  struct PatchRequest {
    std::string url;
    std::string message;
    bool isHotPatchApk = false;
  };

  static constexpr std::string_view kIdentifierKey = "DeviceUniqueIdentifier";

  std::string currentActivity() override { return "desktop"; }
  std::string getWLANMACAddress() override { return {}; }
  std::string getMetaData(std::string_view) override { return {}; }
  int32_t getPackageVersionCode() override;
  std::string getPackageVersionName() override;

  void getInst() override {}
  void VelkPatch(std::string_view url, std::string_view message, bool isHotPatchApk) override;
  std::string GetClibPost() override { return {}; }
  std::string GetAPINumber() override { return "0"; }

  std::optional<NetworkInfo> getActiveNetworkInfo() override;
  std::optional<int32_t> getNetworkType() override { return std::nullopt; }
  std::string getDeviceId() override { return {}; }
  int32_t SDK_INT() override { return 0; }
  void badgeWith() override {}
  void badgeCount(int32_t count) override { badgeNumber_ = count; }
  std::string getAndroidRootPath() override;

  static constexpr std::string_view kPushTokenKey = "DesktopPushToken";
  void gcmGetInst() override {}
  void initGCM(std::string_view senderId, std::string_view topics) override;
  void gcmRegister() override;
  void unSubscribe(std::string_view, std::string_view) override {}

  // QQ login plug-in
  void SetQQAnswers(std::string login, std::string userInfo) {
    qqLoginAnswer_ = std::move(login);
    qqUserInfoAnswer_ = std::move(userInfo);
  }
  void qqGetInst() override {}
  void qqDoLogin(std::string_view, std::string_view) override {
    SendMessage("VelkObject", "LoginCallback", qqLoginAnswer_);
  }
  void qqGetUserInfo() override { SendMessage("VelkObject", "UserInfoCallback", qqUserInfoAnswer_); }
  void qqDoLogout() override {}

  std::string DeviceUniqueIdentifier() override;
  std::string DeviceModel() override;
  std::string SystemLanguage() override;
  std::string OperatingSystem() override;
  ScreenSize DisplaySize() override;

  // Web view
  void webviewInit(std::string_view objectName, std::string_view closeButtonMode) override {
    webview_.Init(objectName, closeButtonMode);
  }
  void webviewSetVisibility(bool visible) override { webview_.SetVisibility(visible); }
  void webviewSetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    webview_.SetMargins(left, top, right, bottom);
  }
  void webviewSetBackgroundColor(std::string_view color) override { webview_.SetBackgroundColor(color); }
  void webviewSetBackgroundImage() override { webview_.SetBackgroundImage(); }
  void webviewLoadURL(std::string_view url, std::string_view closeUrl) override { webview_.LoadUrl(url, closeUrl); }
  void openWebviewActivity(std::string_view url, std::string_view data, std::string_view urlOnBackPressed) override {
    webview_.OpenActivity(url, data, urlOnBackPressed);
  }
  DesktopWebview& Webview() { return webview_; }

  const std::vector<PatchRequest>& PatchRequests() const { return patchRequests_; }
  int32_t BadgeNumber() const { return badgeNumber_; }

 private:
  std::vector<PatchRequest> patchRequests_;
  int32_t badgeNumber_ = 0;
  std::string processIdentifier_;
  std::string processPushToken_;
  // Web view
  DesktopWebview webview_;
  // QQ login plug-in
  std::string qqLoginAnswer_ = R"({"Error":"no QQ client on this machine"})";
  std::string qqUserInfoAnswer_ = R"({"Error":"no QQ client on this machine"})";
};

}  // namespace Engine
