/*
 * Builds the exchange of one login step and judges its outcome once the connection has answered.
 * Step and Post prepare it; TakeKey, TakeReply and TakeAuth then hand on the result or report
 * NetworkError through Watched::Call. After false or nullopt the caller must stop, because the
 * step has already been reported.
 */
#include "sdk/LoginSteps.h"

#include <utility>

#include "sdk/VelkDebug.h"
#include "sdk/VelkUtility.h"
#include "sdk/wire/Json.h"

namespace Velk {

using ResultStatus = VelkClient::ResultStatus;

VelkClient* LoginSteps::Lock(const Life& life) {
  // Locking keeps only the pointer's holder alive, not the client itself, so the result must not
  // be kept across a wait.
  const std::shared_ptr<VelkClient*> self = life.lock();
  return self ? *self : nullptr;
}

Watched::Exchange LoginSteps::Step(std::shared_ptr<VelkConnModule> conn, std::string kind, std::string sn,
                                   float timeout, const VelkClient::VelkCallback& callback,
                                   const std::optional<Json>& extraLocalData) {
  Watched::Exchange x;
  x.conn = std::move(conn);
  x.velkType = std::move(kind);
  x.sn = std::move(sn);
  x.timeout = timeout;
  x.callback = callback;
  x.extraLocalData = extraLocalData;
  return x;
}

std::optional<LoginSteps::Json> LoginSteps::StepExtra(const Json& extra, std::string_view fromId) {
  if (!extra.is_object() || extra.empty()) return std::nullopt;
  Json sent = extra;
  // Set on a copy: the caller's object stays unchanged, and an "OpenID" already in it is
  // overwritten.
  sent["OpenID"] = VelkUtility::StringToUTF8(fromId);
  return sent;
}

std::shared_ptr<VelkConnModule> LoginSteps::Post(VelkClient& client, const char* path, const Json& request) {
  return std::make_shared<VelkConnModule>(client.gameUrl_ + path, client.encodeRequest(request), client.jsonHeader);
}

bool LoginSteps::TakeKey(const Life& life, const Watched::Exchange& x) {
  VelkClient* client = Lock(life);
  if (!x.conn->error().empty() || x.conn->text().empty() || client == nullptr) {
    Watched::Call(x, ResultStatus::NetworkError, std::nullopt);
    return false;
  }
  // The key is the whole reply body as it stands, not decoded as JSON.
  client->shared_->velkKey = x.conn->text();
  return true;
}

std::optional<LoginSteps::Json> LoginSteps::TakeReply(const Life& life, const Watched::Exchange& x) {
  std::optional<Json> reply;
  if (x.conn->error().empty()) reply = Watched::DecodeOrLog(x.conn->text());
  // A good reply is also given up when the client is gone, since its next step would need the
  // client.
  if (!reply || Lock(life) == nullptr) {
    Watched::Call(x, ResultStatus::NetworkError, std::nullopt);
    return std::nullopt;
  }
  return reply;
}

bool LoginSteps::TakeAuth(VelkClient& client, const Watched::Exchange& x, const Json& reply) {
  std::string velkId = Wire::MemberText(reply, "velk_id");
  std::string velkToken = Wire::MemberText(reply, "velk_token");
  // Both texts are checked before either member changes, so a reply with only "velk_id" leaves the
  // previous pair intact.
  if (velkId.empty() || velkToken.empty()) {
    VelkDebug::LogError("auth fail: the reply names no platform id and token");
    Watched::Call(x, ResultStatus::NetworkError, reply);
    return false;
  }
  client.velkId_ = std::move(velkId);
  client.velkToken_ = std::move(velkToken);
  return true;
}

}  // namespace Velk
