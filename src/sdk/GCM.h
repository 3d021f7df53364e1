#pragma once
// VelkClient::GCM: the wrapper of the app's push plug-in
// ("com.dovra.push.gcm.GCMPlugin", reached through the platform bridge) and
// its three result events.
//
// The plug-in object is asked for ("getInst") on the first call that needs
// it, and again under a newly installed bridge; a missing class raises the
// bridge's PlatformCallError from that call. Every call first makes sure the
// monitor (GCMMonitor) is on the root object, since the plug-in answers by
// calling its methods on "VelkObject". Init passes the topics joined by "," (no comma
// at the end; no topics: the empty text). unsubscribe joins the topics each
// followed by ",", the last comma kept, as the plug-in reads them.
//
// Results are JSON texts, taken on the main thread in the order sent: an
// init result with "code" 0 sets Inited and raises InitCBEvent, any other
// clears Inited; a register result with "code" 0 raises RegisterCBEvent
// (GCMPush takes the token from it), any other does nothing; a message is
// passed on unread. A result that is not a JSON object counts as a failed
// one and writes an error line with its length only: results carry the push
// token, which no log line shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "sdk/VelkClient.h"

namespace Velk {

class VelkClient::GCM {
 public:
  static constexpr std::string_view kPluginClass = "com.dovra.push.gcm.GCMPlugin";
  class GCMMonitor;

  static GCM& Inst();

  void Init(std::string_view senderId, const std::vector<std::string>& topics);
  void Register();
  void unsubscribe(std::string_view token, const std::vector<std::string>& topics);
  bool Inited() const { return inited; }

  // The plug-in's results (GCMMonitor calls them).
  void OnInitResult(const std::string& result);
  void OnRegisterResult(const std::string& result);
  void OnMessage(const std::string& result);

  static std::string JoinInitTopics(const std::vector<std::string>& topics);
  static std::string JoinUnsubscribeTopics(const std::vector<std::string>& topics);
  // True for a result object whose "code" is the integer 0; false for
  // another code; nothing for a text that is not a JSON object.
  static std::optional<bool> Succeeded(std::string_view result);

  static inline Engine::Event<const std::string&> InitCBEvent;
  static inline Engine::Event<const std::string&> RegisterCBEvent;
  static inline Engine::Event<const std::string&> OnMessageCBEvent;

 private:
  GCM() = default;
  void EnsurePlugin();

  bool inited = false;
  bool hasPlugin_ = false;
  uint64_t pluginGeneration_ = 0;
};

}  // namespace Velk
