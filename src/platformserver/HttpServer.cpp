/*
 * Runs an HTTP server that hands out a key on GET, takes envelopes signed with that key by POST,
 * and keeps a record of the requests its routes receive. A POST goes to Handle, which takes the
 * next script, decodes the body and passes the request to Login, Command or Drtcmd; Scripted may
 * then delay or replace the reply. mutex_ guards the key, handlers, scripts and records, and
 * accountsMutex_ the account store. No method here holds both at once, so they need no order
 * between them.
 */
#include "platformserver/HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <random>
#include <set>
#include <stdexcept>

#include "platformserver/EnvelopeDecoder.h"
#include "platformserver/LoginHandlers.h"
#include "platformserver/PortalHandlers.h"
#include "sdk/wire/Base64.h"

namespace PlatformServer {

namespace {

using Json = HttpServer::Json;

std::string RandomKey() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string key(32, '\0');
  // sizeof counts the terminating NUL, so 1 is taken off; the remainder then indexes the 62
  // letters and digits.
  for (char& c : key) c = kAlphabet[device() % (sizeof kAlphabet - 1)];
  return key;
}

std::string Wrap(const Json& object) { return Velk::Wire::Base64Encode(Velk::Wire::JsonText(object)); }

// A missing member and one that is not a string both read as empty, so a request with a number for
// velk_id is treated like one without it.
std::string TextMember(const Json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The ending slash is added first, so front() never sees an empty string: "" becomes "/", "api"
// becomes "/api/" and "/api/" stays as it is.
HttpServer::HttpServer(AccountStore& accounts, Options options) : accounts_(accounts), options_(std::move(options)) {
  if (options_.basePath.empty() || options_.basePath.back() != '/') options_.basePath += '/';
  if (options_.basePath.front() != '/') options_.basePath.insert(options_.basePath.begin(), '/');
}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::IsAnalyticsCommand(std::string_view cmdId, std::string_view cmdName) {
  static const std::set<std::string_view> kLog = {"send_account_create", "send_stage",    "send_coin_balance",
                                                  "send_item_balance",   "send_coin_log", "send_item_log",
                                                  "send_item_upgrade_log", "send_custom_event"};
  static const std::set<std::string_view> kPlayer = {"send_session_active", "send_session_length"};
  if (cmdId == "log") return kLog.count(cmdName) > 0;
  if (cmdId == "player") return kPlayer.count(cmdName) > 0;
  return false;
}

uint16_t HttpServer::Start(const std::string& address, uint16_t port) {
  Stop();
  {
    // A start after a stop must clear stopping_, or Delay would return at once. Unless the options
    // fix the key, a restart also draws a new one, and envelopes signed with the former are
    // answered 403.
    std::lock_guard lock(mutex_);
    stopping_ = false;
    key_ = options_.key ? *options_.key : RandomKey();
  }
  server_ = std::make_unique<httplib::Server>();
  httplib::Server& server = *server_;
  const std::size_t threads = options_.threads;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(options_.maxBody);
  server.set_read_timeout(options_.timeoutSeconds, 0);
  server.set_write_timeout(options_.timeoutSeconds, 0);
  // One request per connection: no idle connection holds a worker, and a
  // stop never waits for a client's kept connection to time out.
  server.set_keep_alive_max_count(1);
  server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
    // A multipart type without a boundary would be refused before routing:
    // the body is read as it is instead.
    const std::string type = request.get_header_value("Content-Type");
    if (type.rfind("multipart/form-data", 0) == 0 && type.find("boundary=") == std::string::npos) {
      auto& headers = const_cast<httplib::Request&>(request).headers;
      headers.erase("Content-Type");
      headers.emplace("Content-Type", "application/octet-stream");
      headers.emplace("X-Received-Content-Type", type);
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get(options_.basePath, [this](const httplib::Request& request, httplib::Response& response) {
    // Key() locks mutex_ itself and the mutex is not recursive, so the record is built before the
    // lock below.
    Received record{"GET", request.path, request.get_header_value("Content-Type"), {}, 200, Key(), std::nullopt};
    response.set_content(record.reply, "text/plain");
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(record));
  });
  // The group takes the last path segment: with the base "/api/", "/api/login" gives "login". The
  // base path is read as part of the pattern.
  server.Post(options_.basePath + R"(([A-Za-z_]+))", [this](const httplib::Request& request, httplib::Response& response) {
    Received record;
    record.method = "POST";
    record.path = request.path;
    record.contentType = request.has_header("X-Received-Content-Type")
                             ? request.get_header_value("X-Received-Content-Type")
                             : request.get_header_value("Content-Type");
    record.body = request.body;
    const Reply reply = Handle(request.matches[1].str(), request.body, record);
    record.status = reply.status;
    record.reply = reply.body;
    response.status = reply.status;
    response.set_content(reply.body, "text/plain");
    // Locked only now, since Handle takes mutex_ itself. The record is appended before the handler
    // returns, so a client that has its answer finds its request listed; a delayed request comes
    // after those finished meanwhile.
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(record));
  });

  const int bound = port == 0 ? server.bind_to_any_port(address) : (server.bind_to_port(address, port) ? port : -1);
  if (bound <= 0) {
    server_.reset();
    throw std::runtime_error("http server: cannot bind " + address + ":" + std::to_string(port));
  }
  listener_ = std::thread([&server] { server.listen_after_bind(); });
  // stop() only ends a server that has begun to listen.
  for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return static_cast<uint16_t>(bound);
}

// stopping_ is set under the lock so that a waiting Delay cannot miss it. The signal comes before
// the join, which would otherwise last until a delayed reply had run its time.
void HttpServer::Stop() {
  if (!server_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  server_->stop();
  if (listener_.joinable()) listener_.join();
  server_.reset();
}

std::string HttpServer::Key() const {
  std::lock_guard lock(mutex_);
  return key_;
}

// Replaces a former handler for the same pair. It goes before the built-in analytics and portal
// answers; an empty handler brings those back.
void HttpServer::SetCommandHandler(std::string cmdId, std::string cmdName, CommandHandler handler) {
  std::lock_guard lock(mutex_);
  commandHandlers_[{std::move(cmdId), std::move(cmdName)}] = std::move(handler);
}

void HttpServer::SetDrtHandler(std::string cmdId, std::string cmdName, DrtHandler handler) {
  std::lock_guard lock(mutex_);
  drtHandlers_[{std::move(cmdId), std::move(cmdName)}] = std::move(handler);
}

void HttpServer::PushScript(Script script) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(script);
}

// The predicate runs with mutex_ held, so it must not call methods here that lock it; an empty one
// rejects nothing.
void HttpServer::RejectLogsWhere(std::function<bool(const Json& cmdData)> predicate) {
  std::lock_guard lock(mutex_);
  rejectLog_ = std::move(predicate);
}

std::vector<HttpServer::Received> HttpServer::ReceivedRequests() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<HttpServer::AnalyticsRecord> HttpServer::AnalyticsRecords() const {
  std::lock_guard lock(mutex_);
  return records_;
}

// The wait releases mutex_, so other requests go on, and a stop ends it early.
void HttpServer::Delay(int milliseconds) {
  std::unique_lock lock(mutex_);
  stopSignal_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping_; });
}

HttpServer::Reply HttpServer::Handle(const std::string& path, const std::string& body, Received& record) {
  std::optional<Script> script;
  {
    // Taken before the path and the envelope are looked at, so a request answered 404, 400 or 403
    // uses up its script too.
    std::lock_guard lock(mutex_);
    if (!scripts_.empty()) {
      script = scripts_.front();
      scripts_.pop_front();
    }
  }
  const bool login = path == "login" || path == "auth" || path == "bind" || path == "register";
  if (path != "command" && path != "drtcmd" && !login) return {404, {}};
  const DecodedEnvelope decoded = DecodeEnvelope(body, Key());
  if (decoded.outcome == DecodedEnvelope::Outcome::Malformed) return {400, {}};
  if (decoded.outcome == DecodedEnvelope::Outcome::BadSignature) return {403, {}};
  record.request = decoded.request;
  // The account work is done before Scripted sees the reply, so its effects stay even when the
  // script replaces the answer.
  if (login) return Scripted(Login(path, decoded.request), script, false);
  const bool command = path == "command";
  return Scripted(command ? Command(decoded.request) : Drtcmd(decoded.request), script, command);
}

HttpServer::Reply HttpServer::Scripted(Reply reply, const std::optional<Script>& script, bool command) {
  if (!script) return reply;
  switch (script->kind) {
    case Script::Kind::Late:
      Delay(script->delayMilliseconds);
      return reply;
    case Script::Kind::EmptyBody:
      return {200, {}};
    case Script::Kind::NoCmdData:
      return {200, Wrap(command ? Json{{"status", 0}} : Json::object())};
    case Script::Kind::NotBase64:
      return {200, "this is not Base64!"};
    case Script::Kind::HttpStatus:
      return {script->status, {}};
  }
  return reply;
}

// Looks for an answer in order: a handler set from outside, analytics, portal commands, then 404.
// A caller that is not authorised gets 200 with an empty body before any of these.
HttpServer::Reply HttpServer::Command(const Json& request) {
  {
    std::lock_guard lock(accountsMutex_);
    if (!accounts_.IsAuthorised(TextMember(request, "velk_id"), TextMember(request, "velk_token"))) return {200, {}};
  }
  const std::string cmdId = TextMember(request, "cmd_id");
  const std::string cmdName = TextMember(request, "cmd_name");
  const auto dataIt = request.find("cmd_data");
  const Json cmdData = dataIt != request.end() ? *dataIt : Json();
  CommandHandler handler;
  {
    std::lock_guard lock(mutex_);
    const auto found = commandHandlers_.find({cmdId, cmdName});
    // Copied so that it runs after the lock is released and may itself call the methods that take
    // mutex_.
    if (found != commandHandlers_.end()) handler = found->second;
    if (!handler && IsAnalyticsCommand(cmdId, cmdName)) {
      // A rejected log is recorded too, with status 1 instead of 0.
      const int status = rejectLog_ && rejectLog_(cmdData) ? 1 : 0;
      records_.push_back({cmdId, cmdName, cmdData, status});
      return {200, Wrap(Json{{"cmd_data", Json{{"log_status", status}}}})};
    }
  }
  // Portal accounts: the built-in portal commands, unless a test set a
  // handler.
  if (!handler && IsPortalCommand(cmdId, cmdName)) {
    std::lock_guard lock(accountsMutex_);
    return {200, Wrap(Json{{"cmd_data", HandlePortalCommand(accounts_, request)}})};
  }
  if (!handler) return {404, {}};
  return {200, Wrap(Json{{"cmd_data", handler(request)}})};
}

// A handler's reply is the whole JSON object here, not a value put under cmd_data, and no reply
// gives 200 with an empty body. The pair uuid and getid falls back to the account store when no
// handler is set.
HttpServer::Reply HttpServer::Drtcmd(const Json& request) {
  DrtHandler handler;
  {
    std::lock_guard lock(mutex_);
    const auto found = drtHandlers_.find({TextMember(request, "cmd_id"), TextMember(request, "cmd_name")});
    if (found != drtHandlers_.end()) handler = found->second;
  }
  if (!handler && TextMember(request, "cmd_id") == "uuid" && TextMember(request, "cmd_name") == "getid") {
    return Login("uuid", request);
  }
  if (!handler) return {404, {}};
  const std::optional<Json> reply = handler(request);
  return {200, reply ? Wrap(*reply) : std::string()};
}

HttpServer::Reply HttpServer::Login(const std::string& path, const Json& request) {
  LoginReply reply;
  {
    std::lock_guard lock(accountsMutex_);
    // Portal accounts: "register" and the portal login.
    if (path == "register" || (path == "login" && IsPortalLogin(request))) {
      reply = path == "register" ? HandleRegister(accounts_, request) : HandlePortalLogin(accounts_, request);
      return {reply.status, reply.body ? Wrap(*reply.body) : std::string()};
    }
    // The last branch serves "uuid", which comes from Drtcmd alone, since Handle answers that path
    // with 404.
    reply = path == "login"  ? HandleLogin(accounts_, request)
            : path == "auth" ? HandleAuth(accounts_, request)
            : path == "bind" ? HandleBind(accounts_, request)
                             : HandleUuid(accounts_, request);
  }
  return {reply.status, reply.body ? Wrap(*reply.body) : std::string()};
}

}  // namespace PlatformServer
