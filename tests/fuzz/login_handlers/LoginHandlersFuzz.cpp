// The local server's login, auth, bind and UUID handlers fed decoded JSON
// texts directly: any request gets 200, 400 or 403, never a crash; a login
// that is answered names an account that "auth" then authorises, a bind
// that is answered with the account names it again, and a UUID answer is a
// UUID text, the same for the same device id.
//
// The store, in memory where the machine has /dev/shm, is made afresh every
// kInputsPerStore inputs: nearly every input makes an account, so one store
// for a run of millions would grow by hundreds of megabytes of memory and
// slow down as it grew, while the inputs meeting each other's accounts and
// identities need only a few thousand of them together.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDataHome.h"
#include "platformserver/LoginHandlers.h"
#include "platformserver/PortalHandlers.h"
#include "sdk/wire/Guid.h"
#include "sdk/wire/Json.h"

namespace {

using Velk::Wire::Json;
using Velk::Wire::MemberText;

constexpr int kInputsPerStore = 8192;

PlatformServer::AccountStore& Store() {
  static const std::filesystem::path folder = FuzzSupport::MakeDataHome() / "server";
  static std::unique_ptr<PlatformServer::AccountStore> store;
  static int inputs = 0;
  if (!store || ++inputs == kInputsPerStore) {
    store.reset();
    std::filesystem::remove_all(folder);
    store = std::make_unique<PlatformServer::AccountStore>(folder);
    inputs = 0;
  }
  return *store;
}

bool Known(int status) { return status == 200 || status == 400 || status == 403; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  PlatformServer::AccountStore& store = Store();
  // The text as a request object; a text that is not JSON as the members'
  // values, split at the first two newlines.
  Json request;
  if (std::optional<Json> parsed = Velk::Wire::ParseJson(input)) {
    request = std::move(*parsed);
  } else {
    const std::size_t first = input.find('\n');
    const std::size_t second = first == std::string_view::npos ? first : input.find('\n', first + 1);
    const std::string type(input.substr(0, first));
    const std::string id(first == std::string_view::npos ? std::string_view() : input.substr(first + 1, second - first - 1));
    const std::string token(second == std::string_view::npos ? std::string_view() : input.substr(second + 1));
    request = Json{{"from_type", type}, {"from_id", id}, {"from_token", token}, {"auto_id", id},
                   {"invite_code", token}, {"cmd_data", {{"MacIDFV", type}}}};
  }

  const PlatformServer::LoginReply login = PlatformServer::HandleLogin(store, request);
  FUZZ_CHECK(Known(login.status));
  if (login.status == 200) {
    FUZZ_CHECK(login.body && login.body->is_object());
    const Json auth{{"auto_id", (*login.body)["auto_id"]}, {"invite_code", (*login.body)["invite_code"]}};
    const PlatformServer::LoginReply authorised = PlatformServer::HandleAuth(store, auth);
    FUZZ_CHECK(authorised.status == 200);
    FUZZ_CHECK(store.IsAuthorised(MemberText(*authorised.body, "velk_id"), MemberText(*authorised.body, "velk_token")));
  }

  const PlatformServer::LoginReply auth = PlatformServer::HandleAuth(store, request);
  FUZZ_CHECK(Known(auth.status));
  if (auth.status == 200) FUZZ_CHECK(!MemberText(*auth.body, "velk_token").empty());

  const PlatformServer::LoginReply bind = PlatformServer::HandleBind(store, request);
  FUZZ_CHECK(Known(bind.status));
  if (bind.status == 200 && bind.body->contains("auto_id")) {
    FUZZ_CHECK(MemberText(*bind.body, "auto_id") == MemberText(request, "auto_id"));
  }

  const PlatformServer::LoginReply uuid = PlatformServer::HandleUuid(store, request);
  FUZZ_CHECK(Known(uuid.status));
  if (uuid.status == 200) {
    FUZZ_CHECK(uuid.body->is_string() && Velk::Wire::IsGuidText(uuid.body->get<std::string>()));
    FUZZ_CHECK(PlatformServer::HandleUuid(store, request).body == uuid.body);
  }

  // Portal accounts: a registration (of the id and token when the request
  // names no account) answers a status, and a registered name then logs in
  // with its hash; a portal user the store knows logs in under the compound
  // source; the portal commands answer a status object.
  if (!request.is_object()) return 0;
  Json portal = request;
  if (!portal.contains("account")) {
    portal["account"] = MemberText(request, "from_id");
    portal["password"] = MemberText(request, "from_token");
  }
  const PlatformServer::LoginReply registered = PlatformServer::HandleRegister(store, portal);
  FUZZ_CHECK(registered.status == 200 && registered.body && registered.body->is_object());
  if (MemberText(*registered.body, "status") == "0") {
    const Json dovraLogin{{"from_type", "dovra"},
                          {"from_id", MemberText(portal, "account")},
                          {"from_token", MemberText(portal, "password")}};
    FUZZ_CHECK(PlatformServer::HandleLogin(store, dovraLogin).status == 200);
  }
  const std::string portalId = MemberText(portal, "from_id");
  const std::string portalToken = MemberText(portal, "from_token");
  const bool known = !portalId.empty() && !portalToken.empty() && !MemberText(portal, "from_type").empty();
  if (known) store.AddPortalUser(portalId, portalToken);
  const PlatformServer::LoginReply portalLogin = PlatformServer::HandlePortalLogin(store, portal);
  FUZZ_CHECK(portalLogin.status == 200 && portalLogin.body);
  FUZZ_CHECK(MemberText(*portalLogin.body, "status") == (known ? "0" : "1"));
  if (known) {
    const Json portalAuth{{"auto_id", (*portalLogin.body)["auto_id"]},
                          {"invite_code", (*portalLogin.body)["invite_code"]}};
    FUZZ_CHECK(PlatformServer::HandleAuth(store, portalAuth).status == 200);
  }
  const Json command = PlatformServer::HandlePortalCommand(store, portal);
  FUZZ_CHECK(command.is_object() && command.contains("status"));
  return 0;
}
