#pragma once
// OAuthParameters: the three places a signed request carries its parameters,
// read and written.
//
// A ParameterList keeps names and values decoded, in their order, repeats
// included (a form may name a parameter twice, and both count in the
// signature).
//
// Form texts (a query string or an "application/x-www-form-urlencoded"
// body): pieces separated by "&", empty pieces skipped; the name is the text
// before the first "=", the value the rest (a piece without "=" has an empty
// value); both form-decoded. A bad "%" escape refuses the whole text.
//
// The "Authorization" header: the scheme "OAuth" (any case), then
// name="value" pairs separated by commas, with blanks or tabs around the
// commas; values are percent-encoded inside their quotes (no "+" rule). The
// "realm" parameter is not part of the signed parameters and is dropped. A
// header of any other form is refused whole: a provider that guessed at a
// damaged header could sign something the client never sent.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Velk::OAuth {

using ParameterList = std::vector<std::pair<std::string, std::string>>;

std::optional<ParameterList> ParseForm(std::string_view text);
// The pairs percent-encoded and joined as a form text.
std::string FormText(const ParameterList& parameters);

std::optional<ParameterList> ParseAuthorizationHeader(std::string_view header);
// "OAuth " and the pairs as name="value", separated by ", ".
std::string AuthorizationHeader(const ParameterList& parameters);

// The value of the first parameter of that name, if any.
const std::string* FindParameter(const ParameterList& parameters, std::string_view name);

}  // namespace Velk::OAuth
