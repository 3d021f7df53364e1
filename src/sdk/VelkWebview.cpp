/*
 * Drives the platform's web view and web-view activity, and passes what their pages send back to
 * the game. Each load first records the origin of its address, one for the view and one for the
 * activity. Reports coming back carry the origin of the page that sent them; OnLoadStart and
 * JsCallback compare it with the recorded one before they call a registered handler or the game's
 * callback. Inst must come first, since it makes the view for the installed bridge, and calls into
 * the platform go through OnPlatform, which logs a failed call and carries on.
 */
#include "sdk/VelkWebview.h"

#include <utility>

#include "engine/PlatformBridge.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkObject.h"
#include "sdk/WebviewMonitor.h"
#include "sdk/wire/Base64.h"
#include "sdk/wire/TextEncoding.h"

namespace Velk {

namespace {

constexpr std::string_view kCloseMessage = "VelkClose";

// Adds a slash only where none ends the text, so "front" and "front/" both give "front/"; the
// empty text gives "/".
std::string WithSlash(std::string_view text) {
  std::string out(text);
  if (out.empty() || out.back() != '/') out.push_back('/');
  return out;
}

// Runs a call into the platform view. A platform that fails a call (no view,
// an exception on the other side) leaves the game running: the failure is
// logged by the operation's name alone, since the platform's own text may
// quote the address.
template <class Call>
void OnPlatform(std::string_view operation, Call&& call) {
  try {
    // Only PlatformCallError is caught; any other exception from the call passes through to the
    // caller.
    call(Engine::PlatformBridge::Current());
  } catch (const Engine::PlatformCallError&) {
    VelkDebug::LogError("VelkWebview: the platform web view failed " + std::string(operation) + ".");
  }
}

}  // namespace

void VelkWebview::setCloseButtonHideBeforeInit() {
  // Has an effect only before the first Inst, which sets made_ and hands the tag to the platform.
  // It does not go through Inst itself, as that would make the view too early.
  if (!made_) closeBtnTag_ = "close";
}

VelkWebview& VelkWebview::Inst() {
  static VelkWebview instance;
  // Runs on every access, not just the first, so a bridge installed later gets its own view.
  instance.EnsureView();
  return instance;
}

// The view of an earlier bridge is gone with it: the new one starts hidden,
// with no page loaded by the game.
void VelkWebview::EnsureView() {
  // Stands ahead of the generation check, so the monitor is ensured on every access even when the
  // view already exists.
  WebviewMonitor::EnsureExist();
  made_ = true;
  const uint64_t generation = Engine::PlatformBridge::Generation();
  if (viewGeneration_ == generation) return;
  // Stored before the view is made, so a failed webviewInit is logged and not tried again for the
  // same bridge.
  viewGeneration_ = generation;
  showing_ = false;
  // Addresses loaded through an earlier bridge no longer count as the last loaded ones.
  webviewOrigin_ = {};
  activityOrigin_ = {};
  OnPlatform("to make its view", [](Engine::PlatformBridge& bridge) {
    bridge.webviewInit(VelkObject::Name, closeBtnTag_);
  });
}

void VelkWebview::Show() { SetVisibility(true, false); }

void VelkWebview::Hide(bool loadBlankOnHide) { SetVisibility(false, loadBlankOnHide); }

void VelkWebview::SetVisibility(bool state, bool) {
  // Records the state asked for, even when the platform call below fails.
  showing_ = state;
  OnPlatform(state ? "to show" : "to hide", [state](Engine::PlatformBridge& bridge) {
    bridge.webviewSetVisibility(state);
    // Hiding also replaces the page with the blank one. webviewOrigin_ keeps the last address the
    // game loaded, so a message handled after the hide is still compared with that address.
    if (!state) bridge.webviewLoadURL(blankPage, velkPrefix);
  });
}

void VelkWebview::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  OnPlatform("to set its margins", [&](Engine::PlatformBridge& bridge) {
    bridge.webviewSetMargins(left, top, right, bottom);
  });
}

void VelkWebview::SetBackgroundColor(std::string_view color) {
  OnPlatform("to set its background colour",
             [color](Engine::PlatformBridge& bridge) { bridge.webviewSetBackgroundColor(color); });
}

void VelkWebview::SetBackgroundImage() {
  OnPlatform("to set its background image",
             [](Engine::PlatformBridge& bridge) { bridge.webviewSetBackgroundImage(); });
}

void VelkWebview::LoadUrl(std::string_view url, WebviewJsCallback webviewCallback,
                          std::string_view onClosePressedUrl) {
  // An empty callback keeps the earlier one in place, so a load without a callback still reports
  // to the previous callback.
  if (webviewCallback) GameJsCallback = std::move(webviewCallback);
  // Set before the load, so that a report raised while the page loads is already compared with the
  // new address.
  webviewOrigin_ = Engine::WebOrigin::OfAddress(url);
  OnPlatform("to load a page",
             [&](Engine::PlatformBridge& bridge) { bridge.webviewLoadURL(url, onClosePressedUrl); });
}

void VelkWebview::LoadBoard(std::string_view frontendUrl, WebviewJsCallback webviewCallback,
                            const std::optional<Json>& param) {
  // A frontend "front" with the parameter a=1 gives "front/Board/act/web?a=1"; without parameters
  // there is no question mark.
  std::string url = WithSlash(frontendUrl) + "Board/act/web";
  if (param) url += "?" + DictionaryToUrlString(*param);
  LoadUrl(url, std::move(webviewCallback), velkPrefix);
}

void VelkWebview::LoadEncodedUrl(std::string_view frontendUrl, std::string_view plainPath, const Json& dataToEncode,
                                 WebviewJsCallback webviewCallback, const std::optional<Json>& extraParam) {
  // The data travels as the last path segment, the Base64 form of its JSON text, and extraParam
  // follows as a plain query. "front" and "SignIn/7/" give "front/SignIn/7/" and then the encoded
  // data.
  std::string url = WithSlash(frontendUrl) + WithSlash(plainPath) + Wire::Base64Encode(Wire::JsonText(dataToEncode));
  if (extraParam) url += "?" + DictionaryToUrlString(*extraParam);
  LoadUrl(url, std::move(webviewCallback), velkPrefix);
}

namespace {

VelkWebview::Json PlayerData(std::string_view velkId, std::string_view velkToken) {
  VelkWebview::Json data = VelkWebview::Json::object();
  data["velk_id"] = std::string(velkId);
  data["velk_token"] = std::string(velkToken);
  return data;
}

}  // namespace

void VelkWebview::LoadGift(std::string_view frontendUrl, std::string_view velkId, std::string_view velkToken,
                           WebviewJsCallback webviewCallback, bool showBackBtn) {
  std::optional<Json> query;
  // The query exists only when the back button is off, and then reads "disableGoPayment=true".
  if (!showBackBtn) query = Json{{"disableGoPayment", "true"}};
  LoadEncodedUrl(frontendUrl, "Gift/Reward/", PlayerData(velkId, velkToken), std::move(webviewCallback), query);
}

void VelkWebview::LoadTimeLimitedEvent(std::string_view frontendUrl, std::string_view velkId,
                                       std::string_view velkToken, WebviewJsCallback webviewCallback) {
  LoadEncodedUrl(frontendUrl, "SignIn/limit/", PlayerData(velkId, velkToken), std::move(webviewCallback));
}

void VelkWebview::Load7DaySignIn(std::string_view frontendUrl, std::string_view velkId, std::string_view velkToken,
                                 WebviewJsCallback webviewCallback) {
  LoadEncodedUrl(frontendUrl, "SignIn/7/", PlayerData(velkId, velkToken), std::move(webviewCallback));
}

void VelkWebview::LoadPemmoraLoginWeb(std::string_view url, WebviewJsCallback webviewCallback, const Json&) {
  LoadUrl(url, std::move(webviewCallback), velkPrefix);
}

void VelkWebview::LoadWithActivity(std::string_view url, std::string_view urlOnBackPressed, std::string_view data) {
  // Kept apart from webviewOrigin_, so opening the activity does not change which page the
  // embedded view may report from.
  activityOrigin_ = Engine::WebOrigin::OfAddress(url);
  OnPlatform("to open its activity", [&](Engine::PlatformBridge& bridge) {
    bridge.openWebviewActivity(url, data, urlOnBackPressed);
  });
}

// Joins the members as key=value with "&" between them; anything but an object gives the empty
// text. Keys and values go in without escaping, so they must already be fit for a query.
// {"a":"x","b":5,"c":null} gives "a=x&b=5&c=".
std::string VelkWebview::DictionaryToUrlString(const Json& dict) {
  std::string text;
  if (!dict.is_object()) return text;
  bool first = true;
  for (const auto& [key, value] : dict.items()) {
    if (!first) text += '&';
    first = false;
    text += key;
    text += '=';
    if (value.is_string()) {
      // A string is added directly, because its JSON text would bring quotation marks along.
      text += value.get_ref<const std::string&>();
    } else if (!value.is_null()) {
      text += Wire::JsonText(value);
    }
  }
  return text;
}

void VelkWebview::AddUrlCallback(std::string name, UrlCallback handler,
                                 const std::vector<std::string>& trustedOrigins) {
  std::vector<Engine::WebOrigin> origins;
  // Only the origin of each address is kept, so the path and query given here play no part in the
  // later check.
  for (const std::string& address : trustedOrigins) origins.push_back(Engine::WebOrigin::OfAddress(address));
  // This table is filled first because the next statement moves the name away. Registering a name
  // again replaces both its handler and its origins.
  handlerOrigins_[name] = std::move(origins);
  VelkUrlCallbacks[std::move(name)] = std::move(handler);
}

void VelkWebview::RemoveUrlCallback(std::string_view name) {
  // Both tables are cleared together, so no origins outlive their handler; an unknown name changes
  // nothing.
  if (const auto found = VelkUrlCallbacks.find(name); found != VelkUrlCallbacks.end()) VelkUrlCallbacks.erase(found);
  if (const auto found = handlerOrigins_.find(name); found != handlerOrigins_.end()) handlerOrigins_.erase(found);
}

// Decides whether a page may reach the named handler, from the widest grant to the narrowest: the
// view itself, then the origin last loaded into the reporting view, then the origins registered
// for this one handler. The last case lets a page the view moved on to still send its return.
bool VelkWebview::Trusted(const Engine::WebviewReport& report, std::string_view handlerName) const {
  if (report.bySelf) return true;
  const Engine::WebOrigin& last = report.view == View::Activity ? activityOrigin_ : webviewOrigin_;
  if (report.origin.SameAs(last)) return true;
  if (VelkUrlCallbacks.find(handlerName) == VelkUrlCallbacks.end()) return false;
  const auto registered = handlerOrigins_.find(handlerName);
  if (registered == handlerOrigins_.end()) return false;
  for (const Engine::WebOrigin& origin : registered->second) {
    if (report.origin.SameAs(origin)) return true;
  }
  return false;
}

void VelkWebview::OnLoadStart(const std::string& argument) {
  const Engine::WebviewReport report = Engine::WebviewReport::Decode(argument);
  // Points into report, which therefore has to live until the handler has its own copy of the
  // text.
  const std::string_view url = report.text;
  if (url.substr(0, velkPrefix.size()) != velkPrefix) return;
  Hide(true);
  const std::size_t slash = url.find('/', velkPrefix.size());
  const std::string_view name = url.substr(velkPrefix.size(), slash == std::string_view::npos
                                                                  ? std::string_view::npos
                                                                  : slash - velkPrefix.size());
  if (!Trusted(report, name)) {
    VelkDebug::LogWarning("VelkWebview: a velk:// address from a page of the origin " + report.OriginText() +
                          " was not dispatched; only the view itself, the origin of the address last loaded into "
                          "it and the origins its handler registered may send it there.");
    return;
  }
  // An address without a slash after the name carries no text for a handler and ends here.
  if (slash == std::string_view::npos) return;
  const auto found = VelkUrlCallbacks.find(name);
  if (found == VelkUrlCallbacks.end() || !found->second) return;
  // A copy: the handler may remove or replace itself while it runs.
  const UrlCallback handler = found->second;
  handler(std::string(url.substr(slash + 1)));
}

VelkWebview::JsMessage VelkWebview::DecodeJsMessage(std::string_view message) {
  JsMessage decoded;
  std::optional<std::string> bytes = Wire::TryBase64Decode(message);
  // A message that is not Base64 is passed on as it came, with base64 left unset and no attempt to
  // read it as JSON.
  if (!bytes) {
    decoded.text = std::string(message);
    return decoded;
  }
  decoded.base64 = true;
  decoded.text = Wire::IsValidUtf8(*bytes) ? std::move(*bytes) : Wire::ToValidUtf8(*bytes);
  if (decoded.text == kCloseMessage) {
    decoded.close = true;
    // Gives the callback an object it can recognise, since the close text itself is not JSON.
    decoded.data = Json{{"VelkClose", "VelkClose"}};
    return decoded;
  }
  std::optional<Json> parsed = Wire::ParseJson(decoded.text);
  // Broken JSON, arrays and bare values all become an empty object, so the callback gets an object
  // for every decoded message; the original stays readable in text.
  decoded.data = parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
  return decoded;
}

void VelkWebview::JsCallback(const std::string& argument) {
  const Engine::WebviewReport report = Engine::WebviewReport::Decode(argument);
  const JsMessage message = DecodeJsMessage(report.text);
  // Acts before the origin check, so a close message hides the view even when it is not handed to
  // the game.
  if (message.close) Hide(true);
  const Engine::WebOrigin& last = report.view == View::Activity ? activityOrigin_ : webviewOrigin_;
  // Narrower than Trusted: neither the view's own reports nor a handler's registered origins are
  // accepted on those grounds here.
  if (!report.origin.SameAs(last)) {
    VelkDebug::LogWarning("VelkWebview: a page-script message from the origin " + report.OriginText() +
                          " was not handed to the game; only the page of the address last loaded into the view "
                          "may reach it.");
    return;
  }
  if (!GameJsCallback) return;
  // A copy: the callback may load another page with a callback of its own.
  const WebviewJsCallback callback = GameJsCallback;
  callback(message.data, message.text);
}

bool VelkWebview::WebviewMonitor::OnPlatformMessage(std::string_view method, const std::string& argument) {
  if (method == "JsCallback") {
    JsCallback(argument);
  } else if (method == "onLoadStart") {
    onLoadStart(argument);
  } else if (method == "onLoadFinish") {
    onLoadFinish(argument);
  } else if (method == "onLoadFail") {
    onLoadFail(argument);
  } else {
    // Tells the sender that the method is not one of the four handled here; the names are compared
    // exactly, including case.
    return false;
  }
  return true;
}

}  // namespace Velk
