#pragma once
// SocketSession: what the local socket server answers on one connection,
// apart from the network.
//
// A message is a request object (ver2: its JSON text; ver1: the Base64 of
// that text). Every request, "auth" included, is answered with "ret" = the
// request's "cmd" and "sn" = its "sn" (the same 64-bit integer), then "data":
//   "auth"   {"status":0} for a velk_id and velk_token pair the account check
//            accepts, {"status":1} otherwise (the connection stays
//            unauthorised and may try again);
//   "alive"  {"status":0}, once authorised.
// Other commands of an authorised connection go to the request handler when
// one is set (its object is the reply's "data"), else, and when it has no
// answer, get {"status":404}. Before authorisation nothing but
// "auth" is answered. A message that is not a request object (bad Base64, not
// JSON, no text "cmd", no integer "sn") is answered with nothing and counted
// as bad, so an answer never echoes anything but the command and a number.
//
// Tokens never leave the session: nothing it returns carries one.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/socket/SocketProtocalVersion.h"
#include "sdk/wire/Json.h"

namespace PlatformServer {

class SocketSession {
 public:
  using Json = Velk::Wire::Json;
  using Authorise = std::function<bool(const std::string& velkId, const std::string& velkToken)>;

  static constexpr int kStatusOk = 0;
  static constexpr int kStatusRefused = 1;
  static constexpr int kStatusUnknownCommand = 404;

  struct Outcome {
    bool bad = false;           // not a request object
    std::string cmd;            // the request's command
    std::optional<Json> reply;  // nothing: not answered
  };

  // (command, "sys" text, "data" or null, the authorised platform id) → the
  // reply's "data", or nothing for a command it does not answer.
  using RequestHandler = std::function<std::optional<Json>(const std::string& cmd, const std::string& sys,
                                                           const Json& data, const std::string& velkId)>;

  SocketSession(Lib::SocketProtocalVersion version, Authorise authorise)
      : version_(version), authorise_(std::move(authorise)) {}

  void SetRequestHandler(RequestHandler handler) { requestHandler_ = std::move(handler); }

  Outcome Handle(std::string_view message);
  // The message text of an object for this connection's version.
  std::string Encode(const Json& message) const;

  bool Authorised() const { return authorised_; }
  const std::string& VelkId() const { return velkId_; }
  std::size_t BadMessages() const { return bad_; }

 private:
  Lib::SocketProtocalVersion version_;
  Authorise authorise_;
  RequestHandler requestHandler_;
  bool authorised_ = false;
  std::string velkId_;
  std::size_t bad_ = 0;
};

}  // namespace PlatformServer
