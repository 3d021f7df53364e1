#pragma once
// What the client's login routines share (the logins, the "dovra" and the
// portal accounts): the weak reference through which a routine reaches the
// client, the watched exchange of one step and its POST, and the readings
// of the key, of a reply and of the "auth" reply. Each reading that fails
// calls the step's kind back with NetworkError, so the routine only ends.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/VelkClient.h"
#include "sdk/VelkConnModule.h"
#include "sdk/WatchedExchange.h"

namespace Velk {

struct LoginSteps {
  using Json = VelkClient::Json;
  using Life = std::weak_ptr<VelkClient*>;

  // The client, or nullptr once it is gone.
  static VelkClient* Lock(const Life& life);
  static Watched::Exchange Step(std::shared_ptr<VelkConnModule> conn, std::string kind, std::string sn,
                                float timeout, const VelkClient::VelkCallback& callback,
                                const std::optional<Json>& extraLocalData);
  // The step's extra data to send, when there is any: a non-empty object
  // with "OpenID" added.
  static std::optional<Json> StepExtra(const Json& extra, std::string_view fromId);
  static std::shared_ptr<VelkConnModule> Post(VelkClient& client, const char* path, const Json& request);
  // The key step: true with the key stored.
  static bool TakeKey(const Life& life, const Watched::Exchange& x);
  // The decoded reply of a POST step, or nothing after its NetworkError.
  static std::optional<Json> TakeReply(const Life& life, const Watched::Exchange& x);
  // The "auth" reply: true with the platform id and token set; otherwise
  // its NetworkError with the reply.
  static bool TakeAuth(VelkClient& client, const Watched::Exchange& x, const Json& reply);
};

}  // namespace Velk
