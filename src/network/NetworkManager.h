#pragma once
// NetworkManager: the app-wide owner of the game's connection to its servers
// (a component of which the run has one instance, kept across scene loads).
// What stands so far is its socket side: the session on the game server's
// socket.
//
// When it is created it writes "[Initialize] NetworkManager". Its session
// fills the app-wide socket slot that table play reads (SocketController::
// Socket()): SetSocket replaces the session, disconnecting the old one
// first, keeps the new one and puts it in the slot (the game program's peer
// mode hands it the test relay's session this way at start). Socket is the kept session, or the slot's unconnected one while none
// is kept (its sends are refused). ReleaseSocket disconnects and forgets the
// session and empties the slot. When the manager goes, it empties the slot
// if its session is still there.
//
// Main thread only.

#include <memory>
#include <string_view>

#include "collections/Singleton.h"
#include "network/socket/SocketController.h"

namespace Orvane::Network {

class NetworkManager : public Utilities::Singleton<NetworkManager> {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Network.NetworkManager";
  static constexpr std::string_view INITIALIZE_LINE = "[Initialize] {0}";

  SocketController& Socket();
  void SetSocket(std::shared_ptr<SocketController> controller);
  void ReleaseSocket();
  bool HasSocket() const { return static_cast<bool>(socket_); }

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  // Empties the slot when it holds this manager's session.
  void LeaveSlot();

  std::shared_ptr<SocketController> socket_;
};

}  // namespace Orvane::Network
