#pragma once
// VelkTwitterLogin: the partner login over OAuth 1.0a, from the request
// token to the continuation with the player's partner identity.
//
// The steps (one routine on the SDK routine host, main thread only):
//  1. wait for the end of the frame;
//  2. a request token for the consumer with the callback "velk://TwitterLogin/";
//     a failure logs "twitter get RequestToken failed" and fails with
//     ThirdPartyError;
//  3. the authenticate page, with "force_login=True" unless the preference
//     "VelkTwitterLoggedIn" is 1, opened on the page seam with
//     "velk://TwitterLogin/?denied=true" as the back-pressed address;
//  4. the page's return text (after "TwitterLogin/"): "denied" fails with
//     ThirdPartyCancel; a malformed one logs "Parse twitter access token
//     error: " and the reason and fails with ThirdPartyError; a returned
//     "oauth_token" that is not the request token of this flow fails with
//     ThirdPartyError too: an address crafted with another player's token and
//     verifier would otherwise log this player into that account;
//  5. the access token for the request token and the verifier (a failure:
//     ThirdPartyError);
//  6. the user information of the access token's user; an answer that is not
//     a JSON object logs "Twitter parse twitter user info fail: " and the
//     reason; any failure: ThirdPartyError;
//  7. "VelkTwitterLoggedIn" becomes 1, and the continuation gets "twitter",
//     the user id and "access token,access-token secret", with the profile.
// Each flow ends in exactly one call of the continuation or of the failure,
// unless the caller's request says it stopped waiting (a newer partner flow
// ended it): the flow then ends quietly at its next step, sending nothing
// more. No log line carries a token, secret or verifier: the reasons logged
// are the readers' own texts.
//
// The page seam opens the address and hands back the text after
// "velk://TwitterLogin/" of the address the page (or the back key) loads.
// ActivityPage is the app's: the address opens in the web-view activity, and
// the web view's velk:// dispatch brings the return to the handler
// "TwitterLogin". Each flow registers that handler anew, replacing the one
// of a flow that ended before its page returned, so the return reaches the
// flow that waits now and the table holds one entry; the handler removes
// itself when the page returns. A test may play the browser on either seam.

#include <functional>
#include <string>

#include "sdk/TwitterOAuthClient.h"
#include "sdk/VelkClient.h"
#include "sdk/wire/Json.h"

namespace Velk {

class VelkTwitterLogin {
 public:
  static constexpr const char* kCallbackAddress = "velk://TwitterLogin/";
  static constexpr const char* kBackAddress = "velk://TwitterLogin/?denied=true";
  static constexpr const char* kLoggedInKey = "VelkTwitterLoggedIn";

  // What a completed flow learned (the fields of the partner's record).
  struct Profile {
    std::string OAuthToken;
    std::string OAuthVerifier;
    std::string AccessToken;
    std::string AccessTokenSecret;
    std::string AccessTokenRes;  // the access-token answer as received
    std::string UserId;
    std::string UserName;
    std::string ImageUrl;
    Wire::Json UserInfo;
  };

  using Continuation = std::function<void(const std::string& source, const std::string& userId,
                                          const std::string& token, const Profile& profile)>;
  using Failure = std::function<void(VelkClient::ResultStatus status)>;
  using OnReturn = std::function<void(const std::string& returnText)>;
  using PageOpener = std::function<void(const std::string& address, const std::string& backAddress, OnReturn onReturn)>;

  struct Request {
    OAuth::Credentials consumer;  // key and secret
    Continuation complete;
    Failure fail;
    // False once the caller no longer waits; none: it always waits.
    std::function<bool()> waiting;
  };

  static constexpr const char* kHandlerName = "TwitterLogin";

  // The app's page: the web-view activity and the velk:// dispatch.
  static PageOpener ActivityPage();

  // Starts the flow; it returns at once.
  static void Start(Request request, PageOpener page, TwitterOAuthClient client = TwitterOAuthClient());

  // The Twitter logout: the next authorisation page forces the sign-in.
  static void Logout();
};

}  // namespace Velk
