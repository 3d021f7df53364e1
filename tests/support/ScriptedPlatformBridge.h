#pragma once
// ScriptedPlatformBridge: a platform bridge for tests, every call of which
// answers as the test scripted it: with a value, with nothing (the calls
// whose answer may be absent), with a failure (PlatformCallError with the
// given text), or as a method the other side lacks (PlatformCallError
// "no method <name>"). An unscripted call lacks its method, but for the
// device facts, which answer the fixed values below. Every call is counted
// and recorded with its arguments.
//
// Calls are named as the bridge names them ("getWLANMACAddress",
// "getActiveNetworkInfo", "SDK_INT", "DeviceModel", ...). Integer answers
// are given as their decimal text; the network info with AnswerNetwork.
//
// The push plug-in's calls are "GCMPlugin.getInst", "GCMPlugin.initGCM",
// "GCMPlugin.register" and "GCMPlugin.unSubscribe". The value scripted for
// one of the last three is its result text, sent by SendMessage to
// "VelkObject" (delivered on the next frame); nothing scripted with
// AnswerNothing: no result ever; Hold: the result waits for ReleaseHeld.
// LackPushPlugin makes every plug-in call fail as a missing class does.
//
// The web view's calls are "webview.init", "webview.setVisibility",
// "webview.setMargins", "webview.setBackgroundColor",
// "webview.setBackgroundImage", "webview.loadURL" and
// "openWebviewActivity"; they succeed unless scripted otherwise and report
// nothing (a test sends the reports itself).
// The QQ plug-in's calls are "QQLoginPlugin.getInst", "QQLoginPlugin.doLogin",
// "QQLoginPlugin.getUserInfo" and "QQLoginPlugin.doLogout"; the value
// scripted for "doLogin" or "getUserInfo" is its answer text, sent to
// "VelkObject" as "LoginCallback" or "UserInfoCallback".

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PlatformBridge.h"

namespace TestSupport {

class ScriptedPlatformBridge : public Engine::PlatformBridge {
 public:
  ScriptedPlatformBridge();

  void Answer(std::string call, std::string value);
  void AnswerNothing(std::string call);
  void Fail(std::string call, std::string message);
  void Lack(std::string call);
  void AnswerNetwork(bool isConnected, int32_t type);
  // The push plug-in: the call's result is kept until ReleaseHeld.
  void Hold(std::string call, std::string result);
  void ReleaseHeld();
  void LackPushPlugin();

  // How often the call was made, and every call made, as
  // "name(argument, ...)", in order.
  int Calls(std::string_view call) const;
  const std::vector<std::string>& Record() const { return record_; }

  std::string currentActivity() override;
  std::string getWLANMACAddress() override;
  std::string getMetaData(std::string_view name) override;
  int32_t getPackageVersionCode() override;
  std::string getPackageVersionName() override;
  void getInst() override;
  void VelkPatch(std::string_view url, std::string_view message, bool isHotPatchApk) override;
  std::string GetClibPost() override;
  std::string GetAPINumber() override;
  std::optional<Engine::NetworkInfo> getActiveNetworkInfo() override;
  std::optional<int32_t> getNetworkType() override;
  std::string getDeviceId() override;
  int32_t SDK_INT() override;
  void badgeWith() override;
  void badgeCount(int32_t count) override;
  void gcmGetInst() override;
  void initGCM(std::string_view senderId, std::string_view topics) override;
  void gcmRegister() override;
  void unSubscribe(std::string_view token, std::string_view topics) override;
  // QQ login plug-in
  void qqGetInst() override;
  void qqDoLogin(std::string_view appId, std::string_view scope) override;
  void qqGetUserInfo() override;
  void qqDoLogout() override;
  std::string getAndroidRootPath() override;
  std::string DeviceUniqueIdentifier() override;
  std::string DeviceModel() override;
  std::string SystemLanguage() override;
  std::string OperatingSystem() override;
  Engine::ScreenSize DisplaySize() override;
  // Web view
  void webviewInit(std::string_view objectName, std::string_view closeButtonMode) override;
  void webviewSetVisibility(bool visible) override;
  void webviewSetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void webviewSetBackgroundColor(std::string_view color) override;
  void webviewSetBackgroundImage() override;
  void webviewLoadURL(std::string_view url, std::string_view closeUrl) override;
  void openWebviewActivity(std::string_view url, std::string_view data, std::string_view urlOnBackPressed) override;

 private:
  enum class Kind { Value, Nothing, Fail, Lack };
  struct Reply {
    Kind kind = Kind::Lack;
    std::string text;
  };
  // Records the call and answers its script: the value (nothing when the
  // call answers nothing), or raises.
  std::optional<std::string> Take(const std::string& call, const std::string& arguments = {});
  // A plug-in call: checks the class, then sends (or holds) its result.
  void PluginCall(const std::string& call, const std::string& method, const std::string& arguments);

  struct Held {
    std::string method;
    std::string result;
  };
  std::map<std::string, std::string, std::less<>> holds_;  // call → result
  std::vector<Held> held_;
  bool lackPushPlugin_ = false;
  std::map<std::string, Reply, std::less<>> script_;
  std::map<std::string, int, std::less<>> calls_;
  std::vector<std::string> record_;
};

}  // namespace TestSupport
