#pragma once
// PortalHandlers: the local platform server's answers for portal accounts,
// given the decoded request object. Members are read as texts.
//
//   "register" {from_type "dovra", account, password (the hash)}: makes the
//     "dovra" account and answers {"status": 0, "account"}; a taken name
//     gets {"status": 1}, another source or an empty name or hash
//     {"status": 2}.
//   the portal "login" (a "login" that carries "thirdId") {from_type (the
//     compound source), from_id (portal id), from_token (portal token),
//     thirdId, thirdToken}: a refused portal user gets {"status": 1,
//     "from_type"}; else {"status": 0, "from_type", "auto_id",
//     "invite_code", "pemmora_id", "pemmora_user_token"} of the account of
//     the portal identity (made at its first login).
//   ("dovra", "change") {"cmd_data": {opass, npass}} of the account
//     velk_id: {"status": 0} changed, 1 wrong old password, 2 no "dovra"
//     account bound, 3 an empty new password.
//   ("pemlomember", "bindpemmorainfo") {"cmd_data": {pemmora_user_id,
//     pemmora_user_token, logintype, ...}} of the account velk_id: binds the
//     portal identity under the compound source of its login type:
//     {"status": 0} bound, 1 a refused portal user or an identity of another
//     account, 2 an account the store made no login for.
// Pure but for the store; the caller serialises the store's use.

#include <string>
#include <string_view>

#include "platformserver/AccountStore.h"
#include "platformserver/LoginHandlers.h"
#include "sdk/wire/Json.h"

namespace PlatformServer {

// The portal login's source for a portal login type.
std::string PortalCompoundSource(std::string_view loginType);

bool IsPortalLogin(const Velk::Wire::Json& request);
bool IsPortalCommand(std::string_view cmdId, std::string_view cmdName);

LoginReply HandleRegister(AccountStore& accounts, const Velk::Wire::Json& request);
LoginReply HandlePortalLogin(AccountStore& accounts, const Velk::Wire::Json& request);
// The "cmd_data" object of a portal command of an authorised account.
Velk::Wire::Json HandlePortalCommand(AccountStore& accounts, const Velk::Wire::Json& request);

}  // namespace PlatformServer
