#pragma once
// LoginHandlers: the local platform server's answers to "login", "auth",
// "bind" and the device UUID command ("uuid", "getid"), given the decoded
// request object. Members are read as texts (a number as its decimal text).
//
//   "login" {from_type, from_id, from_token}: the account of the identity
//     (AccountStore::LogIn) as {"auto_id": number, "invite_code"}; a refused
//     login (a known identity with another token, an empty source or id)
//     gets HTTP 403.
//   "auth" {auto_id, invite_code}: {"velk_id", "velk_token"} of the account;
//     an unknown account gets 403.
//   "bind" {auto_id, invite_code, from_type, from_id, from_token}: attaches
//     the identity and answers {"auto_id", "invite_code"}; an identity of
//     another account (or a guest or empty one) gets {"status": 1} without
//     them; an unknown account gets 403.
//   ("uuid", "getid") {"cmd_data": {"MacIDFV"}}: the device's UUID as a JSON
//     string (one per device id, kept); a request without a device id gets
//     400.
// Pure but for the store; the caller serialises the store's use.

#include <optional>

#include "platformserver/AccountStore.h"
#include "sdk/wire/Json.h"

namespace PlatformServer {

struct LoginReply {
  int status = 200;
  std::optional<Velk::Wire::Json> body;  // nothing: an empty body
};

LoginReply HandleLogin(AccountStore& accounts, const Velk::Wire::Json& request);
LoginReply HandleAuth(AccountStore& accounts, const Velk::Wire::Json& request);
LoginReply HandleBind(AccountStore& accounts, const Velk::Wire::Json& request);
LoginReply HandleUuid(AccountStore& accounts, const Velk::Wire::Json& request);

}  // namespace PlatformServer
