/*
 * Imitates an embedded web view and a web-view activity by recording what they are told and
 * reporting page events. Loads from the app, the page and the buttons all pass through Load, and
 * Report encodes each event and sends it through PlatformBridge. Events carry the origin of the
 * page behind them, or an empty one when the view itself starts the load.
 */
#include "engine/DesktopWebview.h"

#include "engine/Log.h"
#include "engine/PlatformBridge.h"

namespace Engine {

void DesktopWebview::Init(std::string_view objectName, std::string_view closeButtonMode) {
  if (!embedded_.made) Log::Info("The desktop has no web view: its pages are kept, never shown.");
  embedded_.made = true;
  ++embedded_.makes;
  embedded_.objectName = std::string(objectName);
  embedded_.closeButtonMode = std::string(closeButtonMode);
}

void DesktopWebview::LoadUrl(std::string_view url, std::string_view closeUrl) {
  ++embedded_.loads;
  embedded_.closeUrl = std::string(closeUrl);
  Load(View::Webview, true, {}, url);
}

void DesktopWebview::OpenActivity(std::string_view url, std::string_view data, std::string_view urlOnBackPressed) {
  activity_.open = true;
  ++activity_.opens;
  activity_.data = std::string(data);
  activity_.backPressedUrl = std::string(urlOnBackPressed);
  activity_.page.clear();
  Load(View::Activity, true, {}, url);
}

void DesktopWebview::NavigateFromPage(std::string_view url, View view) {
  // Taken before Load replaces the page, so the start event names the page that asked, not its
  // destination.
  const WebOrigin origin = WebOrigin::OfAddress(PageOf(view));
  Load(view, false, origin, url);
}

void DesktopWebview::PostScriptMessage(std::string_view message, View view) {
  Report(view, "JsCallback", false, WebOrigin::OfAddress(PageOf(view)), message);
}

void DesktopWebview::PressClose() {
  if (!embedded_.made || !embedded_.visible) return;
  Load(View::Webview, true, {}, embedded_.closeUrl);
}

void DesktopWebview::PressBack() {
  if (!activity_.open) return;
  Load(View::Activity, true, {}, activity_.backPressedUrl);
  // Cleared after the load, so the reports go out while the activity still counts as open.
  activity_.open = false;
}

void DesktopWebview::Load(View view, bool bySelf, const WebOrigin& origin, std::string_view url) {
  Report(view, "onLoadStart", bySelf, origin, url);
  // Such an address is reported as started but never becomes the page, and no finish follows.
  if (url.rfind("velk://", 0) == 0) return;
  PageOf(view) = std::string(url);
  Report(view, "onLoadFinish", false, WebOrigin::OfAddress(url), url);
}

void DesktopWebview::Report(View view, std::string_view method, bool bySelf, const WebOrigin& origin,
                            std::string_view text) const {
  PlatformBridge::SendMessage(Receiver(), std::string(method), WebviewReport::Encode(view, bySelf, origin, text));
}

}  // namespace Engine
