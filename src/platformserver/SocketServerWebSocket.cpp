// The WebSocket connections of SocketServer: ws and wss on "/ws", on
// Boost.Beast.
//
// Each connection runs on its own thread, whose I/O context has one strand
// for the stream, its timers and its write queue. The steps: the TLS
// handshake (wss), the HTTP upgrade request (any path but "/ws", or a
// request that is no upgrade, is answered 404 and closed), the WebSocket
// accept, then the read loop. Every received message goes through the
// connection's frame reader (ver1: without its NUL) and the server's Decide,
// as on raw TCP; replies
// and pushes are queued and written one at a time. The connection is
// bounded as a raw one is: the idle and run timers close it, a message
// longer than maxMessageBytes fails the read, pending unframed text over
// maxPendingBytes and a frame error close it. A scripted close after a reply
// is a normal closing handshake once that reply has been written, so the
// client reads the reply before the close.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include <type_traits>

#include "engine/Log.h"
#include "platformserver/SocketServer.h"
#include "platformserver/SocketServerConnection.h"
#include "sdk/socket/SocketFrameReader.h"

namespace PlatformServer {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

void Note(const std::string& line) { Engine::Log::Write(Engine::LogLevel::Information, "PlatformServer", line); }

using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// What a connection needs of its server.
struct Hooks {
  std::function<SocketServer::Decision(SocketSession&, const std::string&)> decide;
  std::function<void()> replied;
  std::function<void()> frameError;
};

template <class Ws>
struct Run : std::enable_shared_from_this<Run<Ws>> {
  struct Out {
    std::string text;
    bool reply = false;
    bool closeAfter = false;
  };

  template <class... A>
  Run(const SocketServer::Options& o, SocketSession s, Hooks h, A&&... args)
      : ws(std::forward<A>(args)...),
        runTimer(ws.get_executor()),
        idleTimer(ws.get_executor()),
        options(o),
        session(std::move(s)),
        hooks(std::move(h)),
        reader(o.version, o.width) {}

  Ws ws;
  asio::steady_timer runTimer;
  asio::steady_timer idleTimer;
  SocketServer::Options options;
  SocketSession session;
  Hooks hooks;
  Lib::SocketFrameReader reader;
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  std::deque<Out> writes;
  bool accepted = false;
  bool closing = false;
  bool ended = false;

  std::chrono::milliseconds IdleWait() const { return std::chrono::milliseconds(std::max(options.idleMs, 1)); }

  void Start() {
    runTimer.expires_after(std::chrono::milliseconds(std::max(options.runMs, 1)));
    runTimer.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (!ec) self->Abort();
    });
    Idle();
    if constexpr (std::is_same_v<Ws, SecureStream>) {
      beast::get_lowest_layer(ws).expires_after(IdleWait());
      ws.next_layer().async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
        if (ec) {
          self->End();
          return;
        }
        self->ReadRequest();
      });
    } else {
      ReadRequest();
    }
  }

  void Idle() {
    idleTimer.expires_after(IdleWait());
    idleTimer.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (!ec) self->Abort();
    });
  }

  void ReadRequest() {
    beast::get_lowest_layer(ws).expires_after(IdleWait());
    http::async_read(ws.next_layer(), buffer, request, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->End();
        return;
      }
      self->OnRequest();
    });
  }

  void OnRequest() {
    if (!websocket::is_upgrade(request) || request.target() != "/ws") {
      auto response = std::make_shared<http::response<http::string_body>>(http::status::not_found, request.version());
      response->set(http::field::connection, "close");
      response->body() = "not found";
      response->prepare_payload();
      http::async_write(ws.next_layer(), *response,
                        [self = this->shared_from_this(), response](beast::error_code, std::size_t) { self->End(); });
      return;
    }
    beast::get_lowest_layer(ws).expires_never();
    websocket::stream_base::timeout timeouts{};
    // The closing handshake too: a peer that never answers a close holds
    // the connection at most this long.
    timeouts.handshake_timeout = std::min<std::chrono::milliseconds>(IdleWait(), std::chrono::milliseconds(2000));
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    ws.read_message_max(options.maxMessageBytes);
    ws.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) {
        self->End();
        return;
      }
      self->accepted = true;
      self->Read();
    });
  }

  void Read() {
    ws.async_read(buffer, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->End();
        return;
      }
      self->OnMessage();
      if (!self->ended) self->Read();
    });
  }

  void OnMessage() {
    Idle();
    const std::string text = beast::buffers_to_string(buffer.data());
    buffer.consume(buffer.size());
    if (closing) return;
    std::vector<std::string> messages;
    const Lib::SocketFrameReader::Status status = reader.FeedWebSocketMessage(text, messages);
    for (std::string& message : messages) {
      // A ver1 sender ends each message with a NUL, as on raw TCP; a
      // WebSocket message is whole already, so the NUL is dropped, as the
      // client drops it.
      if (options.version == Lib::SocketProtocalVersion::ver1) std::erase(message, '\0');
      SocketServer::Decision decision = hooks.decide(session, message);
      if (decision.closeNow) {
        GracefulClose();
        return;
      }
      if (!decision.package) continue;
      if (decision.lateMs > 0) {
        auto timer = std::make_shared<asio::steady_timer>(ws.get_executor(), std::chrono::milliseconds(decision.lateMs));
        timer->async_wait([self = this->shared_from_this(), timer, package = *decision.package](beast::error_code ec) {
          if (!ec && !self->closing) self->Queue({package, true, false});
        });
        continue;
      }
      Queue({*decision.package, true, decision.closeAfterReply});
      if (decision.closeAfterReply) return;
    }
    if (status == Lib::SocketFrameReader::Status::FormatError) {
      hooks.frameError();
      Note("socket server: frame error, connection closed");
      GracefulClose();
      return;
    }
    if (reader.PendingSize() > options.maxPendingBytes) {
      Note("socket server: pending data over its bound, connection closed");
      GracefulClose();
    }
  }

  void Queue(Out out) {
    if (!accepted || closing || ended) return;
    const bool closeAfter = out.closeAfter;
    writes.push_back(std::move(out));
    if (closeAfter) closing = true;  // nothing after it is sent
    if (writes.size() == 1) WriteNext();
  }

  void WriteNext() {
    ws.text(true);
    ws.async_write(asio::buffer(writes.front().text), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (self->writes.empty()) return;
      const Out done = std::move(self->writes.front());
      self->writes.pop_front();
      if (ec) {
        self->End();
        return;
      }
      if (done.reply) self->hooks.replied();
      if (done.closeAfter) {
        self->closing = false;
        self->GracefulClose();
        return;
      }
      if (!self->writes.empty()) self->WriteNext();
    });
  }

  // From another thread, through the strand.
  void Send(std::string text) {
    if (!closing) Queue({std::move(text), false, false});
  }

  void GracefulClose() {
    if (closing || ended) return;
    closing = true;
    if (!accepted) {
      Abort();
      return;
    }
    ws.async_close(websocket::close_code::normal, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) self->Abort();
    });
  }

  void Abort() {
    closing = true;
    End();
  }

  void End() {
    ended = true;
    runTimer.cancel();
    idleTimer.cancel();
    writes.clear();
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws).socket().close(ignored);
  }
};

}  // namespace

void SocketServer::ServeWebSocket(std::shared_ptr<Connection> connection) {
  asio::io_context ioc{1};
  auto strand = asio::make_strand(ioc);
  tcp::socket socket(strand);
  {
    std::lock_guard<std::mutex> lock(connection->writeMutex);
    beast::error_code ec;
    socket.assign(tcp::v4(), connection->fd, ec);
    if (ec) ::close(connection->fd);
    connection->fd = -1;
    if (ec) {
      --open_;
      connection->done = true;
      return;
    }
  }
  Hooks hooks;
  hooks.decide = [this, connection](SocketSession& session, const std::string& message) {
    return Decide(session, *connection, message, Lib::SocketFrameWriter(options_.version, options_.width));
  };
  hooks.replied = [this] { ++replies_; };
  hooks.frameError = [this] { ++frameErrors_; };
  SocketSession session(options_.version,
                        [this](const std::string& id, const std::string& token) { return Authorise(id, token); });

  // The hooks that other threads use, posted to the strand.
  auto install = [&](auto run) {
    std::weak_ptr<typename decltype(run)::element_type> weak = run;
    std::lock_guard<std::mutex> lock(connection->writeMutex);
    connection->webSocketSend = [weak, strand](std::string text) {
      asio::post(strand, [weak, text = std::move(text)]() mutable {
        if (auto r = weak.lock()) r->Send(std::move(text));
      });
    };
    connection->webSocketClose = [weak, strand, &ioc](bool hard) {
      if (hard) {
        ioc.stop();
        return;
      }
      asio::post(strand, [weak] {
        if (auto r = weak.lock()) r->GracefulClose();
      });
    };
    run->Start();
  };

  std::optional<ssl::context> tls;
  try {
    if (!options_.tlsCertificatePem.empty()) {
      tls.emplace(ssl::context::tls_server);
      tls->use_certificate_chain(asio::buffer(options_.tlsCertificatePem));
      tls->use_private_key(asio::buffer(options_.tlsPrivateKeyPem), ssl::context::pem);
      auto run = std::make_shared<Run<SecureStream>>(options_, std::move(session), std::move(hooks), std::move(socket), *tls);
      asio::post(strand, [&install, run] { install(run); });
    } else {
      auto run = std::make_shared<Run<PlainStream>>(options_, std::move(session), std::move(hooks), std::move(socket));
      asio::post(strand, [&install, run] { install(run); });
    }
    // Stop ends the context; a connection that Stop reached before its hooks
    // were installed ends on the next turn.
    while (!stopping_ && !ioc.stopped()) ioc.run_for(std::chrono::milliseconds(100));
  } catch (const std::exception& e) {
    Note(std::string("socket server: WebSocket connection failed: ") + e.what());
  }
  {
    std::lock_guard<std::mutex> lock(connection->writeMutex);
    connection->webSocketSend = nullptr;
    connection->webSocketClose = nullptr;
  }
  --open_;
  connection->done = true;
}

}  // namespace PlatformServer
