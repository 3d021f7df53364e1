#pragma once
// VelkClient::ConnectionQuality: the timing of platform commands, a singleton
// component on the SDK's root object.
//
// startRecording takes the start on the analytics clock (milliseconds, UTC
// plus 8 hours); endRecording, when a recording runs, counts one command and
// adds its response time, in units of 100 ms, to the total. One start serves
// every command in flight: the next start replaces it. getCMDData gives
// {"network_type", "cmd_counts", "cmd_total_responsetime"} for the command
// that reports the figures; clean zeroes them. Main thread only.

#include <cstdint>

#include "sdk/VelkClient.h"
#include "sdk/VelkSingletonBehavior.h"

namespace Velk {

class VelkClient::ConnectionQuality : public VelkSingletonBehavior<VelkClient::ConnectionQuality> {
 public:
  void startRecording();
  void endRecording();
  Json getCMDData() const;
  void clean();

  bool isRecording = false;
  int32_t cmdcounter = 0;
  double cmdStarttime = 0.0;
  double cmdEndtime = 0.0;
  float cmdResponsetime = 0.0f;
  float cmdTotaltime = 0.0f;
};

}  // namespace Velk
