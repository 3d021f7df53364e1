/*
 * Renders a table message as one line for the log, its JSON body as text.
 */
#include "tableplay/messages/TableMessage.h"

#include "collections/LogTemplate.h"

namespace Orvane::PoolControl {

std::string TableMessage::ToString() const {
  return Utilities::Logger::LogTemplate::Format("Sys:{0}, Cmd:{1}, Body:{2}", sysname, cmd, BodyText(body));
}

}  // namespace Orvane::PoolControl
