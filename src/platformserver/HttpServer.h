#pragma once
// HttpServer: the local stand-in for the platform's HTTP server, on
// cpp-httplib.
//
// It listens on the host's loopback address only and is bounded: a body
// larger than Options::maxBody is refused (413), a fixed pool of worker
// threads serves the connections, one request each, and reads and writes
// time out.
//
// GET of the base path answers the signing key, the whole reply text: the one
// the options give, or a random one made at each start. Every POST body is
// read by DecodeEnvelope under that key: a malformed envelope gets 400, a
// wrong signature 403. Every reply with a body is Base64 of UTF-8 JSON.
//   "command": the request's "velk_id" and "velk_token" must name an account
//   of the store, else the reply is empty (the client's InvalidToken); a
//   known account's command goes to the handler of its ("cmd_id",
//   "cmd_name"), whose object is answered as {"cmd_data": object}. The
//   analytics commands are built in: they store the record and answer
//   {"cmd_data": {"log_status": 0}} (1 for a record the tests reject).
//   "drtcmd": the handlers the tests register, which need no account; their
//   object is answered whole (nothing: an empty reply).
//   "login", "auth", "bind" and the drtcmd ("uuid", "getid") (unless a test
//   registered a handler for it) are answered from the store's accounts
//   (LoginHandlers); the accounts they make are authorised like any other.
//   "register", the portal "login" (one that carries "thirdId") and the
//   commands ("dovra", "change") and ("pemlomember", "bindpemmorainfo") are
//   answered from the store's portal accounts (PortalHandlers).
//   An unknown command gets 404.
//
// The client sends "Content-type: multipart/form-data" with no boundary,
// which cpp-httplib refuses with 400 before any handler runs; a pre-routing
// handler rewrites that header (the received one stays in the record).
//
// Scripts for tests, taken one per POST in the order pushed: the normal
// reply after a delay, an empty body, a reply without "cmd_data", a reply
// that is not Base64, an HTTP error status (the UUID step's error, time-out
// and empty text among them). The server records every request
// it received. Handlers and scripts may be set while it runs; every
// operation is safe from any thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platformserver/AccountStore.h"
#include "platformserver/LocalServer.h"
#include "sdk/wire/Json.h"

namespace httplib {
class Server;
}

namespace PlatformServer {

class HttpServer : public LocalServer {
 public:
  using Json = Velk::Wire::Json;

  struct Options {
    std::string basePath = "/";
    std::optional<std::string> key;  // nothing: a random key at each start
    std::size_t maxBody = 1u << 20;
    std::size_t threads = 8;
    int timeoutSeconds = 5;
  };

  struct Script {
    enum class Kind { Late, EmptyBody, NoCmdData, NotBase64, HttpStatus };
    Kind kind = Kind::Late;
    int delayMilliseconds = 0;  // Late
    int status = 500;           // HttpStatus
  };

  struct Received {
    std::string method;
    std::string path;
    std::string contentType;  // as received, before any rewrite
    std::string body;         // the bytes
    int status = 0;           // the HTTP status answered
    std::string reply;        // the reply body
    std::optional<Json> request;  // the decoded request object
  };

  struct AnalyticsRecord {
    std::string cmdId;
    std::string cmdName;
    Json cmdData;
    int logStatus = 0;
  };

  // A command handler gives the "cmd_data" object; a drtcmd handler the
  // whole reply object, or nothing for an empty reply.
  using CommandHandler = std::function<Json(const Json& request)>;
  using DrtHandler = std::function<std::optional<Json>(const Json& request)>;

  HttpServer(AccountStore& accounts, Options options);
  explicit HttpServer(AccountStore& accounts) : HttpServer(accounts, Options{}) {}
  ~HttpServer() override;

  std::string_view Name() const override { return "http"; }
  uint16_t Start(const std::string& address, uint16_t port) override;
  void Stop() override;

  std::string Key() const;
  void SetCommandHandler(std::string cmdId, std::string cmdName, CommandHandler handler);
  void SetDrtHandler(std::string cmdId, std::string cmdName, DrtHandler handler);
  void PushScript(Script script);
  // Analytics records for which the predicate holds (given the record's
  // "cmd_data") get "log_status" 1.
  void RejectLogsWhere(std::function<bool(const Json& cmdData)> predicate);

  std::vector<Received> ReceivedRequests() const;
  std::vector<AnalyticsRecord> AnalyticsRecords() const;

  static bool IsAnalyticsCommand(std::string_view cmdId, std::string_view cmdName);

 private:
  struct Reply {
    int status = 200;
    std::string body;
  };
  Reply Handle(const std::string& path, const std::string& body, Received& record);
  Reply Command(const Json& request);
  Reply Drtcmd(const Json& request);
  Reply Login(const std::string& path, const Json& request);
  Reply Scripted(Reply reply, const std::optional<Script>& script, bool command);
  // Sleeps, or less when the server stops.
  void Delay(int milliseconds);

  AccountStore& accounts_;
  Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread listener_;

  mutable std::mutex mutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  std::string key_;
  std::map<std::pair<std::string, std::string>, CommandHandler> commandHandlers_;
  std::map<std::pair<std::string, std::string>, DrtHandler> drtHandlers_;
  std::deque<Script> scripts_;
  std::function<bool(const Json&)> rejectLog_;
  std::vector<Received> received_;
  std::vector<AnalyticsRecord> records_;
  std::mutex accountsMutex_;
};

}  // namespace PlatformServer
