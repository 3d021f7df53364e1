#pragma once
// WebviewReport: the text argument of a report that the embedded web view or
// the app's web-view activity sends to the root object by name ("JsCallback",
// "onLoadStart", "onLoadFinish", "onLoadFail"). A header line says which view
// sent it and the origin of the page behind it; the report's own text (the
// address that starts loading, or the page script's message as the page sent
// it) follows unchanged:
//
//   "<view> <origin>\n<text>"
//
//   view    "webview" (the embedded web view) or "activity" (the activity)
//   origin  "self" when no page is behind the report, since the view loaded
//           the address itself: a load the game asked for, the close
//           address, the back-pressed address, the blank page of a hide;
//           "null" for a page of an opaque origin; else the page's origin as
//           WebOrigin writes it ("https://pages.example:443")
//
// The receiver decides by that origin whether the page may reach the game.
// An argument without such a header (from a view that does not name its
// pages) is read whole as the text of the embedded web view, from an opaque
// origin, so that nothing it carries is trusted.

#include <string>
#include <string_view>

#include "engine/WebOrigin.h"

namespace Engine {

struct WebviewReport {
  enum class View { Webview, Activity };

  View view = View::Webview;
  bool bySelf = false;  // the view loaded the address itself
  WebOrigin origin;     // opaque when bySelf
  std::string text;

  // The argument of a report.
  static std::string Encode(View view, bool bySelf, const WebOrigin& origin, std::string_view text);
  static WebviewReport Decode(std::string_view argument);

  // The origin for a log line: "the view itself", "null" or the origin's text.
  std::string OriginText() const { return bySelf ? "the view itself" : origin.Text(); }
};

}  // namespace Engine
