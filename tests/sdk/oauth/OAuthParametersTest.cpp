/*
 * Checks percent-encoding and the two text forms of OAuth parameters built on it: form bodies and
 * Authorization headers. Parsers return an optional ParameterList, where no value means the text
 * was refused and an empty list means it was valid but held no pairs. The list keeps order and
 * repeats. Two round-trip tests tie each writer to its parser.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sdk/oauth/OAuthParameters.h"
#include "sdk/oauth/PercentEncoding.h"

namespace {

using Velk::OAuth::ParameterList;
using Velk::OAuth::PlusMeans;

struct EncodeCase {
  const char* name;
  // A std::string rather than a char pointer, so that a row can hold a zero byte; its length must
  // then be given, as in the row with 3.
  std::string bytes;
  const char* encoded;
};

// Encoding is not idempotent: % itself becomes %25, so %3D turns into %253D. A value must
// therefore be encoded exactly once per layer.
const EncodeCase kEncodings[] = {
    {"unreserved stay", "AZaz09-._~", "AZaz09-._~"},
    {"blank and reserved", "a b&c=d/e?f+g", "a%20b%26c%3Dd%2Fe%3Ff%2Bg"},
    {"percent itself", "%3D", "%253D"},
    {"UTF-8 byte by byte, uppercase digits", "\xC3\xA9", "%C3%A9"},
    {"zero byte", std::string("a\0b", 3), "a%00b"},
    {"empty", "", ""},
};

TEST(PercentEncoding, Encodings) {
  for (const EncodeCase& c : kEncodings) {
    EXPECT_EQ(Velk::OAuth::PercentEncode(c.bytes), c.encoded) << c.name;
  }
}

struct DecodeCase {
  const char* name;
  const char* text;
  PlusMeans plus;
  std::optional<std::string> decoded;
};

// The plus rule applies only to a literal +. %2B gives + even under PlusMeans::Blank, so blanks
// can't be substituted after the escapes are decoded.
const DecodeCase kDecodings[] = {
    {"escapes in either case", "%3d%3D%C3%a9", PlusMeans::Plus, "==\xC3\xA9"},
    {"plus in a form is a blank", "a+b", PlusMeans::Blank, "a b"},
    {"plus in a header stays", "a+b", PlusMeans::Plus, "a+b"},
    {"escaped plus", "%2B", PlusMeans::Blank, "+"},
    {"cut escape at the end", "ab%4", PlusMeans::Plus, std::nullopt},
    {"lone percent", "%", PlusMeans::Plus, std::nullopt},
    {"escape that is not hexadecimal", "%G0", PlusMeans::Blank, std::nullopt},
};

TEST(PercentEncoding, Decodings) {
  for (const DecodeCase& c : kDecodings) {
    EXPECT_EQ(Velk::OAuth::PercentDecode(c.text, c.plus), c.decoded) << c.name;
  }
}

struct FormCase {
  const char* name;
  const char* text;
  std::optional<ParameterList> parameters;
};

// Unlike the return query, only the first = splits, so a==b keeps "=b" as its value. One bad
// escape discards the pairs already read, so callers never get a partial list.
const FormCase kForms[] = {
    {"pairs in order", "b=2&a=1", ParameterList{{"b", "2"}, {"a", "1"}}},
    {"a name without = has an empty value", "c2&a3=2+q", ParameterList{{"c2", ""}, {"a3", "2 q"}}},
    {"repeats stay", "a=1&a=2", ParameterList{{"a", "1"}, {"a", "2"}}},
    {"empty pieces skipped", "&&a=1&", ParameterList{{"a", "1"}}},
    {"only the first = splits", "a==b", ParameterList{{"a", "=b"}}},
    {"encoded names", "c%40=", ParameterList{{"c@", ""}}},
    {"empty text", "", ParameterList{}},
    {"a bad escape refuses the whole text", "a=1&b=%zz", std::nullopt},
};

TEST(OAuthParameters, Forms) {
  for (const FormCase& c : kForms) {
    EXPECT_EQ(Velk::OAuth::ParseForm(c.text), c.parameters) << c.name;
  }
}

TEST(OAuthParameters, AFormTextReadsBackAsItsPairs) {
  // The names and values contain the form's own separators. Left unencoded, the & in "c&d" would
  // split the pair and the + would read back as a blank.
  const ParameterList pairs = {{"a b", "c&d"}, {"e=", "+"}, {"", ""}, {"\xC3\xA9", "x"}};
  const auto back = Velk::OAuth::ParseForm(Velk::OAuth::FormText(pairs));
  // The pair with an empty name is the empty piece "=", which reads as the
  // empty name with the empty value.
  EXPECT_EQ(back, pairs);
}

struct HeaderCase {
  const char* name;
  const char* header;
  std::optional<ParameterList> parameters;
};

// Headers are stricter than forms: a trailing comma is refused, where a form skips an empty piece.
// The scheme must be present and stand apart from the first name, so "OAuth" alone gives an empty
// list but empty text gives none.
const HeaderCase kHeaders[] = {
    {"realm dropped, values decoded",
     "OAuth realm=\"Example\", oauth_consumer_key=\"9djdj82h48djs9d2\", oauth_signature=\"r6%2FTJjbCOr97%2F%2BUU\"",
     ParameterList{{"oauth_consumer_key", "9djdj82h48djs9d2"}, {"oauth_signature", "r6/TJjbCOr97/+UU"}}},
    {"scheme in any case, tabs and no blank after commas", "oauth a=\"1\",\tb=\"2\",c=\"\"",
     ParameterList{{"a", "1"}, {"b", "2"}, {"c", ""}}},
    {"plus stays a plus", "OAuth a=\"x+y\"", ParameterList{{"a", "x+y"}}},
    {"scheme alone", "OAuth", ParameterList{}},
    {"another scheme", "Basic dXNlcjpwdw==", std::nullopt},
    {"scheme run into a name", "OAuthx=\"1\"", std::nullopt},
    {"unquoted value", "OAuth a=1", std::nullopt},
    {"unclosed quote", "OAuth a=\"1", std::nullopt},
    {"missing comma", "OAuth a=\"1\" b=\"2\"", std::nullopt},
    {"trailing comma", "OAuth a=\"1\",", std::nullopt},
    {"name without value", "OAuth a", std::nullopt},
    {"bad escape", "OAuth a=\"%4\"", std::nullopt},
    {"empty", "", std::nullopt},
};

TEST(OAuthParameters, AuthorizationHeaders) {
  for (const HeaderCase& c : kHeaders) {
    EXPECT_EQ(Velk::OAuth::ParseAuthorizationHeader(c.header), c.parameters) << c.name;
  }
}

TEST(OAuthParameters, AHeaderReadsBackAsItsPairs) {
  // No realm pair belongs here, because the parser drops it and the lists would differ.
  const ParameterList pairs = {{"oauth_callback", "velk://TwitterLogin/"}, {"oauth_signature", "a+b/c="}};
  EXPECT_EQ(Velk::OAuth::ParseAuthorizationHeader(Velk::OAuth::AuthorizationHeader(pairs)), pairs);
}

}  // namespace
