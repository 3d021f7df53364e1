/*
 * Holds one socket session, drives it on each update and keeps the shared slot in step with it.
 * Giving up a session empties the slot first.
 */
#include "network/NetworkManager.h"

#include <utility>

#include "collections/LoggerManager.h"
#include "engine/SceneObject.h"

namespace Orvane::Network {

using Utilities::Logger::LoggerManager;
using Utilities::Logger::LogInfo;

void NetworkManager::OnCreate() {
  Singleton<NetworkManager>::OnCreate();
  if (GetSceneObject()->IsDestroying()) return;  // a second manager: it goes
  LoggerManager::Log(LogInfo::Information, INITIALIZE_LINE, "NetworkManager");
}

void NetworkManager::OnUpdate() {
  if (socket_) socket_->Update();
}

void NetworkManager::OnDestroy() { LeaveSlot(); }

SocketController& NetworkManager::Socket() { return socket_ ? *socket_ : SocketController::Socket(); }

void NetworkManager::SetSocket(std::shared_ptr<SocketController> controller) {
  // Passing the kept session again skips this, as disconnecting would close the connection about
  // to be reused.
  if (socket_ && socket_ != controller) {
    LeaveSlot();
    socket_->ForceDisconnect();
  }
  socket_ = std::move(controller);
  if (socket_) SocketController::SetSocket(socket_);
}

void NetworkManager::ReleaseSocket() {
  if (!socket_) return;
  // Must come before the reset, since LeaveSlot compares the slot with socket_.
  LeaveSlot();
  socket_->ForceDisconnect();
  socket_.reset();
}

void NetworkManager::LeaveSlot() {
  // Compares addresses, so a different session placed in the slot meanwhile stays there.
  if (socket_ && &SocketController::Socket() == socket_.get()) SocketController::SetSocket(nullptr);
}

}  // namespace Orvane::Network
