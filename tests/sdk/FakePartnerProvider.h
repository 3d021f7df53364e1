#pragma once
// A partner-login provider that answers as the test chose: at once, or when
// the test releases the report it holds.

#include <string>
#include <utility>
#include <vector>

#include "sdk/LoginConfig.h"
#include "sdk/PartnerLoginProvider.h"

namespace SdkTest {

class FakePartnerProvider : public Velk::VelkClient::PartnerLoginProvider {
 public:
  Outcome outcome = Outcome::Success;
  Identity identity;
  bool hold = false;

  void Obtain(const std::string& partner, const Velk::LoginConfig::Section& settings, Report report) override {
    partners.push_back(partner);
    lastSettings = settings;
    if (hold) {
      held = std::move(report);
      return;
    }
    report(outcome, identity);
  }
  void Release() {
    if (held) held(outcome, identity);
  }

  std::vector<std::string> partners;
  Velk::LoginConfig::Section lastSettings;
  Report held;
};

}  // namespace SdkTest
