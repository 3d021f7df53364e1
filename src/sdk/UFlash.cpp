/*
 * Keeps one message component in the scene and routes text commands from the platform to
 * registered handlers. A message enters at OnPlatformMessage, is parsed, and its command is looked
 * up in the handler map. The map belongs to the component, so a replacement made by Instance
 * starts with no handlers.
 */
#include "sdk/UFlash.h"

#include "engine/Application.h"
#include "engine/Handle.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "sdk/wire/Json.h"

namespace VelkSDK {

namespace {

Engine::Handle<UFlash>& Stored() {
  static Engine::Handle<UFlash> stored;
  return stored;
}

}  // namespace

UFlash* UFlash::Instance() {
  UFlash* live = Stored().Get();
  // A component already being destroyed is passed over, so handlers are not registered on an
  // object about to vanish.
  if (live != nullptr && !live->IsDestroying()) return live;
  if (!Engine::Runtime::IsAvailable() || Engine::Application::IsQuitting()) return nullptr;
  live = Engine::SceneManager::FindFirstActive<UFlash>();
  if (live == nullptr) {
    Engine::SceneObject* object = Engine::SceneObject::Create(std::string(ObjectName));
    object->DontDestroyOnLoad();
    live = object->AddComponent<UFlash>();
  }
  Stored() = live;
  return live;
}

void UFlash::setReceiveCallBack(std::string cmd, ReceiveCallback callback) {
  m_receiveCBs[std::move(cmd)] = std::move(callback);
}

std::optional<UFlash::Command> UFlash::ParseCommand(std::string_view message) {
  const std::optional<Velk::Wire::Json> parsed = Velk::Wire::ParseJson(message);
  // Only presence is checked: {"cmd":"a"} is ignored, while {"cmd":"a","data":null} passes with
  // empty data.
  if (!parsed || !parsed->is_object() || !parsed->contains("cmd") || !parsed->contains("data")) return std::nullopt;
  return Command{Velk::Wire::MemberText(*parsed, "cmd"), Velk::Wire::MemberText(*parsed, "data")};
}

void UFlash::receiveF2UCmd(const std::string& message) {
  const std::optional<Command> command = ParseCommand(message);
  if (!command) return;
  const auto found = m_receiveCBs.find(command->cmd);
  // An empty function may have been registered; calling it would throw, so it counts as no
  // handler.
  if (found == m_receiveCBs.end() || !found->second) return;
  // A copy: the handler may replace itself while it runs.
  const ReceiveCallback handler = found->second;
  handler(command->cmd, command->data);
}

bool UFlash::OnPlatformMessage(std::string_view method, const std::string& argument) {
  // True means the method name was recognised, even when the message itself is then ignored.
  if (method != "receiveF2UCmd") return false;
  receiveF2UCmd(argument);
  return true;
}

}  // namespace VelkSDK
