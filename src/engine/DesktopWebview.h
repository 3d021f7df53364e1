#pragma once
// DesktopWebview: the desktop's stand-in for the embedded web view and the
// app's web-view activity. A desktop build has neither: this one shows
// nothing, keeps what it was told (its object name and close-button mode,
// visibility, margins, background, the page it holds and its close address;
// the activity's page, data and back-pressed address) and reports as the
// platform's views do, by SendMessage to the object it was made with (so on
// a later frame), each report in the form of WebviewReport.
//
// A load the game asks for is reported by the view itself ("self"): the
// address's "onLoadStart", then, for a page of the web, "onLoadFinish" from
// the new page; an
// address of the SDK's scheme "velk://" cannot be shown and leaves the page
// as it was. The blank page of a hide is such a load.
//
// Tests act as the user and as the page through the operations below:
//   NavigateFromPage     the shown page sends the view to an address: its
//                        "onLoadStart" comes from the page's origin; a page
//                        of the web then takes the page's place
//   PostScriptMessage    the page's script posts a message ("JsCallback"
//                        from the page's origin, the text as the page sent
//                        it: the platform's pages send Base64)
//   PressClose           the close button of the shown view: the view loads
//                        the close address
//   PressBack            the activity's back key: the activity loads the
//                        back-pressed address and closes
// Nothing here is written to the log but the one line that the desktop shows
// no pages; addresses may carry the player's token.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/WebviewReport.h"

namespace Engine {

class DesktopWebview {
 public:
  using View = WebviewReport::View;

  struct EmbeddedState {
    bool made = false;
    int makes = 0;
    std::string objectName;
    std::string closeButtonMode;
    bool visible = false;
    std::array<int32_t, 4> margins{};  // left, top, right, bottom
    std::string backgroundColor;
    int backgroundImages = 0;
    int loads = 0;
    std::string page;
    std::string closeUrl;
  };
  struct ActivityState {
    bool open = false;
    int opens = 0;
    std::string page;
    std::string data;
    std::string backPressedUrl;
  };

  // The bridge's calls.
  void Init(std::string_view objectName, std::string_view closeButtonMode);
  void SetVisibility(bool visible) { embedded_.visible = visible; }
  void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    embedded_.margins = {left, top, right, bottom};
  }
  void SetBackgroundColor(std::string_view color) { embedded_.backgroundColor = std::string(color); }
  void SetBackgroundImage() { ++embedded_.backgroundImages; }
  void LoadUrl(std::string_view url, std::string_view closeUrl);
  void OpenActivity(std::string_view url, std::string_view data, std::string_view urlOnBackPressed);

  // The user and the page.
  void NavigateFromPage(std::string_view url, View view = View::Webview);
  void PostScriptMessage(std::string_view message, View view = View::Webview);
  void PressClose();
  void PressBack();

  const EmbeddedState& Embedded() const { return embedded_; }
  const ActivityState& Activity() const { return activity_; }

 private:
  // Reports "onLoadStart" of the address and, when it can be shown, puts it
  // in the page's place with "onLoadFinish".
  void Load(View view, bool bySelf, const WebOrigin& origin, std::string_view url);
  void Report(View view, std::string_view method, bool bySelf, const WebOrigin& origin, std::string_view text) const;
  std::string& PageOf(View view) { return view == View::Activity ? activity_.page : embedded_.page; }
  // Where the reports go: the name the embedded view was made with, else the
  // SDK's root object.
  std::string Receiver() const { return embedded_.made ? embedded_.objectName : std::string("VelkObject"); }

  EmbeddedState embedded_;
  ActivityState activity_;
};

}  // namespace Engine
