/*
 * Sends log text to one engine logger and click events to the facade instance, which a hook
 * registered during static initialization creates at start-up.
 */
#include "collections/LoggerManager.h"

#include "collections/LogHelper.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Orvane::Utilities::Logger {

namespace {

const Engine::Logger& FacadeLogger() {
  // Built on first use, so logging does not depend on static initialization order.
  static const Engine::Logger logger = LogHelper::GetLogger<LoggerManager>();
  return logger;
}

const bool registered = (Engine::Runtime::RegisterAfterFirstSceneLoad(&LoggerManager::OnRuntimeMethodLoad), true);

}  // namespace

Engine::LogLevel LoggerManager::GetLogLevel(LogInfo logLevel) {
  const auto value = static_cast<int32_t>(logLevel);
  // The range is checked before the cast, so -1 or 6 becomes None.
  return value >= 0 && value <= 5 ? static_cast<Engine::LogLevel>(value) : Engine::LogLevel::None;
}

void LoggerManager::Write(LogInfo logLevel, const std::string& text) { FacadeLogger().Write(GetLogLevel(logLevel), text); }

void LoggerManager::CreatClickLog(EventLog::ClickLogEvent EventID, const ClickLogData& extraData) {
  LoggerManager* facade = Instance();
  if (facade == nullptr) return;
  facade->OnClickLogEvent.Invoke(EventID, extraData);
}

void LoggerManager::OnRuntimeMethodLoad() {
  static_cast<void>(registered);
  Engine::SceneObject::Create("LoggerManager")->AddComponent<LoggerManager>();
}

}  // namespace Orvane::Utilities::Logger
