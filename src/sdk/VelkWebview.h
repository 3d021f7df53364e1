#pragma once
// VelkWebview: the SDK's one embedded web view, which shows the platform's
// pages over the game. It opens the notice board, the gift and sign-in
// pages (the player's id and token in the address, as Base64 of their JSON)
// and the portal-account login page; hands the messages of a page's script
// to the game; dispatches the addresses of the SDK's own scheme, "velk://",
// to handlers registered by name; and opens addresses in the app's separate
// web-view activity.
//
// The platform view is made by the first Inst, with the root object's name
// (where its reports go, to WebviewMonitor) and the close-button mode:
// "open" (close button shown), or "close" after setCloseButtonHideBeforeInit,
// which has an effect only before that first Inst. A bridge installed later
// (tests do) gets a view of its own, made the same way, on its next use.
//
// Addresses may carry the player's token: none is ever written to the log.
//
// Which pages may reach the game. A page of any origin can send the view to
// a velk:// address or post a script message, so neither is taken on trust:
//   - a velk:// address is dispatched when the view loaded it itself (a load
//     the game asked for, the close address, the activity's back-pressed
//     address), or when the page behind it is of the origin of the address
//     the game last loaded into that view (the embedded view and the activity
//     each have their own), or of an origin its handler registered
//     (AddUrlCallback);
//   - a script message reaches GameJsCallback only from the origin of the
//     address the game last loaded into the view that sent it.
// Anything else still hides the view where the rules below say so, calls
// nothing, and logs a warning naming the page's origin (never the address).
//
// velk:// dispatch, on a view's "onLoadStart" of an address:
//   1. an address that does not begin with "velk://" does nothing;
//   2. the view is hidden (as Hide);
//   3. the handler name runs from the prefix to the next "/"; without that
//      "/" nothing more happens;
//   4. a handler of that name (in VelkUrlCallbacks) is called with the text
//      after the "/" (the query with its "?"), and stays registered: a
//      handler that wants one call removes itself. "velk://TwitterLogin/?denied=true"
//      calls "TwitterLogin" with "?denied=true".
//
// Page-script messages (JsCallback), as the page sent them:
//   1. decoded as standard Base64, the bytes read as UTF-8;
//   2. the decoded text "VelkClose" hides the view;
//   3. with a GameJsCallback, it is called with the data object and the
//      decoded text: {"VelkClose": "VelkClose"} for "VelkClose", else the
//      text's JSON object, or an empty object when it is not one;
//   4. a message that is not Base64 reaches GameJsCallback with no data and
//      the text as received.
//
// GameJsCallback keeps the last callback given to a loader; a loader called
// without one leaves the earlier one in place. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/WebOrigin.h"
#include "engine/WebviewReport.h"
#include "sdk/wire/Json.h"

namespace Velk {

class VelkWebview {
 public:
  using Json = Wire::Json;
  // The game's receiver of page-script messages: (the data object, or none
  // for a message that is not Base64; the message text).
  using WebviewJsCallback = std::function<void(const std::optional<Json>& data, const std::string& text)>;
  // A velk:// handler, given the text after its name's "/".
  using UrlCallback = std::function<void(const std::string& query)>;
  class WebviewMonitor;

  static constexpr std::string_view velkPrefix = "velk://";
  static constexpr std::string_view blankPage = "about:blank";

  // The view starts without its close button; only before the first Inst.
  static void setCloseButtonHideBeforeInit();
  // The close-button mode the view is made with: "open" or "close".
  static const std::string& closeBtnTag() { return closeBtnTag_; }

  // The wrapper; the first use (and the first on a newly installed bridge)
  // makes sure WebviewMonitor exists and makes the platform view.
  static VelkWebview& Inst();

  void Show();
  void Hide(bool loadBlankOnHide = true);
  // Sets the view's visibility and `showing`. Hiding always loads the blank
  // page, with "velk://" as its close address, so that no page runs on
  // behind the game; the flag is taken for the callers' sake.
  void SetVisibility(bool state, bool loadBlankOnHide);
  void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The colour as the platform view reads it.
  void SetBackgroundColor(std::string_view color);
  void SetBackgroundImage();

  // Sets GameJsCallback when a callback is given, then loads the address;
  // the close button then loads onClosePressedUrl.
  void LoadUrl(std::string_view url, WebviewJsCallback webviewCallback, std::string_view onClosePressedUrl);
  // The notice board: frontendUrl (with "/" added when missing),
  // "Board/act/web", and with a parameter map "?" and its
  // DictionaryToUrlString (a lone "?" for an empty map); close "velk://".
  void LoadBoard(std::string_view frontendUrl, WebviewJsCallback webviewCallback,
                 const std::optional<Json>& param = std::nullopt);
  // frontendUrl and plainPath (each with "/" added when missing), the Base64
  // of the JSON text of dataToEncode, placed into the path unescaped (the
  // pages read it so), and with extraParam "?" and its
  // DictionaryToUrlString; close "velk://".
  void LoadEncodedUrl(std::string_view frontendUrl, std::string_view plainPath, const Json& dataToEncode,
                      WebviewJsCallback webviewCallback, const std::optional<Json>& extraParam = std::nullopt);
  // LoadEncodedUrl of {"velk_id", "velk_token"} under "Gift/Reward/" (with
  // the query "disableGoPayment=true" when no back button is wanted),
  // "SignIn/limit/" and "SignIn/7/".
  void LoadGift(std::string_view frontendUrl, std::string_view velkId, std::string_view velkToken,
                WebviewJsCallback webviewCallback, bool showBackBtn);
  void LoadTimeLimitedEvent(std::string_view frontendUrl, std::string_view velkId, std::string_view velkToken,
                            WebviewJsCallback webviewCallback);
  void Load7DaySignIn(std::string_view frontendUrl, std::string_view velkId, std::string_view velkToken,
                      WebviewJsCallback webviewCallback);
  // The portal-account login page, close "velk://". The extra data is the
  // callers' and goes nowhere.
  void LoadPemmoraLoginWeb(std::string_view url, WebviewJsCallback webviewCallback, const Json& extraData = {});
  // Opens the address in the app's web-view activity ("openWebviewActivity"
  // with url, data, urlOnBackPressed), which loads urlOnBackPressed when the
  // user presses back and reports to the same monitor.
  void LoadWithActivity(std::string_view url, std::string_view urlOnBackPressed, std::string_view data);

  // For every member of the object: the key, "=" and the value's text (a
  // string itself, a number in decimal, true or false, null empty, an object
  // or array its JSON text), joined by "&" in the object's order, without
  // escaping (the pages read them so). Not an object: the empty text.
  static std::string DictionaryToUrlString(const Json& dict);

  // The velk:// dispatch table, by handler name.
  std::map<std::string, UrlCallback, std::less<>> VelkUrlCallbacks;
  // Registers a handler, replacing an earlier one of the name; the origins of
  // the addresses in trustedOrigins may send the view to its addresses too.
  void AddUrlCallback(std::string name, UrlCallback handler, const std::vector<std::string>& trustedOrigins = {});
  void RemoveUrlCallback(std::string_view name);

  WebviewJsCallback GameJsCallback;
  bool showing() const { return showing_; }

  // The monitor's reports (their arguments as WebviewReport has them).
  void JsCallback(const std::string& report);
  void OnLoadStart(const std::string& report);

  // A page-script message, decoded as the rules above say.
  struct JsMessage {
    bool base64 = false;  // the message was Base64
    bool close = false;   // it was "VelkClose"
    std::string text;     // the decoded text; as received when not Base64
    std::optional<Json> data;
  };
  static JsMessage DecodeJsMessage(std::string_view message);

 private:
  using View = Engine::WebviewReport::View;

  VelkWebview() = default;
  void EnsureView();
  bool Trusted(const Engine::WebviewReport& report, std::string_view handlerName) const;

  static inline std::string closeBtnTag_ = "open";
  static inline bool made_ = false;
  uint64_t viewGeneration_ = 0;
  bool showing_ = false;
  // The origins of the addresses the game last loaded into each view.
  Engine::WebOrigin webviewOrigin_;
  Engine::WebOrigin activityOrigin_;
  std::map<std::string, std::vector<Engine::WebOrigin>, std::less<>> handlerOrigins_;
};

}  // namespace Velk
