#include "network/socket/RecMessage.h"

#include <charconv>

namespace Orvane::Network {

namespace {

using Engine::Json;

std::string JsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A member as text: a string as it stands, another value as its JSON text,
// nothing for a missing member.
std::string MemberText(const Json& json, const char* key) {
  if (!json.is_object()) return {};
  const auto it = json.find(key);
  if (it == json.end()) return {};
  return it->is_string() ? it->get<std::string>() : JsonText(*it);
}

// The shortest decimal that reads back as the same double.
std::string Milliseconds(double ms) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, ms);
  return std::string(text, written.ptr);
}

}  // namespace

RecMessage::RecMessage(const std::string& text) : body(text) {}

RecMessage::RecMessage(const Json& json_) : json(json_) {
  if (!json.is_object()) return;
  sysname = MemberText(json, "sys");
  cmd = MemberText(json, "cmd");
  const auto data = json.find("data");
  if (data != json.end()) body = data->is_object() ? *data : Json(MemberText(json, "data"));
}

RecMessage::RecMessage(const Json& json_, double costTimeMS_, int32_t errorCode_) : RecMessage(json_) {
  costTimeMS = costTimeMS_;
  errorCode = errorCode_;
}

std::string RecMessage::ToString() const {
  std::string text = JsonText(json);
  if (errorCode != kSuccess) text += " errorCode:" + std::to_string(errorCode);
  text += " costTimeMS:" + Milliseconds(costTimeMS);
  return text;
}

}  // namespace Orvane::Network
