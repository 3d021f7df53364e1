#pragma once
// JsonTreeBuilder: builds the value of a JSON text from the JSON reader's
// events, with each object and array allocated once at its final size.
//
// The reader's own tree builder adds every member and element to its
// container as it is read, so a container of n entries grows through about
// log2(n) reallocations, each moving the entries read so far: for a page's
// list of small objects that is three reallocations per object, and the
// growth costs more than reading the text. Here the entries of the
// containers still open wait on two stacks (members with their keys,
// elements), and a container is made when its closing bracket is read: its
// storage reserved for its entries, which are moved in once.
//
// The value is the one the reader's tree builder gives, member for member:
// the events are the same reader's (the same lexer, numbers and strings),
// and an object that repeats a key keeps the member at the place of the
// key's first occurrence with the value of its last, as the reader's object
// does. A text the reader refuses gives nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/wire/Json.h"

namespace Velk::Wire {

class JsonTreeBuilder {
 public:
  // The value of the whole text (nothing may follow it but whitespace), or
  // nothing when the text is not JSON.
  static std::optional<Json> Parse(std::string_view text);

  // The reader's events.
  bool null();
  bool boolean(bool value);
  bool number_integer(Json::number_integer_t value);
  bool number_unsigned(Json::number_unsigned_t value);
  bool number_float(Json::number_float_t value, const Json::string_t& text);
  bool string(Json::string_t& value);
  bool binary(Json::binary_t& value);
  bool start_object(std::size_t size);
  bool key(Json::string_t& key);
  bool end_object();
  bool start_array(std::size_t size);
  bool end_array();
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception&) {
    return false;
  }

 private:
  // An open container: whether it is an object and where its entries begin
  // on their stack.
  struct Open {
    bool object;
    std::size_t first;
  };

  // Places a value (a finished container, or what a value is made from) in
  // the innermost open container, as the value of its last key when it is
  // an object, or makes it the root.
  template <typename Value>
  void Put(Value&& value);

  Json root_;
  std::vector<Open> open_;
  std::vector<std::pair<std::string, Json>> members_;
  std::vector<Json> elements_;
};

}  // namespace Velk::Wire
