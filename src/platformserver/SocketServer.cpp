/*
 * Accepts loopback connections on one thread and serves each on a thread of its own. AcceptLoop
 * waits on the listening socket and a wake pipe; received bytes pass through a frame reader to
 * Decide, which picks the reply, and Connection::Write sends it. Pushes arrive on the callers'
 * threads and work on a snapshot of the connection list. mutex_ covers that list, the script, the
 * command log and the tables pointer. Stop ends the accept thread first, then the connections, and
 * Start can be called again afterwards.
 */
#include "platformserver/SocketServer.h"
#include "platformserver/SocketServerConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/Log.h"
#include "platformserver/TableCommands.h"
#include "sdk/socket/SocketFrameReader.h"
#include "sdk/socket/SocketFrameWriter.h"

namespace PlatformServer {

namespace {

using Clock = std::chrono::steady_clock;

void Note(const std::string& line) { Engine::Log::Write(Engine::LogLevel::Information, "PlatformServer", line); }

}  // namespace

SocketServer::SocketServer(AccountStore& accounts, Options options) : accounts_(accounts), options_(options) {
  if (options_.width == 0) throw std::invalid_argument("socket server: prefix width must be at least 1");
}

SocketServer::~SocketServer() { Stop(); }

uint16_t SocketServer::Start(const std::string& address, uint16_t port) {
  // While already listening, the arguments are ignored and the bound port is returned.
  if (listenFd_ >= 0) return port_;
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(port);
  // Only a numeric IPv4 address in 127.x.x.x passes; a host name such as "localhost" fails
  // inet_pton and raises before a socket exists.
  if (inet_pton(AF_INET, address.c_str(), &bound.sin_addr) != 1 || address.rfind("127.", 0) != 0) {
    throw std::runtime_error("socket server: not a loopback address: " + address);
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket server: socket: ") + std::strerror(errno));
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 || ::listen(fd, 64) != 0) {
    // The text is taken before close, which may overwrite errno.
    const std::string error = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("socket server: cannot listen on " + address + ":" + std::to_string(port) + ": " + error);
  }
  socklen_t length = sizeof bound;
  // With port 0 the kernel chooses the port, so the real one is read back into bound.
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    ::close(fd);
    throw std::runtime_error("socket server: pipe failed");
  }
  // Set only after the socket and pipe exist, so a failure above leaves listenFd_ at -1. stopping_
  // must be cleared before the thread starts, or after an earlier Stop the loop would exit at
  // once.
  listenFd_ = fd;
  port_ = ntohs(bound.sin_port);
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  Note("socket server listening on " + address + ":" + std::to_string(port_));
  return port_;
}

void SocketServer::Stop() {
  if (listenFd_ < 0) return;
  // The flag is set before the wake byte, so the woken accept thread sees it. Joining that thread
  // before taking the list ensures no connection is added later.
  stopping_ = true;
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFds_[1], &wake, 1);
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::shared_ptr<Connection>> connections;
  {
    // The list is moved out under the lock and joined without it, because connection threads take
    // mutex_ themselves and could otherwise deadlock with this one.
    std::lock_guard<std::mutex> lock(mutex_);
    connections.swap(connections_);
  }
  // All are shut down before the first join, so their endings overlap instead of adding up.
  for (auto& connection : connections) connection->Shutdown(true);
  for (auto& connection : connections) {
    if (connection->thread.joinable()) connection->thread.join();
  }
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
  listenFd_ = -1;
  wakeFds_[0] = wakeFds_[1] = -1;
}

void SocketServer::SetTables(TableStore* tables) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Not owned: the store must outlive the connections using it. Serve reads the pointer once, when
  // a connection starts.
  tables_ = tables;
}

void SocketServer::SetScript(Script script) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_ = std::move(script);
}

std::vector<std::string> SocketServer::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

// Returns a copy so callers can write without holding mutex_; the shared pointers keep a
// connection alive even if AcceptLoop drops it meanwhile.
std::vector<std::shared_ptr<SocketServer::Connection>> SocketServer::Connections() {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

void SocketServer::Push(const Json& message) {
  // This session only encodes, so it is given no authorisation check.
  const SocketSession encoder(options_.version, nullptr);
  const std::optional<std::string> package =
      Lib::SocketFrameWriter(options_.version, options_.width).Package(encoder.Encode(message));
  if (!package) return;
  for (auto& connection : Connections()) {
    if (connection->authorised && !connection->done) connection->Write(*package);
  }
}

void SocketServer::PushBurst(const std::vector<std::string>& texts) {
  const Lib::SocketFrameWriter writer(options_.version, options_.width);
  std::string burst;
  for (const std::string& text : texts) {
    std::optional<std::string> package = writer.Package(text);
    if (!package) continue;
    if (options_.webSocket && options_.version == Lib::SocketProtocalVersion::ver1) {
      // A ver1 WebSocket message is one message: each goes on its own.
      PushRaw(*package);
    } else {
      burst += *package;
    }
  }
  if (!burst.empty()) PushRaw(burst);
}

void SocketServer::PushRaw(const std::string& bytes, const std::vector<std::size_t>& splitAt) {
  std::vector<std::size_t> cuts = splitAt;
  std::sort(cuts.begin(), cuts.end());
  for (auto& connection : Connections()) {
    if (connection->done) continue;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
      // Skips cuts that would give an empty piece. For 10 bytes and cuts 3, 3, 7, 12 the pieces
      // are 0-3, 3-7 and 7-10: the second 3 is not past from, and 12 is beyond the end.
      if (cut <= from || cut >= bytes.size()) continue;
      connection->Write(std::string_view(bytes).substr(from, cut - from));
      from = cut;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    connection->Write(std::string_view(bytes).substr(from));
  }
}

void SocketServer::CloseAll() {
  for (auto& connection : Connections()) connection->Shutdown();
}

bool SocketServer::Authorise(const std::string& id, const std::string& token) {
  // One lock serialises the connection threads' account lookups; a lookup that throws counts as a
  // refusal.
  std::lock_guard<std::mutex> lock(accountsMutex_);
  try {
    return accounts_.IsAuthorised(id, token);
  } catch (const std::exception&) {
    return false;
  }
}

// Used by raw and WebSocket connections alike. It sends nothing: the caller acts on the Decision,
// and an empty package means no reply.
SocketServer::Decision SocketServer::Decide(SocketSession& session, Connection& connection, const std::string& message,
                                           const Lib::SocketFrameWriter& writer) {
  Decision decision;
  if (message.size() > options_.maxMessageBytes) {
    decision.closeNow = true;
    return decision;
  }
  // Counted before parsing, so bad messages are included but oversized ones are not.
  receivedBytes_ += message.size();
  SocketSession::Outcome outcome = session.Handle(message);
  if (outcome.bad) {
    ++bad_;
    return decision;
  }
  ++requests_;
  // Copied so the answer callback runs without mutex_ and may itself call SetScript or Commands.
  Script script;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(outcome.cmd);
    script = script_;
  }
  // Lets Push, on other threads, include this connection; it is not reset here.
  if (session.Authorised()) connection.authorised = true;
  if (!outcome.reply) return decision;
  Answer answer = Answer::Now;
  if (script.answer && (outcome.cmd != "auth" || script.scriptAuth)) {
    // Only ver2 messages are parsed for the callback; when there is no parsed request, it receives
    // the reply object instead.
    const std::optional<Json> request =
        Velk::Wire::ParseJson(options_.version == Lib::SocketProtocalVersion::ver2 ? message : std::string());
    answer = script.answer(request.value_or(*outcome.reply), outcome.cmd);
  }
  if (answer == Answer::Never) return decision;
  // For the command "login", ret becomes "login_other".
  if (answer == Answer::WrongRet) (*outcome.reply)["ret"] = outcome.cmd + "_other";
  decision.package = writer.Package(session.Encode(*outcome.reply));
  // At least 1, because callers take 0 to mean send now.
  if (answer == Answer::Late) decision.lateMs = std::max(script.lateMs, 1);
  // A late reply does not close the connection, since the close would come before the reply was
  // sent.
  decision.closeAfterReply = script.closeAfterReply && answer != Answer::Late;
  return decision;
}

void SocketServer::AcceptLoop() {
  while (!stopping_) {
    pollfd waits[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    // The one-second timeout also lets finished connections be collected when no client arrives.
    if (::poll(waits, 2, 1000) < 0 && errno != EINTR) break;
    {
      // Finished connections leave the list.
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->done) {
          // Joining under mutex_ cannot deadlock: done is set at the very end of the serving
          // function, after its last use of the lock.
          if ((*it)->thread.joinable()) (*it)->thread.join();
          it = connections_.erase(it);
        } else {
          ++it;
        }
      }
    }
    if (stopping_ || (waits[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++accepted_;
    bool closeNow = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // With maxConnections 64, a client arriving while 64 are open is closed at once, though
      // accepted_ has counted it.
      closeNow = script_.closeAfterAccept || open_.load() >= options_.maxConnections;
    }
    if (closeNow) {
      ::shutdown(fd, SHUT_RDWR);
      ::close(fd);
      continue;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    // Raised here rather than in the new thread, so the next accept already sees it; the serving
    // thread lowers it.
    ++open_;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.push_back(connection);
    connection->thread = std::thread([this, connection] {
      if (options_.webSocket) {
        ServeWebSocket(connection);
      } else {
        Serve(connection);
      }
    });
  }
}

void SocketServer::Serve(std::shared_ptr<Connection> connection) {
  const Clock::time_point started = Clock::now();
  Clock::time_point last = started;
  Lib::SocketFrameReader reader(options_.version, options_.width);
  const Lib::SocketFrameWriter writer(options_.version, options_.width);
  SocketSession session(options_.version,
                        [this](const std::string& id, const std::string& token) { return Authorise(id, token); });
  TableStore* tables = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tables = tables_;
  }
  if (tables != nullptr) {
    session.SetRequestHandler([tables](const std::string& cmd, const std::string& sys, const Json& data,
                                       const std::string& velkId) -> std::optional<Json> {
      if (sys != "table") return std::nullopt;
      return TableCommands::Socket(*tables, cmd, data, velkId);
    });
  }
  struct Delayed {
    Clock::time_point due;
    std::string package;
  };
  std::vector<Delayed> delayed;
  // At least one byte, since a zero-length recv returns 0 and would look like the peer closing.
  std::vector<char> buffer(static_cast<std::size_t>(std::max(options_.readBytes, 1)));
  std::vector<std::string> messages;
  bool closing = false;
  int fd = connection->fd;
  while (!stopping_ && !closing) {
    const Clock::time_point now = Clock::now();
    // Received data restarts the idle limit but not the run limit. With 60 s idle and 600 s run,
    // data at 590 s leaves 60 s and 10 s, so the wait is 10 s.
    const auto idleLeft = std::chrono::milliseconds(options_.idleMs) - (now - last);
    const auto runLeft = std::chrono::milliseconds(options_.runMs) - (now - started);
    if (idleLeft.count() <= 0 || runLeft.count() <= 0) break;
    auto wait = std::min(idleLeft, runLeft);
    for (const Delayed& d : delayed) wait = std::min(wait, std::chrono::duration_cast<decltype(wait)>(d.due - now));
    // The cast drops fractions, so 1 ms is added to avoid waking just before a deadline and
    // spinning: 2.7 ms waits 3, and an overdue reply waits 1.
    const int waitMs = static_cast<int>(
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1);
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, waitMs);
    const Clock::time_point after = Clock::now();
    for (auto it = delayed.begin(); it != delayed.end();) {
      if (it->due <= after) {
        // A failed write is not counted, and the reply is dropped rather than retried.
        if (connection->Write(it->package)) ++replies_;
        it = delayed.erase(it);
      } else {
        ++it;
      }
    }
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    last = after;
    messages.clear();
    const Lib::SocketFrameReader::Status status =
        reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), messages);
    // Messages completed before a frame error are still answered, because status is checked after
    // this loop.
    for (const std::string& message : messages) {
      const Decision decision = Decide(session, *connection, message, writer);
      if (decision.closeNow) {
        closing = true;
        break;
      }
      if (!decision.package) continue;
      if (decision.lateMs > 0) {
        delayed.push_back({after + std::chrono::milliseconds(decision.lateMs), *decision.package});
        continue;
      }
      if (connection->Write(*decision.package)) ++replies_;
      if (decision.closeAfterReply) {
        closing = true;
        break;
      }
    }
    if (status == Lib::SocketFrameReader::Status::FormatError) {
      ++frameErrors_;
      Note("socket server: frame error, connection closed");
      break;
    }
    if (reader.PendingSize() > options_.maxPendingBytes) {
      Note("socket server: pending data over its bound, connection closed");
      break;
    }
  }
  if (closing && !stopping_) {
    // A scripted close ends the writing side first and reads what the client
    // still sends, so that the last reply is not lost to a reset.
    ::shutdown(fd, SHUT_WR);
    // Draining lasts at most about 500 ms and ends early when the client closes or the read fails.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < until) {
      pollfd waiting{fd, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      if (::recv(fd, buffer.data(), buffer.size(), 0) <= 0) break;
    }
  }
  {
    // The lock keeps a push from writing during the close. With fd at -1 later writes return false
    // instead of reaching a descriptor number the system has reused.
    std::lock_guard<std::mutex> lock(connection->writeMutex);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    connection->fd = -1;
  }
  --open_;
  // Set last, because AcceptLoop joins this thread as soon as it sees it.
  connection->done = true;
}

}  // namespace PlatformServer
