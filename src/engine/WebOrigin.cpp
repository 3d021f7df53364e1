/*
 * Reduces a web address to its origin of scheme, host and port, and writes that origin as text.
 * OfAddress cuts the address from left to right: scheme, authority, user part, host, port.
 * Whatever fails a check on the way yields the opaque origin, so callers get a result and not an
 * error.
 */
#include "engine/WebOrigin.h"

namespace Engine {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The -1 means no known default. It also marks the scheme as not a web scheme, and Text leaves
// such a port out.
int32_t DefaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

bool IsWebScheme(std::string_view scheme) { return DefaultPort(scheme) >= 0; }

// A host of a name or an IPv4 address: letters, digits and the few marks
// a name holds; anything else (a space, a control character, a quote)
// makes the address ill-formed.
bool IsNameHost(std::string_view host) {
  if (host.empty()) return false;
  for (const char c : host) {
    const bool ok = IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%' ||
                    static_cast<unsigned char>(c) >= 0x80;
    if (!ok) return false;
  }
  return true;
}

// Checks the characters between the brackets, not the grammar of the address; at least one is
// needed.
bool IsBracketHost(std::string_view host) {
  if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
  for (const char c : host.substr(1, host.size() - 2)) {
    if (!(IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f') || c == ':' || c == '.')) return false;
  }
  return true;
}

}  // namespace

WebOrigin WebOrigin::OfAddress(std::string_view address) {
  const WebOrigin opaqueOrigin;
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(address[0])) return opaqueOrigin;
  std::string scheme;
  for (const char c : address.substr(0, colon)) {
    if (!(IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.')) return opaqueOrigin;
    scheme.push_back(Lower(c));
  }
  // Addresses without "//", such as "mailto:a", have no host to take an origin from.
  if (address.substr(colon + 1, 2) != "//" || scheme == "file") return opaqueOrigin;

  const std::string_view rest = address.substr(colon + 3);
  const std::string_view ends = IsWebScheme(scheme) ? std::string_view("/?#\\") : std::string_view("/?#");
  std::string_view authority = rest.substr(0, rest.find_first_of(ends));
  // The last '@' ends the user part, so an earlier one cannot end up in the host. This comes
  // before the port search because the user part may hold a colon, as in "u:p@host".
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view host = authority;
  std::string_view portText;
  bool portGiven = false;
  if (!authority.empty() && authority.front() == '[') {
    // Colons inside the brackets belong to the host, so a port is looked for only after the
    // closing one.
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return opaqueOrigin;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return opaqueOrigin;
      portGiven = true;
      portText = after.substr(1);
    }
    if (!IsBracketHost(host)) return opaqueOrigin;
  } else {
    const std::size_t portColon = authority.find(':');
    if (portColon != std::string_view::npos) {
      host = authority.substr(0, portColon);
      portGiven = true;
      portText = authority.substr(portColon + 1);
    }
    if (!IsNameHost(host)) return opaqueOrigin;
  }

  int32_t port = DefaultPort(scheme);
  if (portGiven && !portText.empty()) {
    // Five digits keep the sum at 99999 or less, well within int32_t. Leading zeros count too, so
    // "000080" is refused.
    if (portText.size() > 5) return opaqueOrigin;
    int32_t value = 0;
    for (const char c : portText) {
      if (!IsDigit(c)) return opaqueOrigin;
      value = value * 10 + (c - '0');
    }
    if (value > 65535) return opaqueOrigin;
    port = value;
  }

  WebOrigin origin;
  origin.opaque = false;
  origin.scheme = std::move(scheme);
  origin.host.reserve(host.size());
  // Scheme and host are both stored in lower case, so addresses differing only in ASCII case there
  // give equal parts.
  for (const char c : host) origin.host.push_back(Lower(c));
  origin.port = port;
  return origin;
}

std::string WebOrigin::Text() const {
  if (opaque) return "null";
  std::string text = scheme + "://" + host;
  if (port >= 0) text += ":" + std::to_string(port);
  return text;
}

}  // namespace Engine
