/*
 * Turns one message into an Outcome in stages: undo the Base64 for ver1, parse the text and check
 * the request's shape, then handle "auth" ahead of the gate that leaves other commands unanswered
 * until authorised_ is set. The reply stays a JSON object, and Encode gives it the connection's
 * text form as a separate step. The authorised flag, the platform id and the count of bad messages
 * carry over from one Handle call to the next without a lock, so calls on one session must not
 * overlap.
 */
#include "platformserver/SocketSession.h"

#include "sdk/wire/Base64.h"

namespace PlatformServer {

namespace {

SocketSession::Json Reply(const SocketSession::Json& request, const std::string& cmd, int status) {
  SocketSession::Json reply = SocketSession::Json::object();
  reply["ret"] = cmd;
  // Handle has already checked that "sn" is there and is an integer, so it is copied as it stands.
  reply["sn"] = request["sn"];
  reply["data"] = SocketSession::Json{{"status", status}};
  return reply;
}

}  // namespace

SocketSession::Outcome SocketSession::Handle(std::string_view message) {
  Outcome outcome;
  std::string text(message);
  if (version_ == Lib::SocketProtocalVersion::ver1) {
    std::optional<std::string> decoded = Velk::Wire::TryBase64Decode(text);
    if (!decoded) {
      ++bad_;
      outcome.bad = true;
      return outcome;
    }
    text = std::move(*decoded);
  }
  std::optional<Json> request = Velk::Wire::ParseJson(text);
  if (!request || !request->is_object() || !request->contains("cmd") || !(*request)["cmd"].is_string() ||
      !request->contains("sn") || !(*request)["sn"].is_number_integer()) {
    ++bad_;
    outcome.bad = true;
    return outcome;
  }
  outcome.cmd = (*request)["cmd"].get<std::string>();
  if (outcome.cmd == "auth") {
    const Json data = request->contains("data") ? (*request)["data"] : Json();
    const std::string id = Velk::Wire::MemberText(data, "velk_id");
    const std::string token = Velk::Wire::MemberText(data, "velk_token");
    const bool ok = !id.empty() && !token.empty() && authorise_ && authorise_(id, token);
    // Only success changes the session: after a refused attempt, a session authorised earlier
    // keeps its flag and its earlier id.
    if (ok) {
      authorised_ = true;
      velkId_ = id;
    }
    outcome.reply = Reply(*request, outcome.cmd, ok ? kStatusOk : kStatusRefused);
    return outcome;
  }
  if (!authorised_) return outcome;
  if (requestHandler_ && outcome.cmd != "alive") {
    const Json data = request->contains("data") ? (*request)["data"] : Json();
    if (std::optional<Json> answer =
            requestHandler_(outcome.cmd, Velk::Wire::MemberText(*request, "sys"), data, velkId_)) {
      // The status object that Reply puts in "data" is replaced whole by the handler's answer on
      // the next line.
      outcome.reply = Reply(*request, outcome.cmd, kStatusOk);
      (*outcome.reply)["data"] = std::move(*answer);
      return outcome;
    }
  }
  outcome.reply = Reply(*request, outcome.cmd, outcome.cmd == "alive" ? kStatusOk : kStatusUnknownCommand);
  return outcome;
}

std::string SocketSession::Encode(const Json& message) const {
  const std::string text = Velk::Wire::JsonText(message);
  return version_ == Lib::SocketProtocalVersion::ver1 ? Velk::Wire::Base64Encode(text) : text;
}

}  // namespace PlatformServer
