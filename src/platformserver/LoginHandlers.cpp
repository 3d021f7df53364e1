/*
 * Turns a decoded request object into an HTTP status and an optional JSON body. Each handler
 * refuses a request that is not an object, reads its members as text, makes one store call and
 * maps the outcome to a reply. No state is kept here, so what one call leaves for the next lives
 * in the store.
 */
#include "platformserver/LoginHandlers.h"

#include <cstdint>
#include <string>

namespace PlatformServer {

namespace {

using Velk::Wire::Json;
using Velk::Wire::MemberText;

constexpr int kRefused = 403;
constexpr int kBadRequest = 400;

// The auto id as the number it is (the store makes only decimal ids).
Json AutoIdValue(const std::string& autoId) {
  // "42" becomes the number 42. std::stoll throws when the text does not start with a number or
  // the number is out of range; the id is then answered as text instead of the exception leaving
  // the handler.
  try {
    return Json(std::stoll(autoId));
  } catch (const std::exception&) {
    return Json(autoId);
  }
}

Json AccountReply(const LoginAccount& account) {
  Json reply = Json::object();
  reply["auto_id"] = AutoIdValue(account.autoId);
  reply["invite_code"] = account.inviteCode;
  return reply;
}

}  // namespace

LoginReply HandleLogin(AccountStore& accounts, const Json& request) {
  if (!request.is_object()) return {kBadRequest, std::nullopt};
  const std::optional<LoginAccount> account =
      accounts.LogIn(MemberText(request, "from_type"), MemberText(request, "from_id"),
                     MemberText(request, "from_token"));
  if (!account) return {kRefused, std::nullopt};
  return {200, AccountReply(*account)};
}

LoginReply HandleAuth(AccountStore& accounts, const Json& request) {
  if (!request.is_object()) return {kBadRequest, std::nullopt};
  const std::optional<LoginAccount> account =
      accounts.Authenticate(MemberText(request, "auto_id"), MemberText(request, "invite_code"));
  if (!account) return {kRefused, std::nullopt};
  Json reply = Json::object();
  reply["velk_id"] = account->autoId;
  reply["velk_token"] = account->velkToken;
  return {200, reply};
}

LoginReply HandleBind(AccountStore& accounts, const Json& request) {
  if (!request.is_object()) return {kBadRequest, std::nullopt};
  const std::string autoId = MemberText(request, "auto_id");
  const std::string inviteCode = MemberText(request, "invite_code");
  // The two failures differ in level: an unknown account is an HTTP refusal, while an identity
  // that cannot be attached is a 200 whose body carries the status.
  switch (accounts.Bind(autoId, inviteCode, MemberText(request, "from_type"), MemberText(request, "from_id"),
                        MemberText(request, "from_token"))) {
    case AccountStore::BindOutcome::UnknownAccount:
      return {kRefused, std::nullopt};
    case AccountStore::BindOutcome::TakenOrRefused:
      return {200, Json{{"status", 1}}};
    case AccountStore::BindOutcome::Bound:
      break;
  }
  // Bind gives only an outcome, so the reply repeats the auto id and invite code of the request.
  // The last member stays empty because AccountReply does not read it.
  return {200, AccountReply({autoId, inviteCode, {}})};
}

LoginReply HandleUuid(AccountStore& accounts, const Json& request) {
  if (!request.is_object()) return {kBadRequest, std::nullopt};
  const auto data = request.find("cmd_data");
  if (data == request.end()) return {kBadRequest, std::nullopt};
  const std::string macId = MemberText(*data, "MacIDFV");
  if (macId.empty()) return {kBadRequest, std::nullopt};
  return {200, Json(accounts.DeviceUuid(macId))};
}

}  // namespace PlatformServer
