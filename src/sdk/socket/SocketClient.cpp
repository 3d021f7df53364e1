/*
 * Connects to a host over plain TCP or a WebSocket, cuts the incoming text into framed messages
 * and hands them to the owner's callbacks. The state lives in a shared Link that the client, its
 * receive thread or routine and the queued close work hold together, so the client can be
 * destroyed while they still run. In TCP mode a detached thread resolves, connects and reads in
 * ReceiveMessage; in WebSocket mode an engine routine polls the wrapper frame by frame in
 * WebSocketProcess. Callbacks run under one recursive mutex, which is how Detach silences them.
 * The connected flag gates sending and keeps the TCP read loop going. A close only asks: the
 * reader then ends, reports the close and, for TCP, releases the descriptor.
 */
#include "sdk/socket/SocketClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Routine.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkUtility.h"
#include "sdk/socket/SocketFrameReader.h"
#include "sdk/socket/SocketFrameWriter.h"
#include "sdk/socket/WebSocket.h"
#include "sdk/wire/TextEncoding.h"

namespace Lib {

namespace {

// Passed to both shared workers as their failure handler. A null pointer or something that is not
// a std::exception leaves the text at "unknown error", so nothing is rethrown from here.
void LogWorkerFailure(const std::string& source, std::exception_ptr ex) {
  std::string message = "unknown error";
  try {
    if (ex) std::rethrow_exception(ex);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  Velk::VelkDebug::LogError(source + " \n " + message);
}

// The two shared workers: made by the first client, stopped and joined at
// exit.
BasicBackgroundWorker& CloseSocketThread() {
  static BasicBackgroundWorker worker(LogWorkerFailure);
  return worker;
}
BasicBackgroundWorker& CloseSocketTimeoutThread() {
  static BasicBackgroundWorker worker(LogWorkerFailure);
  return worker;
}

// Guards EndpointsLast, which the receive threads of different clients write and any thread may
// read through LastEndpoint. Take it before touching the map.
std::mutex& EndpointMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, SocketEndpoint>& EndpointsLast() {
  static std::map<std::string, SocketEndpoint> map;
  return map;
}

// Gives the symbolic name, such as ECONNREFUSED, through a GNU extension that returns null for an
// unknown code; the bare number is used then.
std::string ErrorName(int error) {
  const char* name = strerrorname_np(error);
  return name != nullptr ? name : std::to_string(error);
}

std::exception_ptr Error(const std::string& message) { return std::make_exception_ptr(std::runtime_error(message)); }

}  // namespace

// State shared by the owner and its background work through shared_ptr. Code that outlives the
// client must capture the Link, not the client itself.
struct SocketClient::Link {
  std::string ip;
  uint16_t port = 0;
  int32_t bufferSize = 0;
  int32_t connectTimeoutMs = 0;
  SocketProtocalVersion version = SocketProtocalVersion::ver2;
  std::size_t width = 1;
  bool noDelay = false;
  bool isWebSocket = false;

  // WebSocket mode: the wrapper, until the socket close clears it.
  std::mutex webSocketMutex;
  std::shared_ptr<WebSocket> webSocket;
  // Returns a copy of the pointer, so the caller can use the wrapper outside the lock even if
  // TakeWebSocket clears the field meanwhile.
  std::shared_ptr<WebSocket> WebSocketRef() {
    std::lock_guard<std::mutex> lock(webSocketMutex);
    return webSocket;
  }
  // Empties the field in the same locked step that reads it, so of several closers only one gets
  // the wrapper and closes it; the others get null.
  std::shared_ptr<WebSocket> TakeWebSocket() {
    std::lock_guard<std::mutex> lock(webSocketMutex);
    return std::exchange(webSocket, nullptr);
  }

  // Held while a callback runs; the owner's destructor takes it to detach.
  std::recursive_mutex callbackMutex;
  // Written under callbackMutex but atomic, because the connect and read loops test it without
  // that lock.
  std::atomic<bool> detached{false};
  EventCallBack onOpen;
  ReceiveCallBack onMsg;
  EventCallBack onClose;
  ExceptionCallBack onError;

  std::mutex fdMutex;  // guards fd; the receive thread alone closes it
  // -1 while there is no socket. Senders and closers must check it under fdMutex before using it.
  int fd = -1;
  std::atomic<bool> connected{false};
  // Set when a TCP connect runs out of time and not cleared again. WebSocket mode leaves it false.
  std::atomic<bool> connectTimeout{false};

  // Swallows what the error handler throws, so catch blocks can call this without raising a second
  // exception. The mutex is recursive because a message handler may call SendMessage, which can
  // report on the same thread while the lock is held.
  void Report(const std::string& source, std::exception_ptr ex) {
    std::lock_guard<std::recursive_mutex> lock(callbackMutex);
    if (detached || !onError) return;
    try {
      onError(source, ex);
    } catch (...) {
    }
  }
  // Also called after a failed connect, with connected still false. An open handler has to look at
  // isConnected to tell the two cases apart.
  void Open() {
    std::lock_guard<std::recursive_mutex> lock(callbackMutex);
    if (!detached && onOpen) onOpen();
  }
  // Raises what the callback raises.
  void Message(const std::string& text) {
    std::lock_guard<std::recursive_mutex> lock(callbackMutex);
    if (!detached && onMsg) onMsg(text);
  }
  // The messages of one read, in order; one that throws in its handler is
  // reported under `source` and the rest still come.
  void Deliver(const std::vector<std::string>& messages, const char* source) {
    for (const std::string& message : messages) {
      try {
        Message(message);
      } catch (...) {
        Report(source, std::current_exception());
      }
    }
  }
  // The read loop and the close watchdog both end up here. Swapping the handler for null under the
  // lock makes the first caller run it and leaves the later one nothing to call.
  void TakeAndCallClose() {
    std::lock_guard<std::recursive_mutex> lock(callbackMutex);
    EventCallBack close = std::exchange(onClose, nullptr);
    if (!detached && close) close();
  }
  // Waits for a callback running on another thread, since that thread holds the mutex. After it
  // returns no callback starts, and whatever the handlers had captured is released.
  void Detach() {
    std::lock_guard<std::recursive_mutex> lock(callbackMutex);
    detached = true;
    onOpen = nullptr;
    onMsg = nullptr;
    onClose = nullptr;
    onError = nullptr;
  }
};

SocketClient::SocketClient(std::string ip, int32_t port, EventCallBack onOpen, ReceiveCallBack onMsg,
                           EventCallBack onClose, int32_t bufferSize, bool isWebSocket, bool isWebSocketSecure,
                           int32_t iConnectTimeoutMS, SocketProtocalVersion iProtocalVersion, bool isSocketNoDelay,
                           ExceptionCallBack OnError)
    : ip_(std::move(ip)), port_(port), link_(std::make_shared<Link>()) {
  // Installed before the checks below so that a rejected argument reaches the error handler as
  // well as being thrown.
  link_->onError = OnError;
  try {
    // The value sizes the receive buffer. With an empty buffer recv would return 0, which the read
    // loop takes for the end of the connection.
    if (bufferSize <= 0) throw std::invalid_argument("buffer size must be positive");
    // Checked before the cast to 16 bits, which would otherwise turn 65536 into port 0.
    if (port < 0 || port > 65535) throw std::invalid_argument("port out of range: " + std::to_string(port));
    if (iProtocalVersion != SocketProtocalVersion::ver1 && iProtocalVersion != SocketProtocalVersion::ver2) {
      throw std::invalid_argument("unknown framing version");
    }
    link_->ip = ip_;
    link_->port = static_cast<uint16_t>(port);
    link_->bufferSize = bufferSize;
    link_->connectTimeoutMs = iConnectTimeoutMS;
    link_->version = iProtocalVersion;
    link_->width = SocketFrameWriter::WidthOf(bufferSize);
    link_->noDelay = isSocketNoDelay;
    link_->onOpen = std::move(onOpen);
    link_->onMsg = std::move(onMsg);
    link_->onClose = std::move(onClose);
    link_->isWebSocket = isWebSocket;
    if (isWebSocket) {
      link_->webSocket = std::make_shared<WebSocket>(std::string(isWebSocketSecure ? "wss" : "ws") + "://" + ip_ + ":" +
                                                         std::to_string(port) + "/ws",
                                                     iConnectTimeoutMS);
    } else {
      // Called only to construct the two workers now, before a close or a connect time-out needs
      // them.
      CloseSocketThread();
      CloseSocketTimeoutThread();
    }
  } catch (...) {
    link_->Report("VelkSDK.lib.SocketClient", std::current_exception());
    // The destructor does not run for an object whose constructor throws, so the callbacks are
    // dropped here.
    link_->Detach();
    throw;
  }
  // In TCP mode this starts the receive thread, so callbacks can arrive on it before the
  // constructor has returned.
  ConnectToServer();
}

// Detaches first, so the shutdown below triggers no more callbacks. It does not join the receive
// thread: shutdown wakes a blocked recv, and that thread then closes the descriptor itself.
// Closing it here could free the number for reuse while recv is still working with it.
SocketClient::~SocketClient() {
  link_->Detach();
  if (link_->isWebSocket) {
    link_->connected = false;
    if (std::shared_ptr<WebSocket> webSocket = link_->TakeWebSocket()) webSocket->Close();
    return;
  }
  std::lock_guard<std::mutex> lock(link_->fdMutex);
  if (link_->fd >= 0) ::shutdown(link_->fd, SHUT_RDWR);
  link_->connected = false;
}

// Works once per client. The constructor already calls it, and started_ stays set after a close,
// so a later call does nothing and a new connection needs a new client.
void SocketClient::ConnectToServer() {
  if (isConnected() || started_) return;
  if (link_->isWebSocket) {
    try {
      Velk::VelkUtility::StartAsync(WebSocketProcess(link_));
      started_ = true;
    } catch (...) {
      link_->Report("VelkSDK.lib.SocketClient.ConnectToServer", std::current_exception());
      throw;
    }
    return;
  }
  try {
    // Counted before the thread exists, so the thread's own decrement cannot come first. If the
    // thread cannot be created, the handler below takes the count back.
    ++receiveThreads_;
    std::thread([link = link_] {
      ReceiveMessage(link);
      --receiveThreads_;
    }).detach();
    started_ = true;
  } catch (...) {
    --receiveThreads_;
    link_->Report("VelkSDK.lib.SocketClient.ConnectToServer", std::current_exception());
    throw;
  }
}

bool SocketClient::isConnected() const { return link_->connected.load(); }
bool SocketClient::isConnectTimeout() const { return link_->connectTimeout.load(); }

std::optional<SocketEndpoint> SocketClient::LastEndpoint(const std::string& host) {
  std::lock_guard<std::mutex> lock(EndpointMutex());
  auto it = EndpointsLast().find(host);
  if (it == EndpointsLast().end()) return std::nullopt;
  return it->second;
}

void SocketClient::ForgetEndpoints() {
  std::lock_guard<std::mutex> lock(EndpointMutex());
  EndpointsLast().clear();
}

// Empty text and sends on an unconnected client are dropped without a report. Other failures go to
// the error handler rather than back to the caller.
void SocketClient::SendMessage(const std::string& msg) {
  if (msg.empty() || !isConnected()) return;
  const SocketFrameWriter writer(link_->version, link_->width);
  // Empty when the text's length does not fit the prefix width fixed at construction; nothing is
  // sent then.
  const std::optional<std::string> package = writer.Package(msg);
  if (!package) {
    link_->Report("VelkSDK.lib.SocketClient._SendMessage",
                  Error("message too long: " + std::to_string(Velk::Wire::Utf16Length(msg)) +
                        " UTF-16 code units do not fit a length prefix of " + std::to_string(link_->width) +
                        " digits"));
    return;
  }
  if (!isConnected()) return;
  if (link_->isWebSocket) {
    std::shared_ptr<WebSocket> webSocket = link_->WebSocketRef();
    if (!webSocket) return;
    // A weak reference, because the Link owns the wrapper: a strong one inside a pending send
    // could make the two keep each other alive.
    std::weak_ptr<Link> weak = link_;
    const std::size_t bytes = package->size();
    webSocket->SendAsync(*package, [weak, bytes](bool ok) {
      if (ok) return;
      if (std::shared_ptr<Link> link = weak.lock()) {
        link->Report("VelkSDK.lib.SocketClient._SendMessage",
                     Error("SendAsync error:" + std::to_string(bytes) + " bytes"));
      }
    });
    return;
  }
  // Kept in a local so that the report happens after fdMutex is released. An error handler that
  // sends again would otherwise lock that mutex twice on one thread.
  int error = 0;
  {
    // Held for the whole package, so messages from different threads cannot mix their bytes, and
    // the receive thread cannot close the descriptor halfway through.
    std::lock_guard<std::mutex> lock(link_->fdMutex);
    if (link_->fd < 0) return;
    std::size_t sent = 0;
    // send may take only part of the data. With a package of 10 bytes and a first call that takes
    // 6, the second call starts at offset 6 with 4 bytes left.
    while (sent < package->size()) {
      // MSG_NOSIGNAL turns a write to a broken connection into an EPIPE error instead of a SIGPIPE
      // that would end the process.
      const ssize_t n = ::send(link_->fd, package->data() + sent, package->size() - sent, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      sent += static_cast<std::size_t>(n);
    }
  }
  if (error != 0) {
    link_->Report("VelkSDK.lib.SocketClient._SendMessage",
                  Error("SendAsync error:" + ErrorName(error) + " package:" + std::to_string(package->size()) +
                        " bytes"));
  }
}

// Returns without waiting for the close. The close handler normally runs when the reader ends; the
// watchdog calls it after the connect time-out if that has not happened by then.
void SocketClient::closeSocket() {
  std::shared_ptr<Link> link = link_;
  if (link->isWebSocket) {
    try {
      Velk::VelkUtility::StartAsync(WebSocketClose(link));
      Velk::VelkUtility::StartAsync(WebSocketCloseWatchdog(link));
    } catch (...) {
      link->Report("VelkSDK.lib.SocketClient.closeSocket", std::current_exception());
    }
    return;
  }
  try {
    CloseSocketThread().EnqueueWork([link] { CloseLink(link); });
    CloseSocketTimeoutThread().EnqueueWork([link] {
      // Skips the close call when SleepFor returns false.
      if (CloseSocketTimeoutThread().SleepFor(link->connectTimeoutMs)) link->TakeAndCallClose();
    });
  } catch (...) {
    link->Report("VelkSDK.lib.SocketClient.closeSocket", std::current_exception());
  }
}

// Shuts the connection down but leaves the descriptor open. The shutdown makes the blocked recv in
// ReceiveMessage return, and that thread does the rest. The connected flag is cleared even when
// shutdown fails, so sending stops either way.
void SocketClient::CloseLink(const std::shared_ptr<Link>& link) {
  try {
    std::lock_guard<std::mutex> lock(link->fdMutex);
    if (link->fd >= 0 && link->connected && ::shutdown(link->fd, SHUT_RDWR) != 0) {
      link->Report("VelkSDK.lib.SocketClient.__closeSocket.Shutdown", Error("shutdown: " + ErrorName(errno)));
    }
  } catch (...) {
    link->Report("VelkSDK.lib.SocketClient.__closeSocket", std::current_exception());
  }
  link->connected = false;
}

namespace {

// Connects the socket with a bounded wait: 1 connected, 0 timed out, -1
// failed (errno-style code in *error).
int ConnectWithin(int fd, const SocketEndpoint& endpoint, int32_t waitMs, int* error) {
  // Large enough and suitably aligned for both address families. The length passed to connect is
  // that of the family actually filled in.
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (endpoint.ipv6) {
    auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
    address->sin6_family = AF_INET6;
    address->sin6_port = htons(endpoint.port);
    if (inet_pton(AF_INET6, endpoint.address.c_str(), &address->sin6_addr) != 1) {
      *error = EINVAL;
      return -1;
    }
    length = sizeof(sockaddr_in6);
  } else {
    auto* address = reinterpret_cast<sockaddr_in*>(&storage);
    address->sin_family = AF_INET;
    address->sin_port = htons(endpoint.port);
    if (inet_pton(AF_INET, endpoint.address.c_str(), &address->sin_addr) != 1) {
      *error = EINVAL;
      return -1;
    }
    length = sizeof(sockaddr_in);
  }
  // In non-blocking mode connect returns at once with EINPROGRESS, which lets poll bound the wait.
  // The old flags are kept to be put back at the end.
  const int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int outcome = 1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
    if (errno != EINPROGRESS) {
      *error = errno;
      outcome = -1;
    } else {
      pollfd waiting{fd, POLLOUT, 0};
      int ready = 0;
      do {
        // poll reads a negative time-out as "wait forever", so zero and negative waits both become
        // an immediate check.
        ready = ::poll(&waiting, 1, waitMs > 0 ? waitMs : 0);
      } while (ready < 0 && errno == EINTR);
      if (ready == 0) {
        outcome = 0;
      } else {
        // A socket turns ready after a failed connect too. SO_ERROR tells the cases apart: 0 means
        // connected, anything else is the reason for the failure.
        int soError = 0;
        socklen_t soLength = sizeof soError;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &soLength);
        if (ready < 0 || soError != 0) {
          *error = ready < 0 ? errno : soError;
          outcome = -1;
        }
      }
    }
  }
  // Back to blocking mode, which the callers rely on: the read loop waits inside recv, and both it
  // and SendMessage would take EAGAIN for a failure.
  fcntl(fd, F_SETFL, flags);
  return outcome;
}

}  // namespace

// Body of the receive thread: look-up, connect, open notice, read loop, close notice, release of
// the descriptor. It takes the Link by value, so the state lasts until the thread is done.
void SocketClient::ReceiveMessage(std::shared_ptr<Link> link) {
  // Splits the connect time-out over three look-ups: 3000 ms gives each of them 1000 ms. The
  // connect afterwards gets the full time-out again.
  const int32_t waitMs = link->connectTimeoutMs / 3;
  std::optional<SocketEndpoint> endpoint;
  // Runs with retry at 2, 1 and 0, so three attempts at most, and stops early once the owner has
  // detached. Each failed attempt is reported.
  for (int retry = 2; !link->detached; --retry) {
    try {
      endpoint = SocketResolver::Resolve(link->ip, link->port, waitMs);
      std::lock_guard<std::mutex> lock(EndpointMutex());
      EndpointsLast()[link->ip] = *endpoint;
      break;
    } catch (const SocketTimeoutError&) {
      link->Report("VelkSDK.lib.SocketClient.ReceiveMessage.GetHostAddresses",
                   std::make_exception_ptr(SocketTimeoutError("GetHostAddresses timeout(" + std::to_string(waitMs) +
                                                              ") retry:" + std::to_string(retry) +
                                                              " domain: " + link->ip)));
    } catch (...) {
      link->Report("VelkSDK.lib.SocketClient.ReceiveMessage.GetHostAddresses", std::current_exception());
    }
    if (retry == 0) break;
  }
  // Falls back to the address this host last resolved to, possibly for another client in the
  // process. Without one, the open notice comes with connected false and the thread ends.
  if (!endpoint) {
    endpoint = LastEndpoint(link->ip);
    if (!endpoint) {
      link->Open();
      return;
    }
    // The map is keyed by host alone, so the stored port may belong to a client that used a
    // different one.
    endpoint->port = link->port;
  }

  const int fd = ::socket(endpoint->ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    link->Report("VelkSDK.lib.SocketClient.ReceiveMessage.newSocket", Error("socket: " + ErrorName(errno)));
    link->Open();
    return;
  }
  if (link->noDelay) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  {
    // Published before the connect, so that the owner's destructor can already shut the socket
    // down. Senders stay out because connected is still false.
    std::lock_guard<std::mutex> lock(link->fdMutex);
    link->fd = fd;
  }
  int error = 0;
  const int outcome = ConnectWithin(fd, *endpoint, link->connectTimeoutMs, &error);
  // The owner may have gone during the connect; leaving connected false then skips the read loop
  // and goes straight to the cleanup.
  if (outcome == 1 && !link->detached) {
    link->connected = true;
  } else if (outcome == 0) {
    link->connectTimeout = true;
    // closeSocket of the owner, on the shared workers.
    CloseSocketThread().EnqueueWork([link] { CloseLink(link); });
    CloseSocketTimeoutThread().EnqueueWork([link] {
      if (CloseSocketTimeoutThread().SleepFor(link->connectTimeoutMs)) link->TakeAndCallClose();
    });
  } else if (outcome < 0) {
    link->Report("VelkSDK.lib.SocketClient.ReceiveMessage.BeginConnect", Error("connect: " + ErrorName(error)));
  }
  link->Open();

  std::vector<char> buffer(static_cast<std::size_t>(link->bufferSize));
  // One reader serves the whole connection, because a read can end in the middle of a package and
  // the reader must carry its state to the next one.
  SocketFrameReader reader(link->version, link->width);
  std::vector<std::string> messages;
  const char* receiveSource = link->version == SocketProtocalVersion::ver1
                                  ? "VelkSDK.lib.SocketClient.ReceiveMessage.clientReceiveCallBack.ver1"
                                  : "VelkSDK.lib.SocketClient.ReceiveMessage.clientReceiveCallBack.ver2";
  // Not entered after a failed or timed-out connect, so those cases fall through to the close
  // notice and the cleanup.
  while (link->connected) {
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    // 0 means the peer closed or the socket was shut down locally; a negative value other than an
    // interruption is a broken connection. Both end the loop.
    if (n <= 0) break;
    try {
      messages.clear();
      const SocketFrameReader::Status status =
          reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), messages);
      // Delivered before the status is checked, so complete messages that came ahead of a
      // malformed one still reach the handler.
      link->Deliver(messages, receiveSource);
      if (status == SocketFrameReader::Status::FormatError) {
        link->Report("VelkSDK.lib.SocketClient.ReceiveMessage.sPackage_len",
                     Error("package format error:" + reader.PendingText()));
        break;
      }
    } catch (...) {
      link->Report("VelkSDK.lib.SocketClient.ReceiveMessage", std::current_exception());
    }
  }
  link->connected = false;
  link->TakeAndCallClose();
  {
    // Closing and resetting to -1 happen under one lock. Otherwise a sender could use a descriptor
    // number the system has already given to something else.
    std::lock_guard<std::mutex> lock(link->fdMutex);
    ::close(fd);
    link->fd = -1;
  }
}

// The socket close of WebSocket mode: the wrapper is asked to close and
// cleared; the routine still reading it ends once it reports the close.
void SocketClient::CloseWebSocketLink(const std::shared_ptr<Link>& link) {
  try {
    // Cleared before the wrapper closes, so new sends are turned away first.
    link->connected = false;
    if (std::shared_ptr<WebSocket> webSocket = link->TakeWebSocket()) webSocket->Close();
  } catch (...) {
    link->Report("VelkSDK.lib.SocketClient.__closeSocket", std::current_exception());
  }
}

Engine::Routine SocketClient::WebSocketClose(std::shared_ptr<Link> link) {
  CloseWebSocketLink(link);
  co_return;
}

// Counterpart of the TCP time-out work: 1500 ms becomes a wait of 1.5 seconds. If the reading
// routine has reported the close by then, the call does nothing.
Engine::Routine SocketClient::WebSocketCloseWatchdog(std::shared_ptr<Link> link) {
  co_await Engine::WaitSeconds(static_cast<float>(link->connectTimeoutMs) / 1000.0f);
  link->TakeAndCallClose();
}

// Reading side of WebSocket mode. The Link comes by value so that the coroutine frame keeps it
// alive across suspensions; a reference could dangle after the first one.
Engine::Routine SocketClient::WebSocketProcess(std::shared_ptr<Link> link) {
  std::shared_ptr<WebSocket> webSocket = link->WebSocketRef();
  if (!webSocket) co_return;
  try {
    webSocket->Connect();
  } catch (...) {
    link->Report("VelkSDK.lib.SocketClient.ConnectToServer", std::current_exception());
  }
  while (webSocket->Connecting()) {
    co_await Engine::NextFrame{};
    if (link->detached) co_return;
  }
  // closeSocket may have taken the wrapper during the connect. The second test keeps connected
  // false then, even if the handshake succeeded.
  link->connected = webSocket->isConnected() && link->WebSocketRef() != nullptr;
  // A connect that failed says why before the open notice, which usually
  // ends the connection's owner.
  bool errorReported = false;
  if (!link->connected) {
    const std::string error = webSocket->error();
    if (!error.empty()) {
      link->Report("VelkSDK.lib.SocketClient.WebSocketProcess.WebSocket.error", Error(error));
      errorReported = true;
    }
  }
  link->Open();

  SocketFrameReader reader(link->version, link->width);
  std::vector<std::string> messages;
  const bool ver1 = link->version == SocketProtocalVersion::ver1;
  const char* receiveSource = ver1 ? "VelkSDK.lib.SocketClient.WebSocketProcess.clientReceiveCallBack.ver1"
                                   : "VelkSDK.lib.SocketClient.WebSocketProcess.clientReceiveCallBack.ver2";
  while (!link->detached) {
    // Read before taking: every message that came before the close is in
    // the queue once the close shows.
    const bool open = webSocket->isConnected();
    std::optional<std::string> text;
    try {
      // A throw leaves text empty, so the code below treats it like an empty queue and checks for
      // an error or a close.
      text = webSocket->RecvString();
    } catch (...) {
      link->Report("VelkSDK.lib.SocketClient.WebSocketProcess.RecvString", std::current_exception());
    }
    // With nothing queued, an error or a close ends the loop; otherwise the routine looks again
    // next frame. When there is text the loop goes round without waiting, so a backlog is drained
    // within one frame.
    if (!text) {
      const std::string error = webSocket->error();
      if (!error.empty()) {
        // The flag keeps an error already reported before the open notice from being reported
        // twice.
        if (!errorReported) link->Report("VelkSDK.lib.SocketClient.WebSocketProcess.WebSocket.error", Error(error));
        break;
      }
      if (!open) break;
      co_await Engine::NextFrame{};
      continue;
    }
    messages.clear();
    const SocketFrameReader::Status status = reader.FeedWebSocketMessage(*text, messages);
    link->Deliver(messages, receiveSource);
    if (status == SocketFrameReader::Status::FormatError) {
      link->Report("VelkSDK.lib.SocketClient.WebSocketProcess.sPackage_len",
                   Error("package format error:" + reader.PendingText()));
      break;
    }
  }
  link->connected = false;
  link->TakeAndCallClose();
  // Comes after the close notice and covers ends that closeSocket did not start, such as a format
  // error. If the wrapper was already taken, there is nothing left to close.
  CloseWebSocketLink(link);
}

}  // namespace Lib
