/*
 * Carries one partner login through a single coroutine, Flow, whose frame holds its working state.
 * One credentials value runs through it: the consumer pair first, then the request token, then the
 * access token, so each exchange uses what the step before it stored. The network and page steps
 * each start an operation, suspend until it is done, ask whether the caller still waits, and only
 * then read the answer. Start puts the coroutine on the SDK's routine host, and ActivityPage
 * supplies the page step through the web view's handler table.
 */
#include "sdk/VelkTwitterLogin.h"

#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "engine/Preferences.h"
#include "engine/Routine.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkUtility.h"
#include "sdk/VelkWebview.h"
#include "sdk/oauth/OAuthAnswers.h"

namespace Velk {

namespace {

using ResultStatus = VelkClient::ResultStatus;

// The page's return, once it comes.
struct PageReturn {
  bool returned = false;
  std::string text;
};

// True once the caller stopped waiting for this flow.
bool Ended(const VelkTwitterLogin::Request& request) { return request.waiting && !request.waiting(); }

// Takes its arguments by value because the coroutine outlives Start: the copies live in its frame,
// where references would dangle once Start has returned.
Engine::Routine Flow(VelkTwitterLogin::Request request, VelkTwitterLogin::PageOpener page, TwitterOAuthClient client) {
  {
    Engine::EndOfFrame endOfFrame;
    co_await std::move(endOfFrame);
  }
  // The caller may stop waiting during any suspension, so this test follows every co_await, ahead
  // of the callbacks.
  if (Ended(request)) co_return;
  VelkTwitterLogin::Profile profile;
  OAuth::Credentials credentials = request.consumer;

  // Request token.
  {
    const auto exchange = client.StartRequestToken(request.consumer, VelkTwitterLogin::kCallbackAddress);
    if (exchange) {
      Engine::WaitUntil finished([exchange] { return exchange->isDone(); });
      co_await std::move(finished);
    }
    if (Ended(request)) co_return;
    // A null exchange skips the wait above and becomes a refusal here, so one test below covers
    // both failures.
    const auto answer = exchange ? TwitterOAuthClient::RequestTokenResult(*exchange)
                                 : std::variant<OAuth::TokenAnswer, OAuth::Refusal>(OAuth::Refusal{"no address"});
    if (!std::holds_alternative<OAuth::TokenAnswer>(answer)) {
      VelkDebug::LogError("twitter get RequestToken failed");
      request.fail(ResultStatus::ThirdPartyError);
      co_return;
    }
    credentials.token = std::get<OAuth::TokenAnswer>(answer).token;
    credentials.tokenSecret = std::get<OAuth::TokenAnswer>(answer).tokenSecret;
  }

  // The authenticate page, until it returns.
  {
    // A missing preference reads as 0, so a first login and one after Logout force the sign-in;
    // only a stored 1 drops it.
    const bool forceLogin = Engine::Preferences::GetInt(VelkTwitterLogin::kLoggedInKey, 0) != 1;
    // Shared with the page's callback, which may still fire after this flow has ended and its
    // frame is gone.
    auto back = std::make_shared<PageReturn>();
    page(client.AuthenticatePage(credentials.token, forceLogin), VelkTwitterLogin::kBackAddress,
         [back](const std::string& text) {
           // The first return wins; a second one leaves the text alone.
           if (back->returned) return;
           back->returned = true;
           back->text = text;
         });
    // Also wakes when the caller stops waiting; otherwise a page that never returns would hold the
    // routine.
    Engine::WaitUntil returned([back, waiting = request.waiting] { return back->returned || (waiting && !waiting()); });
    co_await std::move(returned);
    if (Ended(request)) co_return;
    const OAuth::ReturnQuery query = OAuth::ReadReturnQuery(back->text);
    if (query.kind == OAuth::ReturnQuery::Kind::Denied) {
      request.fail(ResultStatus::ThirdPartyCancel);
      co_return;
    }
    if (query.kind == OAuth::ReturnQuery::Kind::Malformed) {
      VelkDebug::LogError("Parse twitter access token error: the return address lacks oauth_token or oauth_verifier");
      request.fail(ResultStatus::ThirdPartyError);
      co_return;
    }
    // credentials.token is still the request token here; the access token replaces it further
    // down.
    if (query.token != credentials.token) {
      VelkDebug::LogWarning("Twitter login: the page returned a token that is not this login's request token");
      request.fail(ResultStatus::ThirdPartyError);
      co_return;
    }
    profile.OAuthToken = query.token;
    profile.OAuthVerifier = query.verifier;
  }

  // Access token.
  {
    const auto exchange = client.StartAccessToken(credentials, profile.OAuthVerifier);
    if (exchange) {
      Engine::WaitUntil finished([exchange] { return exchange->isDone(); });
      co_await std::move(finished);
    }
    if (Ended(request)) co_return;
    const auto answer = exchange ? TwitterOAuthClient::AccessTokenResult(*exchange)
                                 : std::variant<OAuth::TokenAnswer, OAuth::Refusal>(OAuth::Refusal{"no address"});
    if (!std::holds_alternative<OAuth::TokenAnswer>(answer)) {
      VelkDebug::LogError("Twitter access token failed: " + std::get<OAuth::Refusal>(answer).reason);
      request.fail(ResultStatus::ThirdPartyError);
      co_return;
    }
    const OAuth::TokenAnswer& token = std::get<OAuth::TokenAnswer>(answer);
    profile.AccessToken = token.token;
    profile.AccessTokenSecret = token.tokenSecret;
    // The exchange cannot be null here, since a null one became a refusal above.
    profile.AccessTokenRes = exchange->text();
    profile.UserId = token.userId;
    profile.UserName = token.screenName;
    // The user information is asked for with the access token, so it replaces the request token
    // now.
    credentials.token = token.token;
    credentials.tokenSecret = token.tokenSecret;
  }

  // User information.
  {
    const auto exchange = client.StartUserInfo(credentials, profile.UserId);
    if (exchange) {
      Engine::WaitUntil finished([exchange] { return exchange->isDone(); });
      co_await std::move(finished);
    }
    if (Ended(request)) co_return;
    if (!exchange || !exchange->error().empty()) {
      VelkDebug::LogError("Twitter user info failed" + (exchange ? ": " + exchange->error() : std::string()));
      request.fail(ResultStatus::ThirdPartyError);
      co_return;
    }
    auto info = TwitterOAuthClient::UserInfoResult(*exchange);
    if (!std::holds_alternative<Wire::Json>(info)) {
      VelkDebug::LogError("Twitter parse twitter user info fail: " + std::get<OAuth::Refusal>(info).reason);
      request.fail(ResultStatus::ThirdPartyError);
      co_return;
    }
    profile.UserInfo = std::move(std::get<Wire::Json>(info));
    profile.ImageUrl = Wire::MemberText(profile.UserInfo, "profile_image_url");
  }

  // Set only after every step has succeeded, so a failed or ended login leaves the preference as
  // it was, and saved before the continuation runs.
  Engine::Preferences::SetInt(VelkTwitterLogin::kLoggedInKey, 1);
  Engine::Preferences::Save();
  request.complete("twitter", profile.UserId, profile.AccessToken + "," + profile.AccessTokenSecret, profile);
}

}  // namespace

void VelkTwitterLogin::Start(Request request, PageOpener page, TwitterOAuthClient client) {
  VelkUtility::StartAsync(Flow(std::move(request), std::move(page), std::move(client)));
}

VelkTwitterLogin::PageOpener VelkTwitterLogin::ActivityPage() {
  return [](const std::string& address, const std::string& backAddress, OnReturn onReturn) {
    VelkWebview& web = VelkWebview::Inst();
    // The page behind the return is the authenticate page's.
    web.AddUrlCallback(
        kHandlerName,
        [onReturn = std::move(onReturn)](const std::string& query) {
          // Removed before onReturn runs, so a handler registered from inside onReturn is not
          // erased. onReturn itself stays valid because OnLoadStart runs a copy of this handler.
          VelkWebview::Inst().RemoveUrlCallback(kHandlerName);
          onReturn(query);
        },
        {address});
    // The handler is registered before the page opens, so an early return already finds it.
    web.LoadWithActivity(address, backAddress, "");
  };
}

void VelkTwitterLogin::Logout() {
  Engine::Preferences::SetInt(kLoggedInKey, 0);
  Engine::Preferences::Save();
}

void VelkClient::twitterLogout() { VelkTwitterLogin::Logout(); }

}  // namespace Velk
