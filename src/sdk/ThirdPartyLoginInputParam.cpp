/*
 * One flag, raised by Start, decides how a partner flow ends: the first successful Fail or
 * Continue clears it, and later calls return false without a callback.
 */
#include "sdk/ThirdPartyLoginInputParam.h"

#include "sdk/VelkDebug.h"
#include "sdk/VelkException.h"

namespace Velk {

bool VelkClient::ThirdPartyLoginInputParam::Fail(ResultStatus status) {
  if (!waiting_) return false;
  // Cleared before the callback runs, so a callback that calls back into this request finds it
  // ended.
  waiting_ = false;
  if (callback) callback(velkType, status, std::nullopt, std::string(kPartnerSerial), nullptr, extraLocalData);
  return true;
}

bool VelkClient::ThirdPartyLoginInputParam::Continue(std::string_view fromType, std::string_view fromId,
                                                     std::string_view fromToken) {
  if (!waiting_) return false;
  waiting_ = false;
  try {
    if (!loginOrBind) throw VelkException("no login or bind to continue with");
    loginOrBind(callback, gameUrl, fromType, fromId, fromToken, timeout, extraLocalData);
  } catch (const VelkException& e) {
    // The message names the missing field, never its value.
    std::string_view reason = e.what();
    const std::string prefix = std::string(VelkDebug::prefixStr) + std::string(VelkDebug::errorStr);
    if (reason.substr(0, prefix.size()) == prefix) reason.remove_prefix(prefix.size());
    VelkDebug::LogError(velkType + " fail: " + std::string(reason));
    // Raised again because Fail does nothing for an ended flow. The continuation took the callback
    // by value, so the member is still there to report through.
    waiting_ = true;
    return Fail(ResultStatus::ThirdPartyError);
  }
  return true;
}

}  // namespace Velk
