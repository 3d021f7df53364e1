/*
 * Answers platform calls from a script keyed by call name, and keeps a count and a text record of
 * the calls made. Answer, AnswerNothing, Fail and Lack write the script, the latest entry for a
 * name winning, and Take reads it to return text, return no value or throw. Push plug-in calls
 * pass through PluginCall, which can also send the result to VelkObject as a message. After Hold,
 * that message waits in a queue until ReleaseHeld.
 */
#include "support/ScriptedPlatformBridge.h"

#include <utility>

namespace TestSupport {

ScriptedPlatformBridge::ScriptedPlatformBridge() {
  Answer("DeviceUniqueIdentifier", "engine-unique-id");
  Answer("DeviceModel", "Scripted Phone");
  Answer("SystemLanguage", "English");
  Answer("OperatingSystem", "Scripted OS 1.0");
  // Web view
  for (const char* call : {"webview.init", "webview.setVisibility", "webview.setMargins", "webview.setBackgroundColor",
                           "webview.setBackgroundImage", "webview.loadURL", "openWebviewActivity"}) {
    // The web view methods discard the text, so the entry matters only for its kind.
    Answer(call, "");
  }
}

void ScriptedPlatformBridge::Answer(std::string call, std::string value) {
  script_[std::move(call)] = {Kind::Value, std::move(value)};
}
void ScriptedPlatformBridge::AnswerNothing(std::string call) { script_[std::move(call)] = {Kind::Nothing, {}}; }
void ScriptedPlatformBridge::Fail(std::string call, std::string message) {
  script_[std::move(call)] = {Kind::Fail, std::move(message)};
}
void ScriptedPlatformBridge::Lack(std::string call) { script_[std::move(call)] = {Kind::Lack, {}}; }
void ScriptedPlatformBridge::AnswerNetwork(bool isConnected, int32_t type) {
  // One string carries both values: (true, 1) becomes "connected 1", which getActiveNetworkInfo
  // splits again. getNetworkType has its own entry and is not set here.
  Answer("getActiveNetworkInfo", (isConnected ? "connected " : "disconnected ") + std::to_string(type));
}

void ScriptedPlatformBridge::Hold(std::string call, std::string result) {
  // The Value entry lets Take succeed, so PluginCall gets as far as looking up the hold. The copy
  // of call must come before the move on the next line. A later Answer does not end the hold: the
  // held result is still the one queued.
  script_[call] = {Kind::Value, {}};
  holds_[std::move(call)] = std::move(result);
}

void ScriptedPlatformBridge::ReleaseHeld() {
  // The queue is emptied before the first message goes out, so a held call made during delivery
  // joins a fresh queue and waits for the next release. The holds themselves stay in force.
  for (Held& held : std::exchange(held_, {})) {
    Engine::PlatformBridge::SendMessage("VelkObject", std::move(held.method), std::move(held.result));
  }
}

void ScriptedPlatformBridge::LackPushPlugin() { lackPushPlugin_ = true; }

void ScriptedPlatformBridge::PluginCall(const std::string& call, const std::string& method,
                                        const std::string& arguments) {
  // Checked before the script, so it overrides any Answer or Fail for these calls. Take is not
  // reached, hence the counting and recording are repeated here.
  if (lackPushPlugin_) {
    ++calls_[call];
    record_.push_back(call + "(" + arguments + ")");
    throw Engine::PlatformCallError("no class com.dovra.push.gcm.GCMPlugin");
  }
  const std::optional<std::string> result = Take(call, arguments);
  // An empty method marks a call without a callback. A call scripted with AnswerNothing sends no
  // message either, and is not queued even if a hold exists for it.
  if (!result || method.empty()) return;
  const auto held = holds_.find(call);
  if (held != holds_.end()) {
    // Queues the result given to Hold, not the scripted text.
    held_.push_back({method, held->second});
    return;
  }
  Engine::PlatformBridge::SendMessage("VelkObject", method, *result);
}

int ScriptedPlatformBridge::Calls(std::string_view call) const {
  const auto found = calls_.find(call);
  return found != calls_.end() ? found->second : 0;
}

// Counts and records before looking at the script, so calls that throw are logged too.
// Take("getMetaData", "X") is recorded as "getMetaData(X)".
std::optional<std::string> ScriptedPlatformBridge::Take(const std::string& call, const std::string& arguments) {
  ++calls_[call];
  record_.push_back(call + "(" + arguments + ")");
  const auto found = script_.find(call);
  const Reply reply = found != script_.end() ? found->second : Reply{};
  switch (reply.kind) {
    case Kind::Value:
      return reply.text;
    case Kind::Nothing:
      return std::nullopt;
    case Kind::Fail:
      throw Engine::PlatformCallError(reply.text);
    case Kind::Lack:
      // Leaves the switch for the throw below it, which names the call.
      break;
  }
  throw Engine::PlatformCallError("no method " + call);
}

// In the string getters, AnswerNothing and an empty Answer look the same to the caller, while Fail
// and Lack throw through.
std::string ScriptedPlatformBridge::currentActivity() { return Take("currentActivity").value_or(""); }
std::string ScriptedPlatformBridge::getWLANMACAddress() { return Take("getWLANMACAddress").value_or(""); }
std::string ScriptedPlatformBridge::getMetaData(std::string_view name) {
  return Take("getMetaData", std::string(name)).value_or("");
}
int32_t ScriptedPlatformBridge::getPackageVersionCode() {
  // AnswerNothing gives 0, but scripted text that does not start with a number makes std::stoi
  // throw std::invalid_argument.
  return std::stoi(Take("getPackageVersionCode").value_or("0"));
}
std::string ScriptedPlatformBridge::getPackageVersionName() { return Take("getPackageVersionName").value_or(""); }
void ScriptedPlatformBridge::getInst() { Take("getInst"); }
void ScriptedPlatformBridge::VelkPatch(std::string_view url, std::string_view message, bool isHotPatchApk) {
  // Arguments are joined with a comma and a space and are not escaped, so a comma inside the
  // message looks like a separator in the record.
  Take("VelkPatch", std::string(url) + ", " + std::string(message) + ", " + (isHotPatchApk ? "true" : "false"));
}
// Script and record use the dotted name, here "GCMPlugin.getInst", not the C++ method name.
void ScriptedPlatformBridge::gcmGetInst() { PluginCall("GCMPlugin.getInst", {}, {}); }
void ScriptedPlatformBridge::initGCM(std::string_view senderId, std::string_view topics) {
  PluginCall("GCMPlugin.initGCM", "GCMInitCallback", std::string(senderId) + ", " + std::string(topics));
}
void ScriptedPlatformBridge::gcmRegister() { PluginCall("GCMPlugin.register", "GCMRegisterCallback", {}); }
void ScriptedPlatformBridge::unSubscribe(std::string_view token, std::string_view topics) {
  PluginCall("GCMPlugin.unSubscribe", {}, std::string(token) + ", " + std::string(topics));
}
// QQ login plug-in
void ScriptedPlatformBridge::qqGetInst() { Take("QQLoginPlugin.getInst"); }
// Goes to Take directly instead of PluginCall, so LackPushPlugin has no effect and a Hold does not
// delay the callback. The answer is sent before this method returns control to its caller.
void ScriptedPlatformBridge::qqDoLogin(std::string_view appId, std::string_view scope) {
  const std::optional<std::string> answer =
      Take("QQLoginPlugin.doLogin", std::string(appId) + ", " + std::string(scope));
  if (answer) Engine::PlatformBridge::SendMessage("VelkObject", "LoginCallback", *answer);
}
void ScriptedPlatformBridge::qqGetUserInfo() {
  const std::optional<std::string> answer = Take("QQLoginPlugin.getUserInfo");
  if (answer) Engine::PlatformBridge::SendMessage("VelkObject", "UserInfoCallback", *answer);
}
void ScriptedPlatformBridge::qqDoLogout() { Take("QQLoginPlugin.doLogout"); }
std::string ScriptedPlatformBridge::GetClibPost() { return Take("GetClibPost").value_or(""); }
std::string ScriptedPlatformBridge::GetAPINumber() { return Take("GetAPINumber").value_or(""); }

std::optional<Engine::NetworkInfo> ScriptedPlatformBridge::getActiveNetworkInfo() {
  const std::optional<std::string> text = Take("getActiveNetworkInfo");
  if (!text) return std::nullopt;
  // Without a space, find gives npos, and npos + 1 wraps to 0, so both parts are the whole text:
  // "7" reads as not connected with type 7, while "connected" alone makes std::stoi throw.
  const auto space = text->find(' ');
  Engine::NetworkInfo info;
  info.isConnected = text->substr(0, space) == "connected";
  info.type = std::stoi(text->substr(space + 1));
  return info;
}

std::optional<int32_t> ScriptedPlatformBridge::getNetworkType() {
  const std::optional<std::string> text = Take("getNetworkType");
  // No answer stays distinct from type 0, unlike in getPackageVersionCode.
  if (!text) return std::nullopt;
  return std::stoi(*text);
}

std::string ScriptedPlatformBridge::getDeviceId() { return Take("getDeviceId").value_or(""); }
int32_t ScriptedPlatformBridge::SDK_INT() { return std::stoi(Take("SDK_INT").value_or("0")); }
void ScriptedPlatformBridge::badgeWith() { Take("badgeWith"); }
void ScriptedPlatformBridge::badgeCount(int32_t count) { Take("badgeCount", std::to_string(count)); }
std::string ScriptedPlatformBridge::getAndroidRootPath() { return Take("getAndroidRootPath").value_or(""); }
std::string ScriptedPlatformBridge::DeviceUniqueIdentifier() { return Take("DeviceUniqueIdentifier").value_or(""); }
std::string ScriptedPlatformBridge::DeviceModel() { return Take("DeviceModel").value_or(""); }
std::string ScriptedPlatformBridge::SystemLanguage() { return Take("SystemLanguage").value_or(""); }
std::string ScriptedPlatformBridge::OperatingSystem() { return Take("OperatingSystem").value_or(""); }
// Fixed size that bypasses Take: it cannot be scripted and leaves no trace in the count or record.
Engine::ScreenSize ScriptedPlatformBridge::DisplaySize() { return {720, 1280}; }

// Web view
void ScriptedPlatformBridge::webviewInit(std::string_view objectName, std::string_view closeButtonMode) {
  Take("webview.init", std::string(objectName) + ", " + std::string(closeButtonMode));
}
void ScriptedPlatformBridge::webviewSetVisibility(bool visible) {
  Take("webview.setVisibility", visible ? "true" : "false");
}
void ScriptedPlatformBridge::webviewSetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Margins 1, 2, 3, 4 are recorded as "webview.setMargins(1, 2, 3, 4)", in the order left, top,
  // right, bottom.
  Take("webview.setMargins", std::to_string(left) + ", " + std::to_string(top) + ", " + std::to_string(right) + ", " +
                                 std::to_string(bottom));
}
void ScriptedPlatformBridge::webviewSetBackgroundColor(std::string_view color) {
  Take("webview.setBackgroundColor", std::string(color));
}
void ScriptedPlatformBridge::webviewSetBackgroundImage() { Take("webview.setBackgroundImage"); }
void ScriptedPlatformBridge::webviewLoadURL(std::string_view url, std::string_view closeUrl) {
  Take("webview.loadURL", std::string(url) + ", " + std::string(closeUrl));
}
void ScriptedPlatformBridge::openWebviewActivity(std::string_view url, std::string_view data,
                                                 std::string_view urlOnBackPressed) {
  Take("openWebviewActivity", std::string(url) + ", " + std::string(data) + ", " + std::string(urlOnBackPressed));
}

}  // namespace TestSupport
