/*
 * Holds the platform bridge in use and carries the platform's answers to scene objects.
 * SendMessage only queues an answer, under a lock; DeliverMessages later takes the whole queue and
 * hands each message to the object of that name. The desktop bridge is made when Current finds
 * none installed.
 */
#include "engine/PlatformBridge.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/DesktopPlatformBridge.h"
#include "engine/Log.h"
#include "engine/PlatformMessageReceiver.h"
#include "engine/SceneObject.h"

namespace Engine {

namespace {

struct Message {
  std::string objectName;
  std::string method;
  std::string argument;
};

struct BridgeState {
  std::shared_ptr<PlatformBridge> installed;
  uint64_t generation = 1;
  std::mutex messagesMutex;
  std::vector<Message> messages;
  // Lets DeliverMessages return without taking the lock when nothing is queued.
  std::atomic<bool> anyMessage{false};
};

BridgeState& State() {
  static BridgeState state;
  return state;
}

void Deliver(const Message& message) {
  SceneObject* object = SceneObject::Find(message.objectName);
  if (object == nullptr) {
    Log::Warning("Platform message " + message.method + " for the object \"" + message.objectName +
                 "\", which does not exist.");
    return;
  }
  for (Component* component : object->GetComponents<Component>()) {
    auto* receiver = dynamic_cast<PlatformMessageReceiver*>(component);
    // Receivers that are inactive or disabled are passed over; the first one to return true ends
    // the search.
    if (receiver == nullptr || !component->IsActiveAndEnabled()) continue;
    try {
      if (receiver->OnPlatformMessage(message.method, message.argument)) return;
    } catch (const std::exception& e) {
      Log::Error("Platform message " + message.method + " for \"" + message.objectName + "\" failed: " + e.what());
      // A throwing receiver ends this message only; the rest of the queue is still delivered.
      return;
    }
  }
  Log::Warning("Platform message " + message.method + " for the object \"" + message.objectName +
               "\", which has no receiver of it.");
}

}  // namespace

PlatformBridge& PlatformBridge::Current() {
  BridgeState& state = State();
  if (!state.installed) state.installed = std::make_shared<DesktopPlatformBridge>();
  return *state.installed;
}

std::shared_ptr<PlatformBridge> PlatformBridge::Install(std::shared_ptr<PlatformBridge> bridge) {
  BridgeState& state = State();
  // Counts every install, even of null, after which the next Current makes a desktop bridge
  // without raising the count. The previous bridge goes back to the caller, who may reinstall it.
  ++state.generation;
  return std::exchange(state.installed, std::move(bridge));
}

uint64_t PlatformBridge::Generation() { return State().generation; }

void PlatformBridge::SendMessage(std::string objectName, std::string method, std::string argument) {
  BridgeState& state = State();
  std::lock_guard<std::mutex> lock(state.messagesMutex);
  state.messages.push_back({std::move(objectName), std::move(method), std::move(argument)});
  // Set under the same lock that guards its clearing, so the flag cannot end up false while a
  // message waits.
  state.anyMessage.store(true, std::memory_order_release);
}

// Only the answers queued before the delivery began are delivered now; an
// answer queued by a receiver waits for the next frame.
void PlatformBridge::DeliverMessages() {
  BridgeState& state = State();
  if (!state.anyMessage.load(std::memory_order_acquire)) return;
  std::vector<Message> due;
  {
    std::lock_guard<std::mutex> lock(state.messagesMutex);
    // The swap empties the queue, and delivery runs after the lock is released, so a receiver can
    // call SendMessage without a deadlock.
    due.swap(state.messages);
    state.anyMessage.store(false, std::memory_order_relaxed);
  }
  for (const Message& message : due) Deliver(message);
}

}  // namespace Engine
