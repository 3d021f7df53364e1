/*
 * Translates between parameter lists and the two texts that carry them, form text and the "OAuth"
 * header value. Both parsers walk a shrinking view from left to right and copy each name and value
 * out through PercentDecode, so the list does not point into the input. Both writers pass names
 * and values through PercentEncode, which leaves no separator or quote unescaped, so the parsers
 * can split on those characters before they decode.
 */
#include "sdk/oauth/OAuthParameters.h"

#include <cctype>

#include "sdk/oauth/PercentEncoding.h"

namespace Velk::OAuth {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Printable ASCII except the three characters that delimit a pair. "%" passes, because the name is
// still encoded when it is scanned.
bool IsNameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7F && c != '=' && c != ',' && c != '"';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// "a=1&&b=x=y&c" gives (a, 1), (b, x=y) and (c, empty). Empty text gives an empty list, which is a
// success and differs from nullopt.
std::optional<ParameterList> ParseForm(std::string_view text) {
  ParameterList parameters;
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    const std::string_view piece = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    auto name = PercentDecode(piece.substr(0, eq), PlusMeans::Blank);
    auto value = PercentDecode(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1), PlusMeans::Blank);
    if (!name || !value) return std::nullopt;
    parameters.emplace_back(std::move(*name), std::move(*value));
  }
  return parameters;
}

std::string FormText(const ParameterList& parameters) {
  std::string text;
  for (const auto& [name, value] : parameters) {
    // Testing the text is enough to place separators, since even a pair of empty strings has
    // already added "=".
    if (!text.empty()) text += '&';
    text += PercentEncode(name);
    text += '=';
    text += PercentEncode(value);
  }
  return text;
}

std::optional<ParameterList> ParseAuthorizationHeader(std::string_view header) {
  static constexpr std::string_view kScheme = "OAuth";
  if (header.size() < kScheme.size() || !EqualsIgnoringCase(header.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  std::string_view rest = header.substr(kScheme.size());
  // "OAuth" alone is an empty list, but "OAuthX" is another scheme.
  if (!rest.empty() && !IsBlank(rest.front())) return std::nullopt;
  ParameterList parameters;
  bool first = true;
  for (;;) {
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) break;
    if (!first) {
      // A comma is demanded between pairs only. A leading or trailing one leaves no name to scan,
      // so it is refused below.
      if (rest.front() != ',') return std::nullopt;
      rest.remove_prefix(1);
      while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    }
    first = false;
    std::size_t nameEnd = 0;
    while (nameEnd < rest.size() && IsNameCharacter(rest[nameEnd])) ++nameEnd;
    if (nameEnd == 0 || nameEnd + 1 >= rest.size() || rest[nameEnd] != '=' || rest[nameEnd + 1] != '"') {
      return std::nullopt;
    }
    const std::string_view rawName = rest.substr(0, nameEnd);
    rest.remove_prefix(nameEnd + 2);
    // The next quote ends the value, as there is no backslash escape; a quote inside a value
    // travels as %22.
    const std::size_t quote = rest.find('"');
    if (quote == std::string_view::npos) return std::nullopt;
    auto name = PercentDecode(rawName, PlusMeans::Plus);
    auto value = PercentDecode(rest.substr(0, quote), PlusMeans::Plus);
    rest.remove_prefix(quote + 1);
    if (!name || !value) return std::nullopt;
    if (*name == "realm") continue;
    parameters.emplace_back(std::move(*name), std::move(*value));
  }
  return parameters;
}

std::string AuthorizationHeader(const ParameterList& parameters) {
  std::string header = "OAuth ";
  bool first = true;
  for (const auto& [name, value] : parameters) {
    if (!first) header += ", ";
    first = false;
    header += PercentEncode(name);
    header += "=\"";
    header += PercentEncode(value);
    header += '"';
  }
  return header;
}

// The pointer leads into the caller's list and is good only until that list changes or is
// destroyed. Names are compared exactly, case included.
const std::string* FindParameter(const ParameterList& parameters, std::string_view name) {
  for (const auto& [key, value] : parameters) {
    if (key == name) return &value;
  }
  return nullptr;
}

}  // namespace Velk::OAuth
