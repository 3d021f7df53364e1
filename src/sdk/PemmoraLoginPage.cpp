#include "sdk/PemmoraLoginPage.h"

#include <utility>

#include "sdk/PemmoraWebviewPage.h"

namespace Velk::PemmoraLoginPage {

namespace {
// The embedded web view until another host is installed.
Host*& Installed() {
  static PemmoraWebviewPage webview;
  static Host* host = &webview;
  return host;
}
}  // namespace

Host* Install(Host* host) { return std::exchange(Installed(), host); }
Host* Current() { return Installed(); }

}  // namespace Velk::PemmoraLoginPage
