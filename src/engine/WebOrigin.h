#pragma once
// WebOrigin: the origin of a web address, the (scheme, host, port) by which
// the web tells one site from another. Two pages are of the same origin when
// all three parts are equal; the SDK's web view trusts the reports of a page
// by its origin, never by its address (which may carry the player's token,
// and is never written to the log).
//
// An address of the form "scheme://[user@]host[:port][/path][?query][#frag]"
// has a tuple origin: the scheme and the host in lower case, the port as a
// number, the scheme's default port when none is written (http and ws 80,
// https and wss 443, ftp 21) and no port (-1) for a scheme without a default.
// Everything else has an opaque origin, which is the same as no other origin,
// not even another opaque one: an address without "//" after its scheme
// ("about:blank", "data:..."), a "file" address, an empty or ill-formed host,
// a port that is not a decimal number up to 65535. For the schemes of the
// web a backslash ends the host as a slash does, as browsers read it.
//
// The text form is "scheme://host:port" ("scheme://host" without a port) and
// "null" for an opaque origin, as browsers write an origin; reading that text
// back as an address gives the same origin.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

struct WebOrigin {
  bool opaque = true;
  std::string scheme;
  std::string host;
  int32_t port = -1;

  static WebOrigin OfAddress(std::string_view address);

  // The same origin: both tuples, equal in every part.
  bool SameAs(const WebOrigin& other) const {
    return !opaque && !other.opaque && scheme == other.scheme && host == other.host && port == other.port;
  }
  std::string Text() const;
};

}  // namespace Engine
