#include "sdk/PemmoraLoginPage.h"

namespace Velk::PemmoraLoginPage {

namespace {
Host*& Installed() {
  static Host* host = nullptr;
  return host;
}
}  // namespace

void Install(Host* host) { Installed() = host; }
Host* Current() { return Installed(); }

}  // namespace Velk::PemmoraLoginPage
