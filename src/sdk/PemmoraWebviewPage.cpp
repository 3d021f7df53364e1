/*
 * Forwards the login page host's two operations to the shared web view, wrapping the callback so
 * that an empty one is skipped when a message arrives.
 */
#include "sdk/PemmoraWebviewPage.h"

#include <utility>

#include "sdk/VelkWebview.h"

namespace Velk {

void PemmoraWebviewPage::Show(const std::string& url, PemmoraLoginPage::ResultCallback onResult) {
  VelkWebview& web = VelkWebview::Inst();
  web.LoadPemmoraLoginWeb(
      url, [onResult = std::move(onResult)](const std::optional<Wire::Json>& data, const std::string& text) {
        if (onResult) onResult(data, text);
      });
  web.Show();
}

void PemmoraWebviewPage::Hide() { VelkWebview::Inst().Hide(true); }

}  // namespace Velk
