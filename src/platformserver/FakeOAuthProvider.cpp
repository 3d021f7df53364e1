/*
 * Plays the partner's side of an OAuth 1.0a login on an httplib server with its own listener
 * thread. The signed routes share one wrapper in Start, which parses the request, takes mutex_ and
 * runs a step; the sign-in page is unsigned and goes to Authenticate under the same lock. A login
 * moves through the two token maps: a request token is stored, given a verifier by the page, then
 * traded for an access token that opens the user information. The steps, Check and Refuse expect
 * mutex_ to be held and take no lock themselves.
 */
#include "platformserver/FakeOAuthProvider.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <utility>
#include <variant>

#include "engine/Log.h"
#include "sdk/oauth/OAuthParameters.h"
#include "sdk/oauth/OAuthSignature.h"
#include "sdk/oauth/OAuthSigner.h"
#include "sdk/oauth/PercentEncoding.h"
#include "sdk/wire/HmacSha1.h"
#include "sdk/wire/Json.h"

namespace PlatformServer {

namespace {

// The partner's answer to a request it cannot authenticate.
constexpr std::string_view kAuthenticationError = R"({"errors":[{"code":32,"message":"Could not authenticate you."}]})";

std::string NewSecret() { return Velk::OAuth::OAuthSigner::SystemNonce(); }

}  // namespace

FakeOAuthProvider::FakeOAuthProvider() : FakeOAuthProvider(Options{}) {}

FakeOAuthProvider::FakeOAuthProvider(Options options) : options_(std::move(options)) {}

FakeOAuthProvider::~FakeOAuthProvider() { Stop(); }

// Check calls this with mutex_ held, so a clock given in the options must not call back into the
// methods that lock it.
int64_t FakeOAuthProvider::Now() const {
  return options_.clock ? options_.clock() : Velk::OAuth::OAuthSigner::SystemSeconds();
}

void FakeOAuthProvider::SetUser(User user) {
  std::lock_guard lock(mutex_);
  user_ = std::move(user);
}

void FakeOAuthProvider::SetChoice(Choice choice) {
  std::lock_guard lock(mutex_);
  choice_ = choice;
}

std::vector<FakeOAuthProvider::Refusal> FakeOAuthProvider::Refusals() const {
  std::lock_guard lock(mutex_);
  return refusals_;
}

std::vector<std::string> FakeOAuthProvider::ForceLogins() const {
  std::lock_guard lock(mutex_);
  return forceLogins_;
}

// Lists in token order, not order of issue. Nothing removes an entry, so tokens from before a
// restart are still listed.
std::vector<std::string> FakeOAuthProvider::IssuedAccessTokens() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> tokens;
  for (const auto& [token, entry] : accessTokens_) tokens.push_back(token + "," + entry.secret);
  return tokens;
}

uint16_t FakeOAuthProvider::Start(const std::string& address, uint16_t port) {
  Stop();
  server_ = std::make_unique<httplib::Server>();
  httplib::Server& server = *server_;
  server.new_task_queue = [] { return new httplib::ThreadPool(4); };
  server.set_payload_max_length(64u << 10);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  server.set_keep_alive_max_count(1);

  using Step = Answer (FakeOAuthProvider::*)(const OAuthRequest&);
  // Turns a member function into an httplib handler. The inner lambda copies this and step, since
  // serve itself is gone once Start returns.
  const auto serve = [this](Step step) {
    return [this, step](const httplib::Request& request, httplib::Response& response) {
      const auto read = ReadOAuthRequest(request.method, request.get_header_value("Host"), request.target,
                                         request.get_header_value("Authorization"),
                                         request.get_header_value("Content-Type"), request.body);
      Answer answer;
      {
        // One lock spans the lookup, the checks and the change of the maps, so two requests with
        // the same verifier cannot both be given an access token.
        std::lock_guard lock(mutex_);
        answer = std::holds_alternative<OAuthRequest>(read)
                     ? (this->*step)(std::get<OAuthRequest>(read))
                     : Refuse(request.path, std::get<OAuthRequestRefusal>(read).reason);
      }
      response.status = answer.status;
      response.set_content(answer.body, answer.type.c_str());
    };
  };
  server.Post("/oauth/request_token", serve(&FakeOAuthProvider::RequestTokenStep));
  server.Post("/oauth/access_token", serve(&FakeOAuthProvider::AccessTokenStep));
  server.Get("/1.1/users/show.json", serve(&FakeOAuthProvider::UserInfoStep));
  server.Get("/oauth/authenticate", [this](const httplib::Request& request, httplib::Response& response) {
    Answer answer;
    {
      std::lock_guard lock(mutex_);
      answer = Authenticate(request.get_param_value("oauth_token"), request.get_param_value("force_login"));
    }
    response.status = answer.status;
    if (!answer.location.empty()) response.set_header("Location", answer.location);
    response.set_content(answer.body, answer.type.c_str());
  });

  const int bound = port == 0 ? server.bind_to_any_port(address) : (server.bind_to_port(address, port) ? port : -1);
  if (bound <= 0) {
    server_.reset();
    throw std::runtime_error("partner server: cannot bind " + address + ":" + std::to_string(port));
  }
  listener_ = std::thread([&server] { server.listen_after_bind(); });
  // stop() only ends a server that has begun to listen.
  for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return static_cast<uint16_t>(bound);
}

// Does nothing without a server. The thread is joined before the server it runs is destroyed, and
// mutex_ is not taken here, because a handler may need it to finish before the join can return.
void FakeOAuthProvider::Stop() {
  if (!server_) return;
  server_->stop();
  if (listener_.joinable()) listener_.join();
  server_.reset();
}

// The client gets the same 401 whatever the reason; the reason goes to refusals_ and the log.
FakeOAuthProvider::Answer FakeOAuthProvider::Refuse(const std::string& path, const std::string& reason) {
  refusals_.push_back({path, reason});
  Engine::Log::Write(Engine::LogLevel::Information, "PlatformServer", "partner: refused " + path + ": " + reason);
  return Answer{401, std::string(kAuthenticationError), "application/json", {}};
}

// Returns at the first failed check. With the clock at 1000 and a window of 300, timestamps 700 to
// 1300 pass, while 699 and 1301 do not. The step looks the token up beforehand, because its secret
// is part of the signing key; a request for a new token has none and passes an empty secret.
std::string FakeOAuthProvider::Check(const OAuthRequest& request, const std::string& tokenSecret) {
  if (request.consumerKey != options_.consumerKey) return "unknown consumer";
  const int64_t now = Now();
  if (request.timestamp < now - options_.timestampWindowSeconds || request.timestamp > now + options_.timestampWindowSeconds) {
    return "timestamp out of the window";
  }
  const std::string expected = Velk::OAuth::HmacSha1Signature(request.baseString, options_.consumerSecret, tokenSecret);
  if (!Velk::Wire::ConstantTimeEquals(expected, request.signature)) return "signature does not match";
  // Nonces older than the window can never come back: forget them.
  while (!nonces_.empty() && std::get<0>(*nonces_.begin()) < now - options_.timestampWindowSeconds) {
    // Tuples sort by timestamp first, so begin() is the oldest nonce and the loop ends at the
    // first one still in the window.
    nonces_.erase(nonces_.begin());
  }
  // The pair is what must be new: the same nonce with another timestamp is accepted.
  if (!nonces_.emplace(request.timestamp, request.nonce).second) return "nonce already used";
  return {};
}

FakeOAuthProvider::Answer FakeOAuthProvider::RequestTokenStep(const OAuthRequest& request) {
  const std::string path = "/oauth/request_token";
  const std::string callback = request.Protocol("oauth_callback");
  if (callback.empty()) return Refuse(path, "no callback address");
  if (!request.token.empty()) return Refuse(path, "a token where none belongs");
  if (const std::string reason = Check(request, ""); !reason.empty()) return Refuse(path, reason);
  const std::string token = NewSecret();
  RequestToken entry{NewSecret(), callback, {}};
  const std::string body = Velk::OAuth::FormText(
      {{"oauth_token", token}, {"oauth_token_secret", entry.secret}, {"oauth_callback_confirmed", "true"}});
  // The body is built before this line because it needs the secret, which the move takes out of
  // entry.
  requestTokens_[token] = std::move(entry);
  return Answer{200, body, "text/html", {}};
}

FakeOAuthProvider::Answer FakeOAuthProvider::Authenticate(const std::string& token, const std::string& forceLogin) {
  forceLogins_.push_back(forceLogin);
  const auto it = requestTokens_.find(token);
  if (it == requestTokens_.end()) {
    refusals_.push_back({"/oauth/authenticate", "unknown request token"});
    return Answer{400, "<html><body>This page is no longer valid.</body></html>", "text/html", {}};
  }
  const std::string& callback = it->second.callback;
  // A callback of /cb goes on with "?", while /cb?x=1 goes on with "&" and so keeps its own query.
  const char joint = callback.find('?') == std::string::npos ? '?' : '&';
  Answer answer{302, {}, "text/html", {}};
  if (choice_ == Choice::Deny) {
    answer.location = callback + joint + "denied=" + Velk::OAuth::PercentEncode(token);
    // Erased after location is built, because callback refers into this entry. A denied token
    // cannot be opened again.
    requestTokens_.erase(it);
  } else {
    // Opening the page again replaces the verifier, and the former one no longer matches.
    it->second.verifier = NewSecret();
    answer.location = callback + joint + "oauth_token=" + Velk::OAuth::PercentEncode(token) +
                      "&oauth_verifier=" + Velk::OAuth::PercentEncode(it->second.verifier);
  }
  return answer;
}

FakeOAuthProvider::Answer FakeOAuthProvider::AccessTokenStep(const OAuthRequest& request) {
  const std::string path = "/oauth/access_token";
  const auto it = requestTokens_.find(request.token);
  if (it == requestTokens_.end()) return Refuse(path, "unknown request token");
  if (const std::string reason = Check(request, it->second.secret); !reason.empty()) return Refuse(path, reason);
  const std::string* formVerifier = Velk::OAuth::FindParameter(request.form, "oauth_verifier");
  const std::string verifier = formVerifier != nullptr ? *formVerifier : request.Protocol("oauth_verifier");
  // Without this test an empty verifier in the request could equal the empty one of a token whose
  // page was never opened.
  if (it->second.verifier.empty()) return Refuse(path, "request token not authorised");
  if (!Velk::Wire::ConstantTimeEquals(verifier, it->second.verifier)) return Refuse(path, "verifier does not match");
  // Spent once everything has passed, so a wrong verifier leaves the request token usable for
  // another try.
  requestTokens_.erase(it);
  const std::string token = user_.id + "-" + NewSecret();
  AccessToken entry{NewSecret(), user_.id};
  const std::string body = Velk::OAuth::FormText({{"oauth_token", token},
                                                  {"oauth_token_secret", entry.secret},
                                                  {"user_id", user_.id},
                                                  {"screen_name", user_.screenName}});
  accessTokens_[token] = std::move(entry);
  return Answer{200, body, "text/html", {}};
}

FakeOAuthProvider::Answer FakeOAuthProvider::UserInfoStep(const OAuthRequest& request) {
  const std::string path = "/1.1/users/show.json";
  const auto it = accessTokens_.find(request.token);
  if (it == accessTokens_.end()) return Refuse(path, "unknown access token");
  if (const std::string reason = Check(request, it->second.secret); !reason.empty()) return Refuse(path, reason);
  const std::string* userId = Velk::OAuth::FindParameter(request.query, "user_id");
  // The request is authenticated by now, so a missing or different user_id is answered as not
  // found and is not added to refusals_.
  if (userId == nullptr || *userId != user_.id) {
    return Answer{404, R"({"errors":[{"code":50,"message":"User not found."}]})", "application/json", {}};
  }
  Velk::Wire::Json info = Velk::Wire::Json::object();
  // The numeric id is left out unless the text is 1 to 18 digits; the largest, 999999999999999999,
  // fits a 64-bit integer, so stoll cannot overflow. 1001 gives both id and id_str, while 12a
  // gives id_str alone.
  if (!user_.id.empty() && user_.id.size() < 19 && user_.id.find_first_not_of("0123456789") == std::string::npos) {
    info["id"] = std::stoll(user_.id);
  }
  info["id_str"] = user_.id;
  info["name"] = user_.name;
  info["screen_name"] = user_.screenName;
  info["profile_image_url"] = user_.profileImageUrl;
  return Answer{200, Velk::Wire::JsonText(info), "application/json", {}};
}

}  // namespace PlatformServer
