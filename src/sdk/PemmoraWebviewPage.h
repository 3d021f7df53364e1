#pragma once
// PemmoraWebviewPage: the app's host of the portal's login page, the SDK's
// embedded web view (VelkWebview). Show loads the page as the portal login
// page (LoadPemmoraLoginWeb, close address "velk://", no extra data) and
// shows the view; the page's script messages reach the result callback as
// the web view decodes them: parsed data for a Base64 message, the raw text
// alone for a page posting plain JSON. Only the page of the address loaded
// here reaches the callback (the web view's rule for script messages). Hide
// hides the view, loading the blank page. It is the installed host unless
// another is installed (PemmoraLoginPage::Install). Main thread only.

#include "sdk/PemmoraLoginPage.h"

namespace Velk {

class PemmoraWebviewPage : public PemmoraLoginPage::Host {
 public:
  void Show(const std::string& url, PemmoraLoginPage::ResultCallback onResult) override;
  void Hide() override;
};

}  // namespace Velk
