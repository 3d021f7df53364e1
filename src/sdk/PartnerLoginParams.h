#pragma once
// The partner logins' adapter records: the partner profile of
// ThirdPartyLoginResultParam with what each partner's flow keeps. The client
// keeps the latest record of each partner (facebookParam, twitterParam,
// QQParam, TencentParam, wechatParam); making one for a flow also makes it
// the client's LoginResultParam, so the profile saved after the platform
// login is the newest partner's. Every text starts empty; the ids and keys
// marked so come from "login.cfg" (LoginConfig). Main thread only.

#include <string>

#include "sdk/ThirdPartyLoginResultParam.h"

namespace Velk {

class VelkClient::FacebookLoginParam : public VelkClient::ThirdPartyLoginResultParam {
 public:
  std::string AccessToken;
  Json UserInfo;
};

class VelkClient::TwitterLoginParam : public VelkClient::ThirdPartyLoginResultParam {
 public:
  std::string ConsumerKey;     // "login.cfg" [Twitter] ConsumerKey
  std::string ConsumerSecret;  // "login.cfg" [Twitter] ConsumerSecret
  std::string OAuthToken;
  std::string OAuthVerifier;
  std::string AccessToken;
  std::string AccessTokenSecret;
  Json UserInfo;
  std::string AccessTokenRes;
};

// The QQ open id is the profile's UserId.
class VelkClient::QQLoginParam : public VelkClient::ThirdPartyLoginResultParam {
 public:
  std::string app_id;  // "login.cfg" [QQ] App_ID
  std::string AccessToken;
  Json UserInfo;
};

// OpenID, OpenKey, Pf and ProcPara come from the caller.
class VelkClient::TencentLoginParam : public VelkClient::ThirdPartyLoginResultParam {
 public:
  std::string AppId;  // "login.cfg" [Tencent] App_ID
  std::string OpenID;
  std::string OpenKey;
  std::string Pf;
  std::string ProcPara;
  Json UserInfo;
};

class VelkClient::WeChatLoginParam : public VelkClient::ThirdPartyLoginResultParam {
 public:
  std::string app_id;          // "login.cfg" [WeChat] App_ID
  std::string app_secret;      // "login.cfg" [WeChat] App_Secret
  std::string universal_link;  // "login.cfg" [Universal_Links] UNIVERSAL_LINK
  Json UserInfo;
};

}  // namespace Velk
