#pragma once
// PemmoraLoginPage: where the portal's login page is shown for the portal
// auto-bind: the embedded web view's portal page loader, reached through an
// installed host.
//
// Show loads the page and shows it; the host calls the given callback for
// each message the page posts, with the parsed data when the message was
// Base64 of JSON and nothing else, or with only the raw text otherwise (a
// page posting plain JSON). Hide hides the page. The host at first is the
// embedded web view (PemmoraWebviewPage); with none installed the client has
// no page to show (see VelkClient::AutoBindPemmoraInfo). Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "sdk/wire/Json.h"

namespace Velk::PemmoraLoginPage {

using ResultCallback = std::function<void(const std::optional<Wire::Json>& parsed, const std::string& raw)>;

class Host {
 public:
  virtual ~Host() = default;
  virtual void Show(const std::string& url, ResultCallback onResult) = 0;
  virtual void Hide() = 0;
};

// The host in use, or none; the caller keeps it alive while installed.
// Gives the host it replaces.
Host* Install(Host* host);
Host* Current();

}  // namespace Velk::PemmoraLoginPage
