/*
 * Supplies the single push instance, created on first use, and builds its device description from
 * the topics and token held by the Push base.
 */
#include "sdk/PemmoraPush.h"

#include "sdk/VelkUtility.h"

namespace Velk {

VelkClient::PemmoraPush& VelkClient::PemmoraPush::Inst() {
  static PemmoraPush instance;
  return instance;
}

VelkClient::Json VelkClient::PemmoraPush::getPushDeviceInfo() {
  Json info = Json::object();
  info["device_id"] = VelkUtility::DeviceId();
  info["push_type"] = "fcm";
  info["topic"] = _topics;
  info["token"] = _token;
  info["language"] = "";
  return info;
}

}  // namespace Velk
