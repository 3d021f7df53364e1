#pragma once
// VelkLog::LogMonitor: saves the analytics queue when the app is paused (not
// when it resumes) and when it quits; a singleton component on the SDK's
// root object, made with the process's queue.

#include "sdk/VelkSingletonBehavior.h"

namespace Velk {

class LogMonitor : public VelkSingletonBehavior<LogMonitor> {
 protected:
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

}  // namespace Velk
