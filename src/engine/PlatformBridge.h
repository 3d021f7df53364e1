#pragma once
// PlatformBridge: the engine's bridge to the phone's platform classes and to
// the app's own plug-ins, and its device facts.
//
// The calls carry the names of the platform methods they stand for, so the
// code that makes them reads like the contract it keeps:
//   the current activity ("currentActivity") and its own methods
//     "getWLANMACAddress", "getMetaData", "getPackageVersionCode",
//     "getPackageVersionName";
//   the tool plug-in's "getInst", "VelkPatch", "GetClibPost", "GetAPINumber";
//   the "connectivity" service's active network, the "phone" service's
//     network type, the telephony id, the API level "SDK_INT";
//   the app icon's badge ("with" the activity once, then "count");
//   the push plug-in "com.dovra.push.gcm.GCMPlugin": "getInst", "initGCM",
//     "register", "unSubscribe", which answers later by SendMessage to
//     "VelkObject" ("GCMInitCallback", "GCMRegisterCallback", "GCMOnMessage").
//   the external storage directory's absolute path ("getAndroidRootPath").
//   the embedded web view: made once with the name of the object its reports
//     go to and the close-button mode ("open" or "close"), then shown or
//     hidden, its margins, background and pages; and the activity's
//     "openWebviewActivity". Both report by SendMessage to that object
//     ("JsCallback", "onLoadStart", "onLoadFinish", "onLoadFail"), each
//     report naming the origin of the page behind it (WebviewReport).
// Each of these can fail as a call into another runtime can: a missing class
// or method, or an exception on the other side. A failure raises
// PlatformCallError; what the caller does with it is the caller's rule.
//
// The device facts (unique identifier, model, system language, operating
// system, screen size) are the engine's own and never fail.
//
// Plug-ins answer asynchronously by naming a scene object and a method:
// SendMessage queues such an answer from any thread, and the runtime
// delivers the queue on the main thread at the start of every frame to the
// PlatformMessageReceiver components of the first active object of that
// name.
//
// One bridge is current per process: the desktop bridge unless Install put
// another in place (tests install a scripted one).

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

class PlatformCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The answer of the "connectivity" service's "getActiveNetworkInfo".
struct NetworkInfo {
  bool isConnected = false;
  int32_t type = -1;  // "getType": 0 mobile, 1 Wi-Fi, 9 Ethernet, ...
};

struct ScreenSize {
  int32_t width = 0;
  int32_t height = 0;
};

class PlatformBridge {
 public:
  virtual ~PlatformBridge() = default;

  // The current activity, by a name of it.
  virtual std::string currentActivity() = 0;
  // The activity's own methods.
  virtual std::string getWLANMACAddress() = 0;
  virtual std::string getMetaData(std::string_view name) = 0;
  virtual int32_t getPackageVersionCode() = 0;
  virtual std::string getPackageVersionName() = 0;

  // The tool plug-in: its instance, and its operations.
  virtual void getInst() = 0;
  virtual void VelkPatch(std::string_view url, std::string_view message, bool isHotPatchApk) = 0;
  virtual std::string GetClibPost() = 0;
  virtual std::string GetAPINumber() = 0;

  // The "connectivity" service's active network; nothing when the service or
  // the network info is absent.
  virtual std::optional<NetworkInfo> getActiveNetworkInfo() = 0;
  // The "phone" service's "getNetworkType"; nothing without the service.
  virtual std::optional<int32_t> getNetworkType() = 0;
  // The telephony manager's "getDeviceId".
  virtual std::string getDeviceId() = 0;
  // "SDK_INT" of the platform's build version.
  virtual int32_t SDK_INT() = 0;
  // The badge: bound "with" the current activity, then given its "count".
  virtual void badgeWith() = 0;
  virtual void badgeCount(int32_t count) = 0;
  // The absolute path of the device's external storage, where files that
  // outlive the app's own data are kept; the empty text when there is none.
  virtual std::string getAndroidRootPath() = 0;

  // The push plug-in: its instance (raises when the class is missing), and
  // its operations; the results come later as named messages.
  virtual void gcmGetInst() = 0;
  virtual void initGCM(std::string_view senderId, std::string_view topics) = 0;
  virtual void gcmRegister() = 0;
  virtual void unSubscribe(std::string_view token, std::string_view topics) = 0;

  // Web view: the embedded web view (made once, before any other of its
  // calls) and the activity's "openWebviewActivity"(url, data,
  // urlOnBackPressed). Pressing the view's close button loads the close
  // address of its last load; the activity's back key loads urlOnBackPressed.
  virtual void webviewInit(std::string_view objectName, std::string_view closeButtonMode) = 0;
  virtual void webviewSetVisibility(bool visible) = 0;
  virtual void webviewSetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual void webviewSetBackgroundColor(std::string_view color) = 0;
  virtual void webviewSetBackgroundImage() = 0;
  virtual void webviewLoadURL(std::string_view url, std::string_view closeUrl) = 0;
  virtual void openWebviewActivity(std::string_view url, std::string_view data, std::string_view urlOnBackPressed) = 0;
  // QQ login plug-in "com.dovra.QQ.QQLoginPlugin": its instance ("getInst",
  // raises when the class is missing) and its operations; "doLogin" and
  // "getUserInfo" answer later by SendMessage to "VelkObject"
  // ("LoginCallback", "UserInfoCallback") with a JSON text.
  virtual void qqGetInst() = 0;
  virtual void qqDoLogin(std::string_view appId, std::string_view scope) = 0;
  virtual void qqGetUserInfo() = 0;
  virtual void qqDoLogout() = 0;

  // The engine's device facts.
  virtual std::string DeviceUniqueIdentifier() = 0;
  virtual std::string DeviceModel() = 0;
  // The name of the system language's enumerator ("English",
  // "ChineseTraditional", ...; see SystemLanguage).
  virtual std::string SystemLanguage() = 0;
  virtual std::string OperatingSystem() = 0;
  virtual ScreenSize DisplaySize() = 0;

  // The current bridge.
  static PlatformBridge& Current();
  // Makes the bridge current (null: the desktop bridge again) and returns
  // the previous one. Main thread only.
  static std::shared_ptr<PlatformBridge> Install(std::shared_ptr<PlatformBridge> bridge);
  // Changes with every Install, so that handles a user keeps of the bridge's
  // objects can tell they belong to an earlier bridge.
  static uint64_t Generation();

  // Queues a plug-in's answer for the named object's method (any thread).
  static void SendMessage(std::string objectName, std::string method, std::string argument);
  // Delivers the queued answers (the runtime does it each frame; main thread).
  static void DeliverMessages();
};

}  // namespace Engine
