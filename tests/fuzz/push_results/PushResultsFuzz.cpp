// The push plug-in's results on any text: nothing raises; an init result
// sets Inited exactly when it is an object with the integer "code" 0; a
// register result changes the token only when it succeeds, to its
// "data"."token" text (empty when absent). The refused results' error lines
// go to the engine log of the target's own data folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "FuzzDataHome.h"
#include "sdk/GCM.h"
#include "sdk/GCMPush.h"

using Velk::VelkClient;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::MakeDataHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string result(reinterpret_cast<const char*>(data), size);
  VelkClient::GCMPush& push = VelkClient::GCMPush::Inst();
  VelkClient::GCM& gcm = VelkClient::GCM::Inst();
  const std::optional<bool> succeeded = VelkClient::GCM::Succeeded(result);

  gcm.OnInitResult(result);
  FUZZ_CHECK(gcm.Inited() == succeeded.value_or(false));

  const std::string before = push.getToken();
  gcm.OnRegisterResult(result);
  if (!succeeded.value_or(false)) {
    FUZZ_CHECK(push.getToken() == before);
  } else {
    const auto json = *Velk::Wire::ParseJson(result);
    const auto payload = json.find("data");
    std::string expected;
    if (payload != json.end() && payload->is_object() && payload->contains("token") &&
        (*payload)["token"].is_string()) {
      expected = (*payload)["token"].get<std::string>();
    }
    FUZZ_CHECK(push.getToken() == expected);
  }
  gcm.OnMessage(result);
  return 0;
}
