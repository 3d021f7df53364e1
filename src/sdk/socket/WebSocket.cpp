/*
 * Turns the events of one DNSCacheWebSocket into state that the caller polls. Connect creates the
 * socket, whose events write messages, the open and closed flags and the error text into a shared
 * record; Recv, Connecting, isConnected and error read it back. One mutex guards the socket
 * pointer and another the record. The events hold the record weakly, so one that arrives after it
 * is gone does nothing.
 */
#include "sdk/socket/WebSocket.h"

#include <utility>

#include "sdk/wire/TextEncoding.h"

WebSocket::WebSocket(const std::string& url, int32_t connectTimeoutMS)
    : mUrl(url), m_iConnectTimeoutMS(connectTimeoutMS) {
  DNSCacheWebSocket::ParseAddress(url);  // refuses another scheme
}

WebSocket::~WebSocket() {
  std::shared_ptr<DNSCacheWebSocket> socket;
  {
    std::lock_guard<std::mutex> lock(socketMutex_);
    // Only the pointer is taken under the lock; the socket is destroyed after the lock is
    // released.
    socket = std::exchange(m_Socket, nullptr);
  }
  // Destroying the client closes it and detaches its events.
  socket.reset();
}

void WebSocket::Connect() {
  std::lock_guard<std::mutex> lock(socketMutex_);
  // A second call does nothing, even after Close, which keeps m_Socket.
  if (m_Socket) return;
  std::weak_ptr<Shared> weak = shared_;
  DNSCacheWebSocket::Events events;
  events.onMessage = [weak](std::string bytes) {
    if (auto shared = weak.lock()) {
      std::lock_guard<std::mutex> guard(shared->mutex);
      shared->m_Messages.push_back(std::move(bytes));
    }
  };
  events.onOpen = [weak] {
    if (auto shared = weak.lock()) {
      std::lock_guard<std::mutex> guard(shared->mutex);
      shared->m_IsConnected = true;
    }
  };
  events.onError = [weak](std::string message) {
    if (auto shared = weak.lock()) {
      std::lock_guard<std::mutex> guard(shared->mutex);
      // An empty m_Error means no error to Connecting and isConnected, so an error without text
      // needs a stand-by message.
      shared->m_Error = message.empty() ? std::string("WebSocket error") : std::move(message);
    }
  };
  events.onClose = [weak] {
    if (auto shared = weak.lock()) {
      std::lock_guard<std::mutex> guard(shared->mutex);
      shared->closed = true;
    }
  };
  m_Socket = std::make_shared<DNSCacheWebSocket>(mUrl, m_iConnectTimeoutMS, std::move(events));
  m_Socket->ConnectAsync();
}

std::shared_ptr<DNSCacheWebSocket> WebSocket::Socket() const {
  std::lock_guard<std::mutex> lock(socketMutex_);
  return m_Socket;
}

bool WebSocket::Connecting() const {
  if (!Socket()) return false;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return !shared_->m_IsConnected && shared_->m_Error.empty() && !shared_->closed;
}

std::optional<std::string> WebSocket::Recv() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  // Nothing means an empty queue; a received empty message comes back as an empty string.
  if (shared_->m_Messages.empty()) return std::nullopt;
  std::string bytes = std::move(shared_->m_Messages.front());
  shared_->m_Messages.pop_front();
  return bytes;
}

std::optional<std::string> WebSocket::RecvString() {
  std::optional<std::string> bytes = Recv();
  if (!bytes || Velk::Wire::IsValidUtf8(*bytes)) return bytes;
  return Velk::Wire::ToValidUtf8(*bytes);
}

void WebSocket::SendAsync(const std::string& text, std::function<void(bool ok)> completed) {
  std::shared_ptr<DNSCacheWebSocket> socket = Socket();
  if (!socket) {
    // Without a socket the callback runs at once, inside this call.
    if (completed) completed(false);
    return;
  }
  socket->SendAsync(text, std::move(completed));
}

void WebSocket::Close() {
  if (std::shared_ptr<DNSCacheWebSocket> socket = Socket()) socket->CloseAsync();
}

bool WebSocket::isConnected() const {
  std::shared_ptr<DNSCacheWebSocket> socket = Socket();
  if (!socket) return false;
  {
    // Released before the socket is asked for its state, since the event handlers take this same
    // mutex.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->m_Error.empty() || shared_->closed) return false;
  }
  const DNSCacheWebSocket::State state = socket->ReadyState();
  // A closing socket still counts as connected until its close event or an error is recorded.
  return state == DNSCacheWebSocket::State::Open || state == DNSCacheWebSocket::State::Closing;
}

std::string WebSocket::error() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->m_Error;
}
