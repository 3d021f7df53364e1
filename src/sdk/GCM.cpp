/*
 * Sends push requests through the platform bridge and turns the JSON texts that come back into
 * events. A request passes EnsurePlugin first, then goes to the bridge. Its answer comes in by
 * method name at OnPlatformMessage, which hands it to the one GCM instance; there Succeeded
 * decides whether the event is raised.
 */
#include "sdk/GCM.h"

#include "engine/PlatformBridge.h"
#include "sdk/GCMMonitor.h"
#include "sdk/VelkDebug.h"
#include "sdk/wire/Json.h"

namespace Velk {

VelkClient::GCM& VelkClient::GCM::Inst() {
  static GCM instance;
  return instance;
}

void VelkClient::GCM::EnsurePlugin() {
  // The plug-in answers on the root object: the monitor must be there
  // before any call whose result it takes.
  GCMMonitor::EnsureExist();
  // The generation tells whether the bridge has been replaced since the plug-in was asked for; a
  // plug-in obtained under an earlier one does not count.
  const uint64_t generation = Engine::PlatformBridge::Generation();
  if (hasPlugin_ && pluginGeneration_ == generation) return;
  Engine::PlatformBridge::Current().gcmGetInst();
  // Recorded only after gcmGetInst has returned: if it throws, the next call asks again.
  hasPlugin_ = true;
  pluginGeneration_ = generation;
}

std::string VelkClient::GCM::JoinInitTopics(const std::vector<std::string>& topics) {
  std::string joined;
  for (const std::string& topic : topics) joined += topic + ",";
  // pop_back on an empty string is undefined, hence the check. The topics "a" and "b" give "a,b".
  if (!joined.empty()) joined.pop_back();
  return joined;
}

// The topics "a" and "b" give "a,b,"; no topics give the empty text.
std::string VelkClient::GCM::JoinUnsubscribeTopics(const std::vector<std::string>& topics) {
  std::string joined;
  for (const std::string& topic : topics) joined += topic + ",";
  return joined;
}

void VelkClient::GCM::Init(std::string_view senderId, const std::vector<std::string>& topics) {
  EnsurePlugin();
  Engine::PlatformBridge::Current().initGCM(senderId, JoinInitTopics(topics));
}

void VelkClient::GCM::Register() {
  EnsurePlugin();
  Engine::PlatformBridge::Current().gcmRegister();
}

void VelkClient::GCM::unsubscribe(std::string_view token, const std::vector<std::string>& topics) {
  EnsurePlugin();
  Engine::PlatformBridge::Current().unSubscribe(token, JoinUnsubscribeTopics(topics));
}

std::optional<bool> VelkClient::GCM::Succeeded(std::string_view result) {
  const std::optional<Json> parsed = Wire::ParseJson(result);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto code = parsed->find("code");
  // An object with no "code", or with "0" as text or 0.0, gives false rather than nothing, so the
  // callers log no error for it.
  return code != parsed->end() && code->is_number_integer() && code->get<int64_t>() == 0;
}

void VelkClient::GCM::OnInitResult(const std::string& result) {
  const std::optional<bool> ok = Succeeded(result);
  if (!ok) {
    VelkDebug::LogError("GCM.GCMInitCallback: the plug-in's result is not a JSON object (" +
                        std::to_string(result.size()) + " characters)");
  }
  // Set before the event is raised, so that a handler asking Inited already sees true. An
  // unreadable result also clears an earlier success.
  inited = ok.value_or(false);
  if (inited) InitCBEvent.Invoke(result);
}

void VelkClient::GCM::OnRegisterResult(const std::string& result) {
  const std::optional<bool> ok = Succeeded(result);
  if (!ok) {
    VelkDebug::LogError("GCM.GCMRegisterCallback: the plug-in's result is not a JSON object (" +
                        std::to_string(result.size()) + " characters)");
    return;
  }
  if (*ok) RegisterCBEvent.Invoke(result);
}

void VelkClient::GCM::OnMessage(const std::string& result) { OnMessageCBEvent.Invoke(result); }

// Names are matched exactly; false reports that the method is not one of these and that nothing
// was called.
bool VelkClient::GCM::GCMMonitor::OnPlatformMessage(std::string_view method, const std::string& argument) {
  if (method == "GCMInitCallback") {
    GCMInitCallback(argument);
  } else if (method == "GCMRegisterCallback") {
    GCMRegisterCallback(argument);
  } else if (method == "GCMOnMessage") {
    GCMOnMessage(argument);
  } else {
    return false;
  }
  return true;
}

}  // namespace Velk
