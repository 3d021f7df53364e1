/*
 * Renders a message body as text: strings unquoted, anything else as compact JSON.
 */
#include "network/socket/Message.h"

namespace Orvane::Network {

std::string Message::BodyText(const Engine::Json& body) {
  if (body.is_string()) return body.get<std::string>();
  // Invalid UTF-8 is replaced, where the default handler would throw.
  return body.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
}

std::string Message::ToString() const { return "Cmd:" + cmd + ", Body:" + BodyText(body); }

}  // namespace Orvane::Network
