/*
 * Runs one WebSocket client connection, plain or TLS, on a detached thread of its own. The thread
 * resolves the host, falling back to the last endpoint known for it, then drives a chain of
 * asynchronous steps on a strand: connect, TLS handshake if needed, WebSocket handshake, then
 * reads until the end. Sends and closes from other threads are posted to that strand, so the
 * streams and the write queue need no lock. The public object and the thread share the connection
 * state, which therefore outlives whichever lets go first. The trusted certificates and the
 * endpoint cache are process-wide, each under its own mutex.
 */
#include "sdk/socket/DNSCacheWebSocket.h"

#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <charconv>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Function-local statics are created on first use, so the settings work even when called during
// another file's static initialisation. TrustedPem is to be touched only with this mutex held.
std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<std::string>& TrustedPem() {
  static std::optional<std::string> pem;
  return pem;
}

std::mutex& EndpointMutex() {
  static std::mutex mutex;
  return mutex;
}
// Keyed by host alone, so the stored port may belong to another connection; a user of the entry
// has to set its own. Guarded by EndpointMutex.
std::map<std::string, Lib::SocketEndpoint>& EndpointsLast() {
  static std::map<std::string, Lib::SocketEndpoint> map;
  return map;
}

}  // namespace

DNSCacheWebSocket::Address DNSCacheWebSocket::ParseAddress(const std::string& url) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) throw std::invalid_argument("not a WebSocket address: " + url);
  Address address;
  address.scheme = url.substr(0, schemeEnd);
  // The comparison is exact, so an uppercase scheme is refused.
  if (address.scheme != "ws" && address.scheme != "wss") {
    throw std::invalid_argument("Unsupported protocol: " + address.scheme);
  }
  const std::size_t hostStart = schemeEnd + 3;
  const std::size_t pathStart = url.find('/', hostStart);
  const std::string authority = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
  address.target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
  // The last colon starts the port unless it lies before the closing bracket. "[::1]" therefore
  // has no port, while "[::1]:8080" splits into "[::1]" and "8080", and the brackets are then
  // removed because the resolver and make_address work on the bare address.
  std::size_t colon = authority.rfind(':');
  if (colon != std::string::npos && authority.find(']') != std::string::npos && colon < authority.find(']')) {
    colon = std::string::npos;  // inside an IPv6 literal
  }
  const std::string portText = colon == std::string::npos ? std::string() : authority.substr(colon + 1);
  address.host = colon == std::string::npos ? authority : authority.substr(0, colon);
  if (address.host.size() > 2 && address.host.front() == '[' && address.host.back() == ']') {
    address.host = address.host.substr(1, address.host.size() - 2);
  }
  if (address.host.empty()) throw std::invalid_argument("no host in WebSocket address: " + url);
  // A colon with nothing after it also lands here and takes the scheme's default.
  if (portText.empty()) {
    address.port = address.Secure() ? 443 : 80;
  } else {
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // All three tests are needed: "x" is a conversion error, "80x" stops before the end, and 70000
    // fits an unsigned but not a port.
    if (error != std::errc() || end != portText.data() + portText.size() || port > 65535) {
      throw std::invalid_argument("bad port in WebSocket address: " + url);
    }
    address.port = static_cast<uint16_t>(port);
  }
  return address;
}

// The state of one connection, held by the public object, by the connection's thread and by each
// pending handler. A handler captures a shared pointer beside its stream reference because the
// stream is a member and must live until the handler has run.
struct DNSCacheWebSocket::Impl : std::enable_shared_from_this<Impl> {
  using PlainStream = websocket::stream<beast::tcp_stream>;
  using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

  struct Write {
    std::string text;
    std::function<void(bool)> completed;
  };

  Address address;
  int32_t connectTimeoutMs = 0;
  // Declared before the strand and the streams so that it is destroyed after them.
  asio::io_context ioc{1};
  asio::strand<asio::io_context::executor_type> strand{asio::make_strand(ioc)};
  std::optional<ssl::context> tls;
  std::unique_ptr<PlainStream> plain;
  std::unique_ptr<SecureStream> secure;

  // The strand's alone.
  beast::flat_buffer buffer;
  // The front entry stays here while it is being written, because the write refers to its text.
  std::deque<Write> writes;
  bool closeRequested = false;

  // Atomic because callers on other threads read it through ReadyState and SendAsync.
  std::atomic<State> state{State::Connecting};
  std::atomic<bool> closeEmitted{false};

  std::mutex eventsMutex;  // held while an event runs; Detach takes it
  Events events;

  // Work posted to the strand holds the connection. Once the connection's
  // thread has left the I/O context nothing would run (or free) such work,
  // and the context, a member, would keep the connection that owns it alive.
  // So the thread marks the end and runs what was posted before it, and
  // later work runs at once on the caller's thread against the ended
  // connection (where it only fails its writes). The mutex keeps the two
  // apart; it is recursive because a failed write's callback may send again.
  std::recursive_mutex postMutex;
  bool ended = false;

  template <class F>
  void Post(F&& f) {
    std::lock_guard<std::recursive_mutex> lock(postMutex);
    if (ended) {
      f();
    } else {
      asio::post(strand, std::forward<F>(f));
    }
  }
  void End() {
    std::lock_guard<std::recursive_mutex> lock(postMutex);
    ended = true;
    // run() has left the context stopped, and poll() would return at once without this restart.
    ioc.restart();
    ioc.poll();
  }

  // Waits for a running event and then clears the handlers, so no event starts afterwards. The
  // mutex is not recursive, so this must not be reached from inside an event handler.
  void Detach() {
    std::lock_guard<std::mutex> lock(eventsMutex);
    events = {};
  }
  void EmitMessage(std::string bytes) {
    std::lock_guard<std::mutex> lock(eventsMutex);
    if (events.onMessage) events.onMessage(std::move(bytes));
  }
  void EmitOpen() {
    std::lock_guard<std::mutex> lock(eventsMutex);
    if (events.onOpen) events.onOpen();
  }
  void EmitError(const std::string& message) {
    std::lock_guard<std::mutex> lock(eventsMutex);
    if (events.onError) events.onError(message);
  }

  // A zero or negative timeout becomes 1 ms.
  std::chrono::milliseconds Wait() const { return std::chrono::milliseconds(connectTimeoutMs > 0 ? connectTimeoutMs : 1); }

  // The connection has ended: writes still queued fail, the socket is closed,
  // the close event comes (once).
  template <class Ws>
  void Finish(Ws& ws, const std::string* error) {
    // Set before the callbacks run, so a callback that sends again is refused at once and adds
    // nothing to the queue.
    state = State::Closed;
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    std::deque<Write> failed = std::exchange(writes, {});
    for (Write& write : failed) {
      if (write.completed) write.completed(false);
    }
    if (closeEmitted.exchange(true)) return;
    // EmitError takes eventsMutex itself, so it must come before the lock below.
    if (error != nullptr) EmitError(*error);
    std::lock_guard<std::mutex> lock(eventsMutex);
    if (events.onClose) events.onClose();
  }
  template <class Ws>
  void Fail(Ws& ws, const std::string& what, const beast::error_code& ec) {
    // After a requested close, the aborted step is the expected outcome and no error event is
    // raised.
    if (closeRequested) {
      Finish(ws, nullptr);
      return;
    }
    const std::string message = what + ec.message();
    Finish(ws, &message);
  }

  // Before any stream exists (the look-up found no address).
  void FailEarly(const std::string& message) {
    // No writes need failing here, because sends are refused until the state is Open.
    state = State::Closed;
    if (closeEmitted.exchange(true)) return;
    EmitError(message);
    std::lock_guard<std::mutex> lock(eventsMutex);
    if (events.onClose) events.onClose();
  }

  // Run creates exactly one of the two streams. Callers that may run after an early failure must
  // first check that one exists.
  template <class F>
  void WithStream(F&& f) {
    if (secure) {
      f(*secure);
    } else {
      f(*plain);
    }
  }

  // The body of the connection's thread, which returns when the connection has ended. Up to three
  // look-ups each get a third of the timeout, so 3000 ms allows 1000 ms a try; connect and the
  // handshakes then each get the full timeout.
  void Run() {
    const int32_t waitMs = connectTimeoutMs / 3;
    std::optional<Lib::SocketEndpoint> endpoint;
    std::string lastFailure;
    for (int retry = 2; retry >= 0; --retry) {
      try {
        endpoint = Lib::SocketResolver::Resolve(address.host, address.port, waitMs);
        // Locked only after the look-up, so a slow resolver does not hold up other connections.
        std::lock_guard<std::mutex> lock(EndpointMutex());
        EndpointsLast()[address.host] = *endpoint;
        break;
      } catch (const Lib::SocketTimeoutError&) {
        lastFailure = "GetHostAddresses timeout(" + std::to_string(waitMs) + ") retry:" + std::to_string(retry) +
                      " domain: " + address.host;
      } catch (const std::exception& e) {
        lastFailure = e.what();
      } catch (...) {
        lastFailure = "unknown error";
      }
    }
    if (!endpoint) {
      // LastEndpoint locks EndpointMutex itself, so it is called with the lock released.
      endpoint = LastEndpoint(address.host);
      if (endpoint) endpoint->port = address.port;
    }
    if (!endpoint) {
      FailEarly(lastFailure.empty() ? "GetHostAddresses failed" : lastFailure);
      return;
    }
    tcp::endpoint target;
    try {
      target = tcp::endpoint(asio::ip::make_address(endpoint->address), endpoint->port);
      if (address.Secure()) {
        tls.emplace(ssl::context::tls_client);
        std::optional<std::string> pem;
        {
          std::lock_guard<std::mutex> lock(SettingsMutex());
          // Copied under the lock, since another thread may replace it while this context is being
          // set up.
          pem = TrustedPem();
        }
        if (pem) {
          // With a custom list, the system's default roots are not loaded.
          tls->add_certificate_authority(asio::buffer(*pem));
        } else {
          tls->set_default_verify_paths();
        }
        tls->set_verify_mode(ssl::verify_peer);
        secure = std::make_unique<SecureStream>(strand, *tls);
        // Server name indication must be set before the handshake, so that a server with several
        // hosts can pick the right certificate.
        if (SSL_set_tlsext_host_name(secure->next_layer().native_handle(), address.host.c_str()) != 1) {
          throw std::runtime_error("An invalid host name is specified.");
        }
        // Chain verification alone would accept a valid certificate issued for a different host;
        // this also ties it to the requested name.
        secure->next_layer().set_verify_callback(ssl::host_name_verification(address.host));
      } else {
        plain = std::make_unique<PlainStream>(strand);
      }
    } catch (const std::exception& e) {
      FailEarly(e.what());
      return;
    }
    // Posted before run() so that the context has work; run() returns once no handler is pending.
    asio::post(strand, [self = shared_from_this(), target] {
      self->WithStream([&](auto& ws) { self->StartConnect(ws, target); });
    });
    ioc.run();
  }

  template <class Ws>
  void StartConnect(Ws& ws, const tcp::endpoint& target) {
    // A close requested during the look-up was posted earlier on the same strand, so it has
    // already run and is noticed here before any connecting starts.
    if (closeRequested) {
      Finish(ws, nullptr);
      return;
    }
    beast::get_lowest_layer(ws).expires_after(Wait());
    beast::get_lowest_layer(ws).async_connect(target, [self = shared_from_this(), &ws](beast::error_code ec) {
      self->OnConnect(ws, ec);
    });
  }

  template <class Ws>
  void OnConnect(Ws& ws, beast::error_code ec) {
    // closeRequested is tested as well because the step may have succeeded just before the cancel
    // reached it.
    if (ec || closeRequested) {
      Fail(ws, "connect: ", ec);
      return;
    }
    if constexpr (std::is_same_v<Ws, SecureStream>) {
      beast::get_lowest_layer(ws).expires_after(Wait());
      ws.next_layer().async_handshake(ssl::stream_base::client, [self = shared_from_this(), &ws](beast::error_code e) {
        if (e || self->closeRequested) {
          self->Fail(ws, "TLS handshake: ", e);
          return;
        }
        self->Handshake(ws);
      });
    } else {
      Handshake(ws);
    }
  }

  template <class Ws>
  void Handshake(Ws& ws) {
    // The WebSocket layer has its own timers, so the TCP stream's deadline is switched off. Left
    // on, the one set for connecting would cut the open connection.
    beast::get_lowest_layer(ws).expires_never();
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = Wait();
    // With no idle timeout, a quiet connection stays open.
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    ws.async_handshake(address.host + ":" + std::to_string(address.port), address.target,
                       [self = shared_from_this(), &ws](beast::error_code ec) {
                         if (ec || self->closeRequested) {
                           self->Fail(ws, "WebSocket handshake: ", ec);
                           return;
                         }
                         // Set before the event so that onOpen can already send.
                         self->state = State::Open;
                         self->EmitOpen();
                         self->Read(ws);
                       });
  }

  // Keeps one read pending at a time. The next starts only after onMessage returns, so messages
  // arrive in order and a slow handler delays reading.
  template <class Ws>
  void Read(Ws& ws) {
    ws.async_read(buffer, [self = shared_from_this(), &ws](beast::error_code ec, std::size_t) {
      // The peer's close, or the completion of our own, is a normal end and raises no error event.
      if (ec == websocket::error::closed) {
        self->Finish(ws, nullptr);
        return;
      }
      if (ec) {
        self->Fail(ws, "", ec);
        return;
      }
      std::string bytes = beast::buffers_to_string(self->buffer.data());
      // async_read appends to the buffer, so without this the next message would start with the
      // old one.
      self->buffer.consume(self->buffer.size());
      self->EmitMessage(std::move(bytes));
      self->Read(ws);
    });
  }

  template <class Ws>
  void QueueWrite(Ws& ws, Write write) {
    // Checked again on the strand, as the state may have changed since SendAsync looked.
    if (state != State::Open) {
      if (write.completed) write.completed(false);
      return;
    }
    writes.push_back(std::move(write));
    // A stream allows one write at a time. A size of 1 means none is under way; a second entry
    // makes it 2 and waits for the completion handler to start it. Appending to a deque leaves the
    // front text where it is.
    if (writes.size() == 1) WriteNext(ws);
  }

  template <class Ws>
  void WriteNext(Ws& ws) {
    ws.text(true);
    ws.async_write(asio::buffer(writes.front().text), [self = shared_from_this(), &ws](beast::error_code ec, std::size_t) {
      if (self->writes.empty()) return;  // failed by Finish meanwhile
      Write done = std::move(self->writes.front());
      // Removed before the callback runs, so the queue no longer counts this write.
      self->writes.pop_front();
      if (done.completed) done.completed(!ec);
      if (ec) {
        std::deque<Write> failed = std::exchange(self->writes, {});
        for (Write& write : failed) {
          if (write.completed) write.completed(false);
        }
        return;
      }
      if (!self->writes.empty()) self->WriteNext(ws);
    });
  }

  template <class Ws>
  void DoClose(Ws& ws) {
    // async_close must be started at most once, so later requests do nothing.
    if (closeRequested) return;
    closeRequested = true;
    const State now = state.load();
    if (now == State::Open) {
      state = State::Closing;
      ws.async_close(websocket::close_code::normal, [self = shared_from_this(), &ws](beast::error_code ec) {
        // The read under way ends the connection; a failed close ends it here.
        if (ec) self->Finish(ws, nullptr);
      });
    } else if (now == State::Connecting) {
      // The step under way fails and ends the connection without an error.
      beast::error_code ignored;
      beast::get_lowest_layer(ws).socket().cancel(ignored);
    }
  }
};

// A bad address throws from ParseAddress here, before any thread exists.
DNSCacheWebSocket::DNSCacheWebSocket(const std::string& url, int32_t connectTimeoutMS, Events events)
    : impl_(std::make_shared<Impl>()) {
  impl_->address = ParseAddress(url);
  impl_->connectTimeoutMs = connectTimeoutMS;
  impl_->events = std::move(events);
}

DNSCacheWebSocket::~DNSCacheWebSocket() {
  // Silences the events first, so the close that follows is not reported. Completion callbacks of
  // queued sends are kept apart from the events and still run with false.
  impl_->Detach();
  if (started_) CloseAsync();
}

void DNSCacheWebSocket::ConnectAsync() {
  // A socket connects once; later calls have no effect.
  if (started_) return;
  started_ = true;
  ++threads_;
  std::thread([impl = impl_]() mutable {
    impl->Run();
    impl->End();
    // The thread lets go of the connection before lowering the count, so a thread no longer
    // counted holds no connection.
    impl.reset();
    --threads_;
  }).detach();
}

// A refusal here calls back on the caller's thread before returning; otherwise the callback
// usually comes on the connection's thread.
void DNSCacheWebSocket::SendAsync(std::string text, std::function<void(bool ok)> completed) {
  if (impl_->state != State::Open) {
    if (completed) completed(false);
    return;
  }
  impl_->Post([self = impl_, write = Impl::Write{std::move(text), std::move(completed)}]() mutable {
    // True only when the connection failed before a stream was made, since posted work does not
    // run until Run has either made one or given up.
    if (!self->plain && !self->secure) {
      if (write.completed) write.completed(false);
      return;
    }
    self->WithStream([&](auto& ws) { self->QueueWrite(ws, std::move(write)); });
  });
}

void DNSCacheWebSocket::CloseAsync() {
  if (!started_) {
    impl_->state = State::Closed;
    return;
  }
  impl_->Post([self = impl_] {
    if (!self->plain && !self->secure) {
      self->closeRequested = true;
      return;
    }
    self->WithStream([&](auto& ws) { self->DoClose(ws); });
  });
}

DNSCacheWebSocket::State DNSCacheWebSocket::ReadyState() const { return impl_->state.load(); }

// Read while a connection sets up its TLS context, so connections already past that point keep
// what they had.
void DNSCacheWebSocket::SetTrustedCertificates(std::optional<std::string> pem) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  TrustedPem() = std::move(pem);
}

std::optional<Lib::SocketEndpoint> DNSCacheWebSocket::LastEndpoint(const std::string& host) {
  std::lock_guard<std::mutex> lock(EndpointMutex());
  auto it = EndpointsLast().find(host);
  if (it == EndpointsLast().end()) return std::nullopt;
  return it->second;
}

void DNSCacheWebSocket::ForgetEndpoints() {
  std::lock_guard<std::mutex> lock(EndpointMutex());
  EndpointsLast().clear();
}
