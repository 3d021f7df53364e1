/*
 * Times commands by pairing a start stamp with the next end, and sums the results until clean is
 * called.
 */
#include "sdk/ConnectionQuality.h"

#include "sdk/AnalyticsClock.h"
#include "sdk/VelkUtility.h"

namespace Velk {

void VelkClient::ConnectionQuality::startRecording() {
  cmdStarttime = static_cast<double>(AnalyticsClock::NowMilliseconds());
  isRecording = true;
}

void VelkClient::ConnectionQuality::endRecording() {
  // An end without a running start counts nothing: after two starts and two ends, only the first
  // end is counted, timed from the second start.
  if (!isRecording) return;
  ++cmdcounter;
  cmdEndtime = static_cast<double>(AnalyticsClock::NowMilliseconds());
  // A start at 1000 and an end at 1250 add 2.5.
  cmdResponsetime = static_cast<float>((cmdEndtime - cmdStarttime) / 100.0);
  cmdTotaltime += cmdResponsetime;
  isRecording = false;
}

VelkClient::Json VelkClient::ConnectionQuality::getCMDData() const {
  Json data = Json::object();
  data["network_type"] = VelkUtility::Network();
  data["cmd_counts"] = cmdcounter;
  data["cmd_total_responsetime"] = cmdTotaltime;
  return data;
}

void VelkClient::ConnectionQuality::clean() {
  cmdcounter = 0;
  cmdStarttime = 0.0;
  cmdEndtime = 0.0;
  cmdTotaltime = 0.0f;
  isRecording = false;
}

}  // namespace Velk
