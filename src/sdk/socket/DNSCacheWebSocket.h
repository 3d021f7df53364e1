#pragma once
// DNSCacheWebSocket: the WebSocket client of the socket transport, on
// Boost.Beast, for "ws" and "wss" addresses.
//
// One client serves one connection. ConnectAsync starts a thread of the
// connection's own. That thread first resolves the host through the
// transports' look-up seam (SocketResolver): up to three look-ups, each
// waiting a third of the connect time-out; a finished one is remembered as
// the host's last address, and when none finishes the last address is used.
// A failed look-up is not reported on its own: only when no address is known
// at all does the connect fail, with the last look-up failure. The thread
// then runs the connection's I/O context: the TCP connect and the TLS and
// WebSocket handshakes (each bounded by the connect time-out), the read loop
// and the writes. Every operation on the Beast stream runs on the stream's
// one strand, since the stream is not thread-safe: sends and closes from
// other threads are posted to it, and writes go out one at a time, in call
// order.
//
// "wss" checks the server the usual way: a chain to a trusted CA and a
// certificate naming the host of the address (SNI carries the host too).
// The trusted CAs are the system store unless a process-wide set is
// installed (SetTrustedCertificates, PEM text), which the tests use to trust
// a CA of their own.
//
// The events (message, open, error, close) are called on the connection's
// thread. Close is the last event of a connection and comes exactly once,
// after an error when there was one. Destroying the client closes the
// connection and detaches the events; the thread ends by itself within the
// look-up, connect and close-handshake waits (Threads counts the threads
// still running).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/socket/SocketResolver.h"

class DNSCacheWebSocket {
 public:
  // The client's ready state: connecting 0, open 1, closing 2, closed 3.
  enum class State : int32_t { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

  struct Events {
    std::function<void(std::string bytes)> onMessage;
    std::function<void()> onOpen;
    std::function<void(std::string message)> onError;
    std::function<void()> onClose;
  };

  // The parts of a "ws://host:port/path" or "wss://…" address; raises
  // std::invalid_argument for another scheme ("Unsupported protocol: " and
  // the scheme) or a malformed address.
  struct Address {
    std::string scheme;
    std::string host;
    uint16_t port = 0;
    std::string target;  // "/ws"
    bool Secure() const { return scheme == "wss"; }
  };
  static Address ParseAddress(const std::string& url);

  DNSCacheWebSocket(const std::string& url, int32_t connectTimeoutMS, Events events);
  DNSCacheWebSocket(const DNSCacheWebSocket&) = delete;
  DNSCacheWebSocket& operator=(const DNSCacheWebSocket&) = delete;
  ~DNSCacheWebSocket();

  // Starts the connection (once).
  void ConnectAsync();
  // Sends one text message; completed(true) once it is written, false when it
  // could not be (not open, or the write failed). Called on the connection's
  // thread, or at once when the connection has ended.
  void SendAsync(std::string text, std::function<void(bool ok)> completed);
  // Starts the close handshake (or abandons a connect under way).
  void CloseAsync();
  State ReadyState() const;

  // The CAs that "wss" trusts: PEM text, or nothing for the system store.
  static void SetTrustedCertificates(std::optional<std::string> pem);
  // The last address each host resolved to (this class's own map).
  static std::optional<Lib::SocketEndpoint> LastEndpoint(const std::string& host);
  static void ForgetEndpoints();
  // Connection threads still running.
  static int Threads() { return threads_.load(); }

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  bool started_ = false;
  static inline std::atomic<int> threads_{0};
};
