/*
 * Connects a game client to one table server, authenticates, sends JSON commands and hands replies
 * back to callbacks on the main thread. Each request with a callback is stored under "cmd_sn"; a
 * reply is matched by its "ret" and "sn", and whoever first flips the record's waiting flag runs
 * the callback. With raw TCP, the receive thread only fills the inbox queue, and a main-thread
 * routine takes events from it; with WebSocket the transport calls the handlers directly. Further
 * routines expire unanswered requests and send keep-alives. Routines and deferred calls hold a
 * weak reference to a life token, which they must check after each suspension before touching the
 * client.
 */
#include "sdk/socket/VelkSocketClient.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <utility>
#include <vector>

#include "sdk/Loom.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkUtility.h"
#include "sdk/socket/ExceptionText.h"
#include "sdk/wire/Base64.h"

namespace Velk {

namespace {

// Guards the function returned by ClockFunction, since WallClock is called from both the receive
// thread and the main thread. A function-local static is built on first use, so it is ready even
// for calls made during static initialization.
std::mutex& ClockMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<int64_t()>& ClockFunction() {
  static std::function<int64_t()> clock;
  return clock;
}

// Milliseconds since the epoch, shifted by the device's UTC offset: at UTC+2 tm_gmtoff is 7200, so
// 7200000 is added. The value is local wall time, not a UTC timestamp.
int64_t DeviceLocalMs() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t utcMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return utcMs + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}


std::exception_ptr Error(const std::string& message) { return std::make_exception_ptr(std::runtime_error(message)); }

// Cuts white space at both ends only; a text of nothing but white space gives an empty string. For
// "  ab " first is 2 and last is 3, so two characters are kept from index 2.
std::string Trim(const std::string& text) {
  const char* space = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace

// The state shared by the receive thread and the main thread. It is a separate object so that
// transport callbacks can hold it weakly and routines can hold it strongly, without either
// depending on the client still being there.
struct VelkSocketClient::Inbox {
  Lib::SocketProtocalVersion version = Lib::SocketProtocalVersion::ver2;
  // True from just before the transport is built until it reports open or close, or until
  // tryConnect fails. The routines idle on it frame by frame.
  std::atomic<bool> m_isWaitOpen{false};
  // Remembers the transport's timeout verdict after the transport itself has been dropped;
  // mainProcess uses it to choose between a failed open and a close.
  std::atomic<bool> m_bConnectTimeout{false};
  // Requests awaiting a reply, by "cmd_sn". A record's m_isWaiting goes from true to false once,
  // and the side that changes it owns the callback; this keeps a late reply and a timeout from
  // both answering.
  Lib::ConcurrentSortedDictionary<std::string, std::shared_ptr<RequestData>> m_cmdCallback;
  // Reports an error of the receive thread (queues it for the main thread).
  std::function<void(const std::string&, std::exception_ptr)> report;

  std::mutex queueMutex;
  std::deque<SocketEvent> m_eventQueue;

  // The transport reference. Recursive: the constructor of a transport runs
  // under it (so that its thread sees it set), and may report on this thread.
  mutable std::recursive_mutex transportMutex;
  std::shared_ptr<Lib::SocketClient> m_socketClient;

  // Hands out a counted reference, so the caller can go on using the transport after the lock is
  // released even if another thread takes it out meanwhile.
  std::shared_ptr<Lib::SocketClient> Transport() const {
    std::lock_guard<std::recursive_mutex> lock(transportMutex);
    return m_socketClient;
  }
  // Empties the slot in one step under the lock, so of several callers only one receives the
  // transport and closes it.
  std::shared_ptr<Lib::SocketClient> TakeTransport() {
    std::lock_guard<std::recursive_mutex> lock(transportMutex);
    return std::exchange(m_socketClient, nullptr);
  }
  void Queue(SocketEvent event) {
    std::lock_guard<std::mutex> lock(queueMutex);
    m_eventQueue.push_back(std::move(event));
  }
  std::optional<SocketEvent> Dequeue() {
    std::lock_guard<std::mutex> lock(queueMutex);
    if (m_eventQueue.empty()) return std::nullopt;
    SocketEvent event = std::move(m_eventQueue.front());
    m_eventQueue.pop_front();
    return event;
  }
  // Swaps the whole queue out under the lock, which lets the caller run callbacks over the events
  // without blocking the receive thread.
  std::deque<SocketEvent> Drain() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return std::exchange(m_eventQueue, {});
  }

  // The transport's notices, on its receive thread.
  void OnOpen() {
    m_isWaitOpen = false;
    Queue({SocketEventType::open, std::nullopt, nullptr, std::nullopt, 0.0});
  }
  void OnClose() {
    m_isWaitOpen = false;
    // The transport leaves the slot before the close event is queued, so mainProcess already finds
    // no connection by the time it has emptied the queue.
    std::shared_ptr<Lib::SocketClient> transport = TakeTransport();
    // The verdict has to be read here, while this reference still keeps the transport alive.
    if (transport && transport->isConnectTimeout()) m_bConnectTimeout = true;
    transport.reset();
    Queue({SocketEventType::close, std::nullopt, nullptr, std::nullopt, 0.0});
  }
  // Parses on the receive thread and claims the matching request at once, so the round-trip time
  // excludes the wait in the queue. The callback itself runs later, from HandleMsgEvent.
  void OnMsg(const std::string& body) {
    try {
      // Taken before parsing, so decoding a large body does not count towards the request's cost.
      const int64_t now = VelkSocketClient::WallClock();
      std::optional<ReceivedMessage> message = ReadMessage(version, body);
      if (!message) return;
      const std::string& ret = message->ret;
      const std::string& sn = message->sn;
      std::shared_ptr<RequestData> claimed;
      double cost = 0.0;
      // Without both "ret" and "sn" the message answers no request; it is still queued, for the
      // general message callback.
      if (!ret.empty() && !sn.empty()) {
        std::optional<std::shared_ptr<RequestData>> taken =
            m_cmdCallback.TakeIf(ret + "_" + sn, [](std::shared_ptr<RequestData>& request) {
              // A record whose flag is already down was answered by the timeout or the end of the
              // connection; refusing it leaves the message without a request.
              if (!request->m_isWaiting) return false;
              request->m_isWaiting = false;
              return true;
            });
        if (taken) {
          claimed = std::move(*taken);
          cost = static_cast<double>(now - claimed->m_time);
        }
      }
      Queue({SocketEventType::msg, std::move(message->text), std::move(claimed), std::move(message->json), cost});
    } catch (...) {
      // An exception must not leave the transport's thread function, so an unreadable body is
      // reported and this one message is dropped.
      if (report) report("VelkSDK.VelkSocketClient._onMsg", std::current_exception());
    }
  }
};

// Wires up the inbox but opens nothing; tryConnect does that. A null velkclient raises
// std::invalid_argument.
VelkSocketClient::VelkSocketClient(std::shared_ptr<VelkClient> velkclient, int32_t bufferSize, int32_t timeoutMS,
                                   int32_t aliveTimeoutMS, bool isWebSocket, int32_t iConnectTimeoutMS,
                                   Lib::SocketProtocalVersion iProtocalVersion,
                                   std::map<std::string, std::string> dictIPMap, bool isSocketNoDelay, bool bIsIPV6,
                                   int32_t iPackagePerFrame)
    : m_velkclient(std::move(velkclient)),
      m_bufferSize(bufferSize),
      m_iConnectTimeoutMS(iConnectTimeoutMS),
      m_timeout(timeoutMS),
      m_alivetimeout(aliveTimeoutMS),
      m_bIsWebSocket(isWebSocket),
      m_bIsIPV6(bIsIPV6),
      m_dictIPMap(std::move(dictIPMap)),
      m_pVersion(iProtocalVersion),
      m_bIsSocketNoDelay(isSocketNoDelay),
      m_iPackagePerFrame(iPackagePerFrame),
      inbox_(std::make_shared<Inbox>()) {
  if (!m_velkclient) throw std::invalid_argument("velkclient is null");
  // getSN takes the user id from this reference rather than from m_velkclient.
  VELKCLIENT = m_velkclient;
  // The receive thread reads the version from the inbox, because it has no access to the client.
  inbox_->version = m_pVersion;
  std::weak_ptr<int> life = life_;
  // Calls _onError directly on the main thread and otherwise queues it there. The raw this is used
  // only after the life check, which is made when the queued call runs, since the client may be
  // destroyed in between.
  inbox_->report = [this, life](const std::string& source, std::exception_ptr ex) {
    if (VelkDebug::IsMainThread()) {
      if (!life.expired()) _onError(source, ex);
      return;
    }
    Loom::QueueOnMainThread([this, life, source, ex] {
      if (!life.expired()) _onError(source, ex);
    });
  };
  if (!m_bIsWebSocket) VelkUtility::EnsureLoom();
}

// The token goes first, so anything triggered by closing the transport, and each routine that
// resumes later, finds it expired and leaves the client alone. The open and close callbacks are
// not fired from here.
VelkSocketClient::~VelkSocketClient() {
  life_.reset();
  std::shared_ptr<Lib::SocketClient> transport = inbox_->TakeTransport();
  if (transport) transport->closeSocket();
}

bool VelkSocketClient::IsConnected() const {
  std::shared_ptr<Lib::SocketClient> transport = inbox_->Transport();
  return transport && transport->isConnected();
}

std::shared_ptr<Lib::SocketClient> VelkSocketClient::getSocketClient() const { return inbox_->Transport(); }

std::size_t VelkSocketClient::PendingRequests() const { return inbox_->m_cmdCallback.Count(); }

void VelkSocketClient::ReportAnyThread(const std::string& source, std::exception_ptr ex) { inbox_->report(source, ex); }

// Moves itself to the main thread when needed, then runs the user's error callback and logs. An
// exception from that callback is swallowed, so the log line is still written and error handling
// cannot raise again through it.
void VelkSocketClient::_onError(const std::string& source, std::exception_ptr ex) {
  if (!VelkDebug::IsMainThread()) {
    ReportAnyThread(source, ex);
    return;
  }
  if (m_cbonError) {
    try {
      m_cbonError(this, source, ex);
    } catch (...) {
    }
  }
  VelkDebug::LogError(source + " \n " + ExceptionText(ex));
}

// Clears the stored callback before calling it, so it runs at most once per attempt and later
// failure paths may call this again without effect. The callback gets the client on success and
// null on failure; what it throws passes to the caller.
void VelkSocketClient::FireOpen(bool success) {
  CallBackSocketEvent open = std::exchange(m_cbOnOpen, nullptr);
  if (open) open(success ? this : nullptr);
}

// One-shot in the same way as FireOpen. Several paths can end a connection (close event, end of
// mainProcess, close timeout), and the first to arrive delivers the notice.
void VelkSocketClient::FireClose() {
  CallBackSocketEvent close = std::exchange(m_cbOnClose, nullptr);
  if (close) close(this);
}

// Takes the transport out before closing it, so a close notice raised during closeSocket finds the
// slot empty. Calling it again does nothing.
void VelkSocketClient::CloseAndDropTransport() {
  std::shared_ptr<Lib::SocketClient> transport = inbox_->TakeTransport();
  if (transport) transport->closeSocket();
}

void VelkSocketClient::tryConnect(const std::string& ip, int32_t port, bool isWebSocketSecure,
                                  CallBackSocketEvent onOpen, CallBackSocketData onMsg, CallBackSocketEvent onClose,
                                  CallBackSocketErrorEvent onError) {
  // One transport at a time, and none after closeSocket, because m_isClosed is not reset here. The
  // refusal is told through the open callback alone, with null; callbacks of a running connection
  // stay untouched.
  if (inbox_->Transport() || m_isClosed) {
    if (onOpen) onOpen(nullptr);
    return;
  }
  // Copies are kept because the arguments are moved into the members below, while the catch block
  // must reach the callbacks whether the failure came before or after that move.
  const CallBackSocketEvent openArgument = onOpen;
  const CallBackSocketErrorEvent errorArgument = onError;
  try {
    if (m_velkclient->velkId().empty() || m_velkclient->velkToken().empty()) {
      throw std::runtime_error("VelkId or VelkToken is empty");
    }
    m_ip = ip;
    m_port = port;
    m_cbOnOpen = std::move(onOpen);
    m_cbOnMsg = std::move(onMsg);
    m_cbOnClose = std::move(onClose);
    m_cbonError = std::move(onError);
    // Must be set before the transport is built: its thread may report open at once, and setting
    // the flag afterwards would overwrite that and leave the routines waiting.
    inbox_->m_isWaitOpen = true;
    inbox_->m_bConnectTimeout = false;
    // The inbox owns the transport and the transport owns these callbacks, so a strong reference
    // would form a cycle and neither would be freed.
    std::weak_ptr<Inbox> weak = inbox_;
    std::function<void(const std::string&, std::exception_ptr)> report = inbox_->report;
    {
      std::lock_guard<std::recursive_mutex> lock(inbox_->transportMutex);
      Lib::EventCallBack transportOpen = [weak] {
        if (auto inbox = weak.lock()) inbox->OnOpen();
      };
      Lib::ReceiveCallBack transportMsg = [weak](const std::string& body) {
        if (auto inbox = weak.lock()) inbox->OnMsg(body);
      };
      Lib::EventCallBack transportClose = [weak] {
        if (auto inbox = weak.lock()) inbox->OnClose();
      };
      if (m_bIsWebSocket) {
        // The WebSocket transport calls on the main thread.
        std::weak_ptr<int> life = life_;
        // Replaces the inbox handlers, since no queue is needed when already on the main thread.
        // These use the client itself, hence the life check in place of the weak inbox.
        transportOpen = [this, life] {
          if (!life.expired()) _onOpen();
        };
        transportMsg = [this, life](const std::string& body) {
          if (!life.expired()) _onMsg(body);
        };
        transportClose = [this, life] {
          if (!life.expired()) _onClose();
        };
      }
      inbox_->m_socketClient = std::make_shared<Lib::SocketClient>(
          ip, port, std::move(transportOpen), std::move(transportMsg), std::move(transportClose), m_bufferSize,
          m_bIsWebSocket, isWebSocketSecure, m_iConnectTimeoutMS, m_pVersion, m_bIsSocketNoDelay,
          [report](const std::string& source, std::exception_ptr ex) { report(source, ex); });
    }
    // Only raw TCP fills the queue that mainProcess empties. Request timeouts apply to both kinds
    // of transport, and keep-alives need a positive interval.
    if (!m_bIsWebSocket) VelkUtility::StartAsync(mainProcess(life_));
    VelkUtility::StartAsync(sendProcess(life_));
    if (m_alivetimeout > 0) VelkUtility::StartAsync(aliveProcess(life_));
  } catch (...) {
    const std::exception_ptr ex = std::current_exception();
    // Releases any routine already started above from its wait for the open notice.
    inbox_->m_isWaitOpen = false;
    m_cbOnOpen = nullptr;
    if (openArgument) openArgument(nullptr);
    // A failure before the callbacks were stored still reaches the caller's.
    if (!m_cbonError) m_cbonError = errorArgument;
    // Reported before the callbacks are cleared, so the caller's error handler still hears of the
    // failure.
    _onError("VelkSDK.VelkSocketClient.tryConnect", ex);
    CloseAndDropTransport();
    m_cbOnMsg = nullptr;
    m_cbOnClose = nullptr;
    m_cbonError = nullptr;
  }
}

// Builds a serial number as time * 2^20 + id * 2^10 + seed, with the seed cycling through 0 to
// 1023. For time 1, id 5 and seed 1 this is 1048576 + 5120 + 1 = 1053697.
int64_t VelkSocketClient::getSN() {
  SN_SEED = (SN_SEED + 1) % 1024;
  int32_t id = 0;
  if (VELKCLIENT) {
    const std::string& text = VELKCLIENT->velkId();
    int32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The id counts only if the whole text is a number that fits 32 bits; otherwise 0 is used and
    // the serial rests on time and seed.
    if (error == std::errc() && end == text.data() + text.size()) id = parsed;
  }
  const int64_t t = WallClock();
  // The shift stays within 32 bits, done unsigned to keep the overflow defined, and the result is
  // then widened with its sign: id 2097152 contributes -2147483648.
  const int32_t idPart = static_cast<int32_t>(static_cast<uint32_t>(id) << 10);
  return SN_SEED + static_cast<int64_t>(static_cast<uint64_t>(t) << 20) + static_cast<int64_t>(idPart);
}

// Replaces the clock behind serial numbers and request ages; an empty function brings back the
// device clock.
void VelkSocketClient::SetWallClock(std::function<int64_t()> clock) {
  std::lock_guard<std::mutex> lock(ClockMutex());
  ClockFunction() = std::move(clock);
}

int64_t VelkSocketClient::WallClock() {
  // Copied under the lock but called outside it, so a clock function that itself calls
  // SetWallClock does not deadlock.
  std::function<int64_t()> clock;
  {
    std::lock_guard<std::mutex> lock(ClockMutex());
    clock = ClockFunction();
  }
  return clock ? clock() : DeviceLocalMs();
}

// Turns a raw body into JSON plus its "ret" and "sn". A body that is blank after trimming gives
// nothing and is ignored by the callers; one that is not JSON raises. The kept text is the trimmed
// wire form, so it is still Base64 where the version uses that.
std::optional<VelkSocketClient::ReceivedMessage> VelkSocketClient::ReadMessage(Lib::SocketProtocalVersion version,
                                                                              const std::string& body) {
  std::string text = body;
  // NUL bytes are not in Trim's set, so for this version they are removed first; otherwise they
  // would reach the Base64 decoder.
  if (version == Lib::SocketProtocalVersion::ver1) std::erase(text, '\0');
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  ReceivedMessage message;
  message.json = version == Lib::SocketProtocalVersion::ver2 ? string2json(text) : decode(text);
  message.ret = Wire::MemberText(message.json, "ret");
  message.sn = Wire::MemberText(message.json, "sn");
  message.text = std::move(text);
  return message;
}

VelkSocketClient::Json VelkSocketClient::string2json(const std::string& text) {
  std::optional<Json> json = Wire::ParseJson(text);
  if (!json) throw std::runtime_error("not a JSON text");
  return *std::move(json);
}

std::string VelkSocketClient::encode(const Json& json) { return Wire::Base64Encode(Wire::JsonText(json)); }

VelkSocketClient::Json VelkSocketClient::decode(const std::string& text) {
  return string2json(Wire::Base64Decode(text));
}

// Sends {"cmd", "sn", "data", "sys"}, the last two only when given. Without a connection the
// callback runs at once, inside this call, with code -2 and a request that has no "sn".
void VelkSocketClient::sendCmd(const std::string& cmd, const std::optional<Json>& data,
                               const std::optional<std::string>& sysname, CallBackSocketWithError callback) {
  std::shared_ptr<Lib::SocketClient> transport = inbox_->Transport();
  if (!transport || !transport->isConnected()) {
    if (callback) {
      Json request = Json::object();
      request["cmd"] = cmd;
      if (data) request["data"] = *data;
      if (sysname) request["sys"] = *sysname;
      callback(this, std::nullopt, -2, request, 0.0);
    }
    return;
  }
  const int64_t sn = getSN();
  Json request = Json::object();
  request["cmd"] = cmd;
  request["sn"] = sn;
  if (data) request["data"] = *data;
  if (sysname) request["sys"] = *sysname;
  if (callback) {
    auto record = std::make_shared<RequestData>();
    // A reply must repeat the command as "ret" and the serial as "sn" to match: "auth" with serial
    // 1053697 is stored as "auth_1053697".
    record->m_cmd_key = cmd + "_" + std::to_string(sn);
    record->m_json = request;
    record->m_callback = std::move(callback);
    record->m_time = WallClock();
    // Stored before sending, because the reply can arrive on the receive thread before sendMsg
    // returns. A command without a callback gets no record, so its reply reaches only the general
    // message callback.
    inbox_->m_cmdCallback.Set(record->m_cmd_key, record);
  }
  sendMsg(m_pVersion == Lib::SocketProtocalVersion::ver2 ? Wire::JsonText(request) : encode(request));
}

// Drops the text silently when the client is closed or has no transport. A request already stored
// for it is then left to sendProcess.
void VelkSocketClient::sendMsg(const std::string& text) {
  if (m_isClosed) return;
  std::shared_ptr<Lib::SocketClient> transport = inbox_->Transport();
  if (transport) transport->SendMessage(text);
}

// Final for this client: m_isClosed also blocks sending and a new tryConnect. Message delivery
// stops at once, but the close callback is kept for the running handlers.
void VelkSocketClient::closeSocket() {
  m_isClosed = true;
  m_cbOnMsg = nullptr;
  CloseAndDropTransport();
  // A fallback for when no other path delivers the close notice; if one does so first, FireClose
  // finds nothing left to call.
  if (m_cbOnClose) VelkUtility::StartAsync(_WaitCloseTimeout(life_));
}

Engine::Routine VelkSocketClient::_WaitCloseTimeout(std::weak_ptr<int> life) {
  // Milliseconds to seconds: 5000 waits 5.0 seconds.
  co_await Engine::WaitSeconds(static_cast<float>(m_iConnectTimeoutMS) / 1000.0f);
  if (life.expired()) co_return;
  try {
    FireClose();
  } catch (...) {
    _onError("VelkSocketClient._WaitCloseTimeout", std::current_exception());
  }
}

void VelkSocketClient::SendAuth() {
  Json data = Json::object();
  data["velk_id"] = m_velkclient->velkId();
  data["velk_token"] = m_velkclient->velkToken();
  if (m_auth_exdata) data["exdata"] = *m_auth_exdata;
  // The callback may sit in the request table for a long time, so it checks the token before using
  // the client.
  std::weak_ptr<int> life = life_;
  sendCmd("auth", data, std::nullopt,
          [life](VelkSocketClient* client, const std::optional<Json>& json, int32_t errorCode, const Json&, double) {
            if (!life.expired()) client->_callback_onAuth(json, errorCode);
          });
}

// Settles the login. WebSocket judges the reply on the spot; raw TCP queues it as an auth event,
// so that mainProcess handles it in order behind the messages already received.
void VelkSocketClient::_callback_onAuth(const std::optional<Json>& json, int32_t errorCode) {
  if (m_bIsWebSocket) {
    try {
      if (errorCode != 0) {
        _onError("VelkSocketClient._callback_onAuth.errorCode",
                 Error("auth failed errorCode:" + std::to_string(errorCode)));
        EndWebSocketAttempt();
        return;
      }
      const Json data = json && json->is_object() && json->contains("data") ? (*json)["data"] : Json();
      const std::string status = Wire::MemberText(data, "status");
      if (status == "0") {
        // If the open callback throws, the catch below reports it and the attempt is ended as a
        // failure; the callback, already cleared, is not called a second time.
        FireOpen(true);
        return;
      }
      _onError("VelkSocketClient._callback_onAuth.status", Error("auth failed status:" + status));
    } catch (...) {
      _onError("VelkSocketClient._callback_onAuth", std::current_exception());
    }
    EndWebSocketAttempt();
    return;
  }
  if (errorCode != 0) {
    _onError("VelkSocketClient._callback_onAuth.errorCode", Error("auth failed errorCode:" + std::to_string(errorCode)));
    // An auth event without data is the sign of failure that HandleAuthEvent tests first.
    inbox_->Queue({SocketEventType::auth, std::nullopt, nullptr, std::nullopt, 0.0});
    return;
  }
  inbox_->Queue({SocketEventType::auth, json ? Wire::JsonText(*json) : std::string(), nullptr, std::nullopt, 0.0});
}

// Does for WebSocket what mainProcess does at its end for raw TCP: a failed open if none was
// reported yet, then the transport, then the close callback.
void VelkSocketClient::EndWebSocketAttempt() {
  FireOpen(false);
  CloseAndDropTransport();
  try {
    FireClose();
  } catch (...) {
    _onError("VelkSocketClient._onClose", std::current_exception());
  }
}

void VelkSocketClient::_onOpen() {
  inbox_->m_isWaitOpen = false;
  try {
    if (IsConnected()) {
      SendAuth();
      return;
    }
    _onError("VelkSocketClient._onOpen.isConnected", Error("connect failed"));
  } catch (...) {
    _onError("VelkSocketClient._onOpen", std::current_exception());
  }
  EndWebSocketAttempt();
}

// The WebSocket counterpart of Inbox::OnMsg and HandleMsgEvent in one step: claim the request, run
// its callback, then the general one.
void VelkSocketClient::_onMsg(const std::string& body) {
  try {
    const int64_t now = WallClock();
    std::optional<ReceivedMessage> message = ReadMessage(m_pVersion, body);
    if (!message) return;
    std::shared_ptr<RequestData> claimed;
    double cost = 0.0;
    if (!message->ret.empty() && !message->sn.empty()) {
      std::optional<std::shared_ptr<RequestData>> taken =
          inbox_->m_cmdCallback.TakeIf(message->ret + "_" + message->sn, [](std::shared_ptr<RequestData>& request) {
            if (!request->m_isWaiting) return false;
            request->m_isWaiting = false;
            return true;
          });
      if (taken) {
        claimed = std::move(*taken);
        cost = static_cast<double>(now - claimed->m_time);
      }
    }
    std::weak_ptr<int> life = life_;
    FireRequest(claimed, message->json, 0, cost, "VelkSDK.VelkSocketClient._onMsg");
    // The request's callback may have destroyed the client or called closeSocket, which clears
    // m_cbOnMsg, so both are checked again here.
    if (life.expired() || !m_cbOnMsg) return;
    try {
      m_cbOnMsg(this, message->json);
    } catch (...) {
      _onError("VelkSocketClient._onMsg.cbOnMsg", std::current_exception());
    }
  } catch (...) {
    _onError("VelkSDK.VelkSocketClient._onMsg", std::current_exception());
  }
}

// Mirrors Inbox::OnClose, but fires the close callback directly instead of queuing an event.
void VelkSocketClient::_onClose() {
  inbox_->m_isWaitOpen = false;
  std::shared_ptr<Lib::SocketClient> transport = inbox_->TakeTransport();
  if (transport && transport->isConnectTimeout()) inbox_->m_bConnectTimeout = true;
  transport.reset();
  try {
    FireClose();
  } catch (...) {
    _onError("VelkSocketClient._onClose", std::current_exception());
  }
}

// Only a "status" of "0" inside "data" opens the client. On failure the transport is dropped, and
// mainProcess, finding none once the queue is empty, leaves its loop and finishes the connection.
void VelkSocketClient::HandleAuthEvent(const SocketEvent& event) {
  if (!event.m_data) {
    _onError("VelkSocketClient.mainProcess.auth.m_data", Error("auth failed"));
    FireOpen(false);
    CloseAndDropTransport();
    return;
  }
  try {
    const Json reply = string2json(*event.m_data);
    const Json data = reply.is_object() && reply.contains("data") ? reply["data"] : Json();
    const std::string status = Wire::MemberText(data, "status");
    if (status == "0") {
      FireOpen(true);
      return;
    }
    _onError("VelkSocketClient.mainProcess.auth.status", Error("auth failed status:" + status));
  } catch (...) {
    _onError("VelkSocketClient.mainProcess.auth.callback", std::current_exception());
  }
  FireOpen(false);
  CloseAndDropTransport();
}

// Runs one request's callback, with code 0 for a reply and -1 for a timeout or a lost connection.
// Its exceptions are caught here, so one failing callback does not stop the events or requests
// after it.
void VelkSocketClient::FireRequest(const std::shared_ptr<RequestData>& request, const std::optional<Json>& json,
                                   int32_t code, double cost, const char* source) {
  if (!request || !request->m_callback) return;
  try {
    request->m_callback(this, json, code, request->m_json, cost);
  } catch (...) {
    _onError(source, std::current_exception());
  }
}

// The callback of the claimed request comes before the general one, which sees replies as well as
// messages the server sent unasked.
void VelkSocketClient::HandleMsgEvent(const SocketEvent& event) {
  const std::string source = "VelkSocketClient.mainProcess.msg:" + event.m_data.value_or("");
  FireRequest(event.m_reqData, event.m_respJson, 0, event.m_costTimeMS, source.c_str());
  if (!m_cbOnMsg || !event.m_respJson) return;
  try {
    m_cbOnMsg(this, *event.m_respJson);
  } catch (...) {
    _onError(source, std::current_exception());
  }
}

Engine::Routine VelkSocketClient::mainProcess(std::weak_ptr<int> life) {
  // Held by the routine's own frame, so the waiting loop can read the inbox after a suspension
  // before the client is known to exist.
  std::shared_ptr<Inbox> inbox = inbox_;
  while (inbox->m_isWaitOpen) {
    co_await Engine::NextFrame{};
    if (life.expired()) co_return;
  }
  co_await Engine::NextFrame{};
  if (life.expired()) co_return;
  // A limit of zero or less becomes 1, so that each frame makes progress. With a limit of 3, seven
  // queued events take three frames: 3, 3 and 1.
  const int32_t budget = m_iPackagePerFrame > 0 ? m_iPackagePerFrame : 1;
  while (true) {
    std::shared_ptr<Lib::SocketClient> transport = inbox->Transport();
    if (!transport || !transport->isConnected()) break;
    // Released before the routine can suspend; holding it would keep a dropped transport alive
    // across frames.
    transport.reset();
    int32_t handled = 0;
    // Runs until the queue is empty, and only then is the connection checked again, so events
    // queued behind the current one are still handled in full after a disconnect.
    while (true) {
      std::optional<SocketEvent> event = inbox->Dequeue();
      if (!event) {
        co_await Engine::NextFrame{};
        if (life.expired()) co_return;
        break;
      }
      ++handled;
      switch (event->m_type) {
        case SocketEventType::open: {
          // No other event is handled during this pause, and the connection may end within it,
          // which is why it is checked again before the login is sent.
          co_await Engine::WaitSeconds(0.1f);
          if (life.expired()) co_return;
          try {
            if (IsConnected()) {
              SendAuth();
            } else {
              _onError("VelkSocketClient.mainProcess.isConnected", Error("connect failed"));
              FireOpen(false);
              CloseAndDropTransport();
            }
          } catch (...) {
            _onError("VelkSocketClient.mainProcess.open", std::current_exception());
            FireOpen(false);
            CloseAndDropTransport();
          }
          break;
        }
        case SocketEventType::auth:
          HandleAuthEvent(*event);
          break;
        case SocketEventType::msg:
          HandleMsgEvent(*event);
          break;
        case SocketEventType::close:
          try {
            // The transport is already gone, so the loops end soon after; the FireClose at the end
            // of the routine then has nothing left to call.
            FireClose();
          } catch (...) {
            _onError("VelkSocketClient.mainProcess.close", std::current_exception());
          }
          break;
        case SocketEventType::error:
          break;
      }
      if (handled >= budget) {
        co_await Engine::NextFrame{};
        if (life.expired()) co_return;
        handled = 0;
      }
    }
  }
  // The connection has ended: the events still queued are dropped, but the
  // requests their replies claimed get their callbacks first.
  try {
    for (const SocketEvent& event : inbox->Drain()) {
      if (event.m_type == SocketEventType::msg) {
        FireRequest(event.m_reqData, event.m_respJson, 0, event.m_costTimeMS,
                    "VelkSocketClient.mainProcess.m_eventQueue.Count.afterclose");
      }
    }
    std::shared_ptr<Lib::SocketClient> transport = inbox->Transport();
    // An attempt that timed out never opened, so its caller is told through the open callback with
    // null; any other ending goes to the close callback.
    if (inbox->m_bConnectTimeout || (transport && transport->isConnectTimeout())) {
      FireOpen(false);
    } else {
      FireClose();
    }
  } catch (...) {
    _onError("VelkSocketClient.mainProcess.m_eventQueue.Count.afterclose", std::current_exception());
  }
}

// Watches over the stored requests and sends nothing itself. While connected it answers overdue
// ones with -1, and after the loops end it does the same for those still waiting.
Engine::Routine VelkSocketClient::sendProcess(std::weak_ptr<int> life) {
  std::shared_ptr<Inbox> inbox = inbox_;
  while (inbox->m_isWaitOpen) {
    co_await Engine::NextFrame{};
    if (life.expired()) co_return;
  }
  co_await Engine::NextFrame{};
  if (life.expired()) co_return;
  const int32_t budget = m_iPackagePerFrame > 0 ? m_iPackagePerFrame : 1;
  auto claimWaiting = [](std::shared_ptr<RequestData>& request) {
    if (!request->m_isWaiting) return false;
    request->m_isWaiting = false;
    return true;
  };
  while (IsConnected()) {
    std::size_t count = inbox->m_cmdCallback.Count();
    while (count >= 1) {
      int32_t timedOut = 0;
      for (const std::string& key : inbox->m_cmdCallback.Keys()) {
        // The record is looked up again for each key, because a reply may have claimed it since
        // the keys were listed or during a suspension below.
        std::optional<std::shared_ptr<RequestData>> request = inbox->m_cmdCallback.TryGetValue(key);
        // A timeout below 1 turns expiry off.
        if (!request || !*request || m_timeout < 1) continue;
        const int64_t now = WallClock();
        const int64_t age = now - (*request)->m_time;
        // The limit itself counts as expired: with a timeout of 5000, a request from time 1000
        // still waits at 5999 and is answered at 6000.
        if (age < m_timeout) continue;
        std::optional<std::shared_ptr<RequestData>> claimed = inbox->m_cmdCallback.TakeIf(key, claimWaiting);
        // The receive thread won the race between the age check and the claim, so the reply's
        // callback stands and no timeout is reported.
        if (!claimed) continue;
        FireRequest(*claimed, std::nullopt, -1, static_cast<double>(age),
                    "VelkSocketClient.sendProcess.sending_data.m_callback");
        // The callback just run may have destroyed the client, so the token is checked even
        // without a suspension.
        if (life.expired()) co_return;
        // Limits expired callbacks per frame just as mainProcess limits events, so a burst of
        // timeouts is spread out.
        if (++timedOut >= budget) {
          co_await Engine::NextFrame{};
          if (life.expired()) co_return;
          timedOut = 0;
        }
      }
      co_await Engine::NextFrame{};
      if (life.expired()) co_return;
      count = inbox->m_cmdCallback.Count();
    }
    co_await Engine::NextFrame{};
    if (life.expired()) co_return;
  }
  for (const std::string& key : inbox->m_cmdCallback.Keys()) {
    std::shared_ptr<RequestData> marked;
    // Flips the flag in place and runs the callback afterwards, outside the dictionary call, so
    // that the callback is free to use the table. Records no longer waiting are skipped.
    inbox->m_cmdCallback.Update(key, [&](std::shared_ptr<RequestData>& request) {
      if (request && request->m_isWaiting) {
        request->m_isWaiting = false;
        marked = request;
      }
    });
    if (!marked) continue;
    FireRequest(marked, std::nullopt, -1, static_cast<double>(WallClock() - marked->m_time),
                "VelkSocketClient.sendProcess.sending_data.m_callback.afterclose");
    // One callback per frame here, whatever the package limit.
    co_await Engine::NextFrame{};
    if (life.expired()) co_return;
  }
  co_await Engine::NextFrame{};
}

Engine::Routine VelkSocketClient::aliveProcess(std::weak_ptr<int> life) {
  std::shared_ptr<Inbox> inbox = inbox_;
  while (inbox->m_isWaitOpen) {
    co_await Engine::NextFrame{};
    if (life.expired()) co_return;
  }
  // Nine tenths of the allowed silence, so the message goes out before the limit: 10000 ms gives
  // 9.0 seconds.
  const float interval = static_cast<float>(static_cast<double>(m_alivetimeout) / 1000.0 * 0.9);
  while (IsConnected() && !m_isClosed) {
    // The wait comes first, so the first keep-alive follows one interval after opening. If the
    // connection ended meanwhile, sendCmd finds it closed and the loop condition stops the
    // routine.
    co_await Engine::WaitSeconds(interval);
    if (life.expired()) co_return;
    sendCmd("alive");
  }
}

}  // namespace Velk
