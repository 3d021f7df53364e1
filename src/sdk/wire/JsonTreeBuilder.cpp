/*
 * Builds a Json tree from the events of nlohmann's SAX parser. Finished values wait on two shared
 * stacks, members_ for objects and elements_ for arrays, while open_ records each unclosed
 * container and where its part of the stack begins. Closing a container moves its part into one
 * value, which Put hands to the parent or, at the outermost level, to root_.
 */
#include "sdk/wire/JsonTreeBuilder.h"

#include <iterator>

namespace Velk::Wire {

std::optional<Json> JsonTreeBuilder::Parse(std::string_view text) {
  JsonTreeBuilder builder;
  const char* begin = text.data();
  if (!Json::sax_parse(begin, begin + text.size(), &builder)) return std::nullopt;
  return std::move(builder.root_);
}

// Inside an object the value fills the member that key() pushed last, so a key must come before
// each value.
template <typename Value>
void JsonTreeBuilder::Put(Value&& value) {
  if (open_.empty()) {
    root_ = std::forward<Value>(value);
  } else if (open_.back().object) {
    members_.back().second = std::forward<Value>(value);
  } else {
    elements_.emplace_back(std::forward<Value>(value));
  }
}

bool JsonTreeBuilder::null() {
  Put(nullptr);
  return true;
}

bool JsonTreeBuilder::boolean(bool value) {
  Put(value);
  return true;
}

bool JsonTreeBuilder::number_integer(Json::number_integer_t value) {
  Put(value);
  return true;
}

bool JsonTreeBuilder::number_unsigned(Json::number_unsigned_t value) {
  Put(value);
  return true;
}

bool JsonTreeBuilder::number_float(Json::number_float_t value, const Json::string_t&) {
  Put(value);
  return true;
}

bool JsonTreeBuilder::string(Json::string_t& value) {
  // Passing it as const makes Put copy the parser's string instead of changing it.
  Put(std::as_const(value));
  return true;
}

bool JsonTreeBuilder::binary(Json::binary_t& value) {
  Put(Json(std::move(value)));
  return true;
}

bool JsonTreeBuilder::start_object(std::size_t) {
  open_.push_back({true, members_.size()});
  return true;
}

bool JsonTreeBuilder::key(Json::string_t& key) {
  members_.emplace_back(key, Json());
  return true;
}

// The members are moved in in the order read; a key met again replaces the
// value of its first occurrence, found by the same linear search the
// reader's object makes for every key.
bool JsonTreeBuilder::end_object() {
  const std::size_t first = open_.back().first;
  // Popped before Put below, so that the finished object goes to its parent and not into itself.
  open_.pop_back();
  Json value(Json::value_t::object);
  Json::object_t& object = value.get_ref<Json::object_t&>();
  object.reserve(members_.size() - first);
  for (std::size_t i = first; i < members_.size(); ++i) {
    auto& [name, member] = members_[i];
    auto found = object.begin();
    while (found != object.end() && found->first != name) ++found;
    // {"a":1,"b":2,"a":3} ends as a=3, b=2: the first place is kept with the last value.
    if (found != object.end()) {
      found->second = std::move(member);
    } else {
      object.emplace_back(std::move(name), std::move(member));
    }
  }
  // This must precede Put: with the closed object's members gone, members_.back() is again the
  // parent's waiting member.
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end());
  Put(std::move(value));
  return true;
}

bool JsonTreeBuilder::start_array(std::size_t) {
  open_.push_back({false, elements_.size()});
  return true;
}

bool JsonTreeBuilder::end_array() {
  const std::size_t first = open_.back().first;
  open_.pop_back();
  Json value(Json::value_t::array);
  Json::array_t& array = value.get_ref<Json::array_t&>();
  // In [1,[2,3]] the inner array starts at 1 and takes 2 and 3; they are erased, and Put appends
  // the array after the 1.
  const auto begin = elements_.begin() + static_cast<std::ptrdiff_t>(first);
  array.assign(std::make_move_iterator(begin), std::make_move_iterator(elements_.end()));
  elements_.erase(begin, elements_.end());
  Put(std::move(value));
  return true;
}

}  // namespace Velk::Wire
