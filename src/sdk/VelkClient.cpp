/*
 * Holds the session identity, sends signed commands and turns their replies into callbacks. The
 * senders check their preconditions and throw in the caller's own call; after that they move
 * everything into an exchange record owned by a routine, which waits for the end and calls back.
 * The routines hold no reference to the client, only a weak pointer to the key where one is
 * needed. A key must have been stored, normally by getKey, before any command can be encoded.
 */
#include "sdk/VelkClient.h"

#include "engine/Routine.h"
#include "engine/Time.h"
#include "sdk/ConnectionQuality.h"
#include "sdk/RequestMonitor.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkException.h"
#include "sdk/VelkUtility.h"
#include "sdk/WatchedCompletion.h"
#include "sdk/WatchedExchange.h"
#include "sdk/wire/Base64.h"
#include "sdk/wire/Envelope.h"

namespace Velk {

namespace {

using Json = VelkClient::Json;
using ResultStatus = VelkClient::ResultStatus;
using VelkCallback = VelkClient::VelkCallback;

using Watched::Call;
using Watched::Exchange;
using Watched::EndRecording;
using Watched::StartRecording;

// The key lands in the client's shared part, when the client still exists.
Engine::Routine KeyRoutine(Exchange x, std::weak_ptr<std::string> key) {
  // False means the Timeout was already this request's one result, so the routine ends without a
  // second callback.
  if (!co_await Watched::Completion(x)) co_return;
  if (!x.conn->error().empty()) {
    Call(x, ResultStatus::NetworkError, std::nullopt);
    co_return;
  }
  // The key is stored before the callback runs, so the callback can send a command at once. The
  // lock fails when the client is gone, and the key is dropped.
  if (const std::shared_ptr<std::string> target = key.lock()) *target = x.conn->text();
  Call(x, ResultStatus::Ok, std::nullopt);
}

Engine::Routine CommandRoutine(Exchange x, bool drt) {
  StartRecording();
  if (!co_await Watched::Completion(x)) {
    if (drt) EndRecording();
    co_return;
  }
  if (!x.conn->error().empty()) {
    if (drt) EndRecording();
    Call(x, ResultStatus::NetworkError, x.velkData);
    co_return;
  }
  const VelkClient::ReplyResult result = VelkClient::CommandReply(x.conn->text(), drt);
  if (drt || result.decoded) EndRecording();
  // The request object lives in the exchange record, so it can be handed back even after the
  // client is destroyed.
  Call(x, result.status, result.usesRequest ? x.velkData : result.data);
}

}  // namespace

VelkClient::VelkClient() : shared_(std::make_shared<Shared>()) {}

// The signing key and base URL are left alone. On a new client, init("42", "abc", "tok") sets the
// login id to "42" and the login token to "abc"; the source stays empty, so NetworkStatus gives 1
// + 2 = 3.
void VelkClient::init(std::string_view autoId, std::string_view inviteCode, std::string_view velkToken,
                      std::string_view fromType, std::string_view fromId, std::string_view fromToken) {
  autoId_ = autoId;
  inviteCode_ = inviteCode;
  velkId_ = autoId;
  velkToken_ = velkToken;
  fromType_ = fromType;
  fromToken_ = fromToken.empty() ? inviteCode : fromToken;
  fromId_ = fromId.empty() ? autoId : fromId;
}

void VelkClient::SetGameUrl(std::string_view url) {
  gameUrl_ = url;
  // The empty test comes first because back() on an empty string is undefined. Send appends
  // "command" or "drtcmd" directly, so the slash has to be there.
  if (gameUrl_.empty() || gameUrl_.back() != '/') gameUrl_ += '/';
}

int32_t VelkClient::NetworkStatus() const {
  // Each empty field adds its own bit: a new client that has only fetched its key reads 255 - 1 =
  // 254.
  int32_t missing = 0;
  if (shared_->velkKey.empty()) missing |= kMissingKey;
  if (fromType_.empty()) missing |= kMissingFromType;
  if (fromId_.empty()) missing |= kMissingFromId;
  if (fromToken_.empty()) missing |= kMissingFromToken;
  if (autoId_.empty()) missing |= kMissingAutoId;
  if (inviteCode_.empty()) missing |= kMissingInviteCode;
  if (velkId_.empty()) missing |= kMissingVelkId;
  if (velkToken_.empty()) missing |= kMissingVelkToken;
  return missing;
}

void VelkClient::SetDefaultCmdCallback(std::string_view cmdId, std::string_view cmdName, VelkCallback callback) {
  defaultCmdCallbacks_[{std::string(cmdId), std::string(cmdName)}] = std::move(callback);
}

void VelkClient::getKey(VelkCallback callback, std::string_view gameUrl, std::string sn, float timeout,
                        std::optional<Json> extraLocalData) {
  // This replaces the client's base URL at once, so later commands go there even if the key
  // request fails.
  SetGameUrl(gameUrl);
  Exchange x;
  x.conn = std::make_shared<VelkConnModule>(gameUrl_);
  x.velkType = "getKey";
  x.sn = sn.empty() ? serialNum.GetNext() : std::move(sn);
  // Only a negative value selects the default; 0 is kept and, not being positive, sets no watch.
  x.timeout = timeout < 0.0f ? DefaultTimeout : timeout;
  x.callback = std::move(callback);
  x.extraLocalData = std::move(extraLocalData);
  // This pointer aims at the key but shares ownership of the whole shared part. The routine
  // receives it as a weak pointer, so a running request does not keep the key alive.
  const std::shared_ptr<std::string> key(shared_, &shared_->velkKey);
  VelkUtility::StartAsync(KeyRoutine(std::move(x), key));
}

void VelkClient::SendCmd(std::string_view cmdId, std::string_view cmdName, Json cmdData, VelkCallback callback,
                         std::string sn, float timeout, std::optional<Json> extraLocalData,
                         std::optional<Json> extraData) {
  Send(Path::Command, cmdId, cmdName, std::move(cmdData), std::move(callback), std::move(sn), timeout,
       std::move(extraLocalData), std::move(extraData));
}

void VelkClient::SendDrtCmd(std::string_view cmdId, std::string_view cmdName, Json cmdData, VelkCallback callback,
                            std::string sn, float timeout, std::optional<Json> extraLocalData,
                            std::optional<Json> extraData) {
  Send(Path::Drtcmd, cmdId, cmdName, std::move(cmdData), std::move(callback), std::move(sn), timeout,
       std::move(extraLocalData), std::move(extraData));
}

void VelkClient::Send(Path path, std::string_view cmdId, std::string_view cmdName, Json cmdData,
                      VelkCallback callback, std::string sn, float timeout, std::optional<Json> extraLocalData,
                      std::optional<Json> extraData) {
  const bool drt = path == Path::Drtcmd;
  const std::string name = drt ? "SendDrtCmd" : "SendCmd";
  const int32_t status = NetworkStatus();
  // With status 254 a "drtcmd" may go out, since only the key bit counts for it, while a "command"
  // is refused. The mask in the message tells which fields were empty.
  if (drt ? (status & kMissingKey) != 0 : status != 0) {
    throw VelkException(name + " fail: network not ready (" + std::to_string(status) + ")");
  }
  if (!callback) {
    const auto found = defaultCmdCallbacks_.find({std::string(cmdId), std::string(cmdName)});
    if (found == defaultCmdCallbacks_.end() || !found->second) {
      throw VelkException(name + " fail: default callback to cmdId(" + std::string(cmdId) + ")+cmdName(" +
                          std::string(cmdName) + ") not exist, callback must be given");
    }
    // Copied, not moved, so the default stays registered for the next call.
    callback = found->second;
  }
  if (timeout < 0.0f) timeout = DefaultTimeout;
  // Drawn after the checks, so a refused call uses up no number.
  if (sn.empty()) sn = serialNum.GetNext();

  Json request = Json::object();
  if (!drt) {
    request["velk_id"] = velkId_;
    request["velk_token"] = velkToken_;
  }
  request["cmd_id"] = std::string(cmdId);
  request["cmd_name"] = std::string(cmdName);
  request["cmd_data"] = std::move(cmdData);
  request["cmd_sn"] = sn;
  if (extraData) request["extra"] = std::move(*extraData);

  Exchange x;
  // Encoding must happen before the request object is moved into the record below, where it is
  // kept as the data for failure callbacks.
  x.conn = std::make_shared<VelkConnModule>(gameUrl_ + (drt ? "drtcmd" : "command"), encodeRequest(request),
                                            jsonHeader);
  x.velkType = drt ? "drtcmd" : "command";
  x.sn = std::move(sn);
  x.timeout = timeout;
  x.callback = std::move(callback);
  x.velkData = std::move(request);
  x.extraLocalData = std::move(extraLocalData);
  VelkUtility::StartAsync(CommandRoutine(std::move(x), drt));
}

std::string VelkClient::buildVelkSign(std::string_view data) const {
  if (shared_->velkKey.empty()) throw VelkException("buildVelkSign fail: no velkKey");
  return Wire::EnvelopeSign(data, shared_->velkKey);
}

std::string VelkClient::encodeRequest(const Json& request) const {
  // Send has already checked the key, but this method is public and can be called without one.
  if (shared_->velkKey.empty()) throw VelkException("buildVelkSign fail: no velkKey");
  return Wire::EncodeEnvelope(Wire::JsonText(request), shared_->velkKey);
}

VelkClient::ReplyResult VelkClient::CommandReply(std::string_view reply, bool drt) {
  ReplyResult result;
  // An empty reply is settled before decoding: for "drtcmd" it is a plain success, for "command"
  // it means the token was not accepted.
  if (reply.empty()) {
    result.status = drt ? ResultStatus::Ok : ResultStatus::InvalidToken;
    result.usesRequest = !drt;
    return result;
  }
  std::optional<Json> decoded = Watched::DecodeOrLog(reply);
  if (!decoded) {
    result.status = ResultStatus::NetworkError;
    result.usesRequest = true;
    return result;
  }
  result.decoded = true;
  if (drt) {
    result.data = std::move(decoded);
    return result;
  }
  Json& object = *decoded;
  // Filling in an absent member keeps it apart from one of the wrong type: {"a":1} gives Ok with
  // an empty object, {"cmd_data":5} gives Ok with no data.
  if (!object.contains("cmd_data")) object["cmd_data"] = Json::object();
  Json& cmdData = object["cmd_data"];
  if (cmdData.is_object()) result.data = std::move(cmdData);
  return result;
}

// Only a Base64 failure throws. "MTIz" decodes to 123, which is valid JSON but not an object, so
// the result is an empty object, the same as for bytes that do not parse.
VelkClient::Json VelkClient::decodeRequest(std::string_view reply) {
  std::string error;
  const std::optional<std::string> bytes = Wire::TryBase64Decode(reply, &error);
  if (!bytes) {
    throw VelkException("decodeRequest fail: " + error + " responseData: (" + std::to_string(reply.size()) +
                        " characters)");
  }
  std::optional<Json> parsed = Wire::ParseJson(*bytes);
  if (!parsed || !parsed->is_object()) return Json::object();
  return std::move(*parsed);
}

}  // namespace Velk
