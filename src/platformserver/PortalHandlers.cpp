/*
 * Answers the portal requests by mapping store outcomes to a "status" number in the body.
 * HandleRegister and HandlePortalLogin report a store refusal with HTTP 200 and a nonzero status,
 * and keep 400 for a request that is not an object. HandlePortalCommand gives only the object for
 * "cmd_data", so it has no HTTP status of its own. IsPortalLogin and IsPortalCommand tell the
 * caller which requests belong here.
 */
#include "platformserver/PortalHandlers.h"

#include <cstdint>

namespace PlatformServer {

namespace {

using Velk::Wire::Json;
using Velk::Wire::MemberText;

constexpr int kBadRequest = 400;

Json Status(int status) { return Json{{"status", status}}; }

// The auto id as the number it is (the store makes only decimal ids).
Json AutoIdValue(const std::string& autoId) {
  try {
    return Json(std::stoll(autoId));
  } catch (const std::exception&) {
    return Json(autoId);
  }
}

// Gives a reference into the request, which must outlive its use. The fallback is static so that
// the reference stays valid after the return; with it, a missing or non-object "cmd_data" reads as
// one without members.
const Json& CmdData(const Json& request) {
  static const Json kEmpty = Json::object();
  const auto data = request.find("cmd_data");
  return data != request.end() && data->is_object() ? *data : kEmpty;
}

}  // namespace

std::string PortalCompoundSource(std::string_view loginType) {
  // "facebook" becomes "pemmora_facebook" and "pemmora" becomes "pemmora_pemmora"; any other type
  // is its own source, unchanged.
  if (loginType == "pemmora" || loginType == "facebook" || loginType == "twitter") {
    return "pemmora_" + std::string(loginType);
  }
  return std::string(loginType);
}

// Only the presence of "thirdId" counts; its value is not looked at, here or in HandlePortalLogin.
bool IsPortalLogin(const Json& request) { return request.is_object() && request.contains("thirdId"); }

bool IsPortalCommand(std::string_view cmdId, std::string_view cmdName) {
  return (cmdId == "dovra" && cmdName == "change") || (cmdId == "pemlomember" && cmdName == "bindpemmorainfo");
}

LoginReply HandleRegister(AccountStore& accounts, const Json& request) {
  if (!request.is_object()) return {kBadRequest, std::nullopt};
  const std::string account = MemberText(request, "account");
  // Another source is turned away before the store is asked, so it cannot take a name.
  if (MemberText(request, "from_type") != "dovra") return {200, Status(2)};
  switch (accounts.RegisterDovra(account, MemberText(request, "password"))) {
    case AccountStore::RegisterOutcome::Taken:
      return {200, Status(1)};
    case AccountStore::RegisterOutcome::Refused:
      return {200, Status(2)};
    case AccountStore::RegisterOutcome::Registered:
      break;
  }
  Json reply = Status(0);
  reply["account"] = account;
  return {200, reply};
}

LoginReply HandlePortalLogin(AccountStore& accounts, const Json& request) {
  if (!request.is_object()) return {kBadRequest, std::nullopt};
  const std::string fromType = MemberText(request, "from_type");
  const std::string portalId = MemberText(request, "from_id");
  const std::string portalToken = MemberText(request, "from_token");
  const std::optional<LoginAccount> account = accounts.PortalLogIn(fromType, portalId, portalToken);
  if (!account) {
    Json refused = Status(1);
    refused["from_type"] = fromType;
    return {200, refused};
  }
  Json reply = Status(0);
  reply["from_type"] = fromType;
  reply["auto_id"] = AutoIdValue(account->autoId);
  reply["invite_code"] = account->inviteCode;
  // The portal id and token are those the request sent, which the store has just accepted; the
  // other account values come from the store.
  reply["pemmora_id"] = portalId;
  reply["pemmora_user_token"] = portalToken;
  return {200, reply};
}

// The request must be an object that IsPortalCommand has accepted: every "cmd_id" other than
// "dovra" is handled as the portal binding.
Json HandlePortalCommand(AccountStore& accounts, const Json& request) {
  const std::string velkId = MemberText(request, "velk_id");
  const Json& data = CmdData(request);
  if (MemberText(request, "cmd_id") == "dovra") {
    switch (accounts.ChangeDovraPassword(velkId, MemberText(data, "opass"), MemberText(data, "npass"))) {
      case AccountStore::ChangeOutcome::Changed: return Status(0);
      case AccountStore::ChangeOutcome::WrongPassword: return Status(1);
      case AccountStore::ChangeOutcome::NoDovraAccount: return Status(2);
      case AccountStore::ChangeOutcome::Refused: return Status(3);
    }
    // Reached only by a value outside the listed outcomes; it gives every path a return, as does
    // the last line of the function.
    return Status(3);
  }
  switch (accounts.BindPortal(velkId, PortalCompoundSource(MemberText(data, "logintype")),
                              MemberText(data, "pemmora_user_id"), MemberText(data, "pemmora_user_token"))) {
    case AccountStore::BindOutcome::Bound: return Status(0);
    case AccountStore::BindOutcome::TakenOrRefused: return Status(1);
    case AccountStore::BindOutcome::UnknownAccount: return Status(2);
  }
  return Status(1);
}

}  // namespace PlatformServer
