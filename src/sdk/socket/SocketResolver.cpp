/*
 * Resolves a host on a detached thread while the caller waits for a limited time. The two threads
 * meet in a shared LookUp record: the look-up thread fills it in and signals, and the caller reads
 * the first address or rethrows the error. The look-up function itself is global state behind a
 * mutex.
 */
#include "sdk/socket/SocketResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace Lib {

namespace {

std::mutex& FunctionMutex() {
  static std::mutex mutex;
  return mutex;
}

// Callers hold FunctionMutex while they use the returned reference.
SocketResolver::Function& CurrentFunction() {
  static SocketResolver::Function function;
  return function;
}

// One look-up's outcome, shared by the waiting thread and the look-up thread.
struct LookUp {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::vector<SocketEndpoint> endpoints;
  std::exception_ptr error;
};

}  // namespace

void SocketResolver::Install(Function function) {
  std::lock_guard<std::mutex> lock(FunctionMutex());
  CurrentFunction() = std::move(function);
}

std::vector<SocketEndpoint> SocketResolver::SystemLookUp(const std::string& host, uint16_t port) {
  addrinfo hints{};
  // Asks for both IPv4 and IPv6 addresses.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  // No service name is passed, so the port of each endpoint comes from the argument and not from
  // the answer.
  const int status = getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (status != 0) throw std::runtime_error(std::string("getaddrinfo: ") + gai_strerror(status));
  std::vector<SocketEndpoint> endpoints;
  for (addrinfo* info = list; info != nullptr; info = info->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    if (info->ai_family == AF_INET) {
      const auto* address = reinterpret_cast<const sockaddr_in*>(info->ai_addr);
      inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
      endpoints.push_back({text, port, false});
    } else if (info->ai_family == AF_INET6) {
      const auto* address = reinterpret_cast<const sockaddr_in6*>(info->ai_addr);
      inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text);
      endpoints.push_back({text, port, true});
    }
  }
  freeaddrinfo(list);
  return endpoints;
}

SocketEndpoint SocketResolver::Resolve(const std::string& host, uint16_t port, int32_t waitMs) {
  Function function;
  {
    std::lock_guard<std::mutex> lock(FunctionMutex());
    // Runs on a copy, so the lock is not held during a slow look-up and a later Install does not
    // affect this one.
    function = CurrentFunction();
  }
  if (!function) function = &SocketResolver::SystemLookUp;
  // Shared ownership keeps the record alive for a look-up thread that finishes after the caller
  // has timed out.
  auto lookUp = std::make_shared<LookUp>();
  // Counted before the thread starts, so its decrement cannot come first.
  ++running_;
  try {
    std::thread([lookUp, function = std::move(function), host, port] {
      std::vector<SocketEndpoint> endpoints;
      std::exception_ptr error;
      try {
        endpoints = function(host, port);
      } catch (...) {
        // An exception leaving a thread's function would end the process, so it is handed to the
        // waiting caller instead.
        error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(lookUp->mutex);
        lookUp->endpoints = std::move(endpoints);
        lookUp->error = error;
        lookUp->finished = true;
      }
      lookUp->done.notify_all();
      --running_;
    }).detach();
  } catch (...) {
    // The thread could not be started, so nothing else will undo the count.
    --running_;
    throw;
  }
  std::unique_lock<std::mutex> lock(lookUp->mutex);
  // The predicate covers an answer that came before the wait began as well as spurious wake-ups. A
  // zero or negative waitMs just checks once.
  if (!lookUp->done.wait_for(lock, std::chrono::milliseconds(waitMs > 0 ? waitMs : 0),
                             [&] { return lookUp->finished; })) {
    throw SocketTimeoutError("GetHostAddresses timeout(" + std::to_string(waitMs) + ")");
  }
  if (lookUp->error) std::rethrow_exception(lookUp->error);
  if (lookUp->endpoints.empty()) throw std::runtime_error("no address for " + host);
  SocketEndpoint endpoint = lookUp->endpoints.front();
  // The requested port replaces whatever port the look-up function put in.
  endpoint.port = port;
  return endpoint;
}

}  // namespace Lib
