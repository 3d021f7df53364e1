#pragma once
// VelkClient::Push: a push service: its token (empty until the service
// delivers one), its topics, and the operations every service offers.
// setTopics keeps the given list with "all" appended, and appends "all" to
// the caller's list too, as the services' callers expect.

#include <string>
#include <vector>

#include "sdk/VelkClient.h"

namespace Velk {

class VelkClient::Push {
 public:
  virtual ~Push() = default;

  virtual void initPushService() = 0;
  virtual void registerAndGetToken() = 0;
  virtual void unSubscribeTopic(const std::vector<std::string>& topics) = 0;
  virtual void initPushServiceCallback(const std::string& message) = 0;
  virtual void registerAndGetTokenCallback(const std::string& message) = 0;
  virtual void OnMessageCallback(const std::string& message) = 0;
  virtual Json getPushDeviceInfo() = 0;

  void setTopics(std::vector<std::string>& topics) {
    topics.push_back("all");
    _topics = topics;
  }
  void setTopics(std::vector<std::string>&& topics) { setTopics(topics); }
  const std::vector<std::string>& getTopics() const { return _topics; }
  const std::string& getToken() const { return _token; }

 protected:
  Push() = default;

  std::string _token;
  std::vector<std::string> _topics;
};

}  // namespace Velk
