// platformserver: runs the local platform servers on one data folder until
// SIGINT or SIGTERM.
//
//   platformserver --data DIR [--socket-port PORT] [--http-port PORT] [--partner-port PORT]
//
// --socket-port starts the socket server (raw TCP, framing version 2 with
// the client's 4-digit prefix) on PORT (0: a free one).
//
// --http-port runs the HTTP server on that port (0: any free port).
// --partner-port runs the fake partner OAuth provider on that port (0: any
// free port), for the consumer of FakeOAuthProvider's default options.
// Every server binds 127.0.0.1 only. Standard output gets one line per
// server with the port it bound (a port of 0 on the command line takes a
// free one), then "platformserver: ready"; on SIGINT or SIGTERM the servers
// stop and the program ends with status 0. A bad command line ends it with
// status 2, a server or store that cannot start with status 1.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platformserver/FakeOAuthProvider.h"
#include "platformserver/HttpServer.h"
#include "platformserver/ServerHost.h"
#include "platformserver/SocketServer.h"
#include "platformserver/TableCommands.h"

namespace {

int Usage(const char* problem) {
  std::fprintf(stderr, "platformserver: %s\nusage: platformserver --data DIR [--socket-port PORT] [--http-port PORT] [--partner-port PORT]\n", problem);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path data;
  int socketPort = -1;
  long httpPort = -1;
  // The fake partner OAuth provider
  long partnerPort = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (arg == "--socket-port" && i + 1 < argc) {
      const std::string value = argv[++i];
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || port < 0 || port > 65535) return Usage(("bad port " + value).c_str());
      socketPort = static_cast<int>(port);
    } else if (arg == "--http-port" && i + 1 < argc) {
      char* end = nullptr;
      const char* value = argv[++i];
      httpPort = std::strtol(value, &end, 10);
      if (*value == '\0' || *end != '\0' || httpPort < 0 || httpPort > 65535) return Usage("--http-port needs a port number");
    } else if (arg == "--partner-port" && i + 1 < argc) {
      // The fake partner OAuth provider
      char* end = nullptr;
      const char* value = argv[++i];
      partnerPort = std::strtol(value, &end, 10);
      if (*value == '\0' || *end != '\0' || partnerPort < 0 || partnerPort > 65535) {
        return Usage("--partner-port needs a port number");
      }
    } else if (arg == "-h" || arg == "--help") {
      std::printf("usage: platformserver --data DIR [--socket-port PORT] [--http-port PORT] [--partner-port PORT]\n");
      return 0;
    } else {
      return Usage(("unknown or incomplete argument " + std::string(arg)).c_str());
    }
  }
  if (data.empty()) return Usage("--data DIR is required");

  // The stop signals are taken by sigwait below: blocked before any server
  // starts a thread, so that every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    PlatformServer::ServerHost host(data);
    if (socketPort >= 0) {
      auto socket =
          std::make_unique<PlatformServer::SocketServer>(host.Accounts(), PlatformServer::SocketServer::Options{});
      socket->SetTables(&host.Tables());
      host.Add(std::move(socket), static_cast<uint16_t>(socketPort));
    }
    if (httpPort >= 0) {
      auto http = std::make_unique<PlatformServer::HttpServer>(host.Accounts());
      PlatformServer::TableCommands::Install(*http, host.Tables());
      host.PushDevices().Install(*http);
      host.Add(std::move(http), static_cast<uint16_t>(httpPort));
    }
    // The fake partner OAuth provider
    if (partnerPort >= 0) {
      host.Add(std::make_unique<PlatformServer::FakeOAuthProvider>(), static_cast<uint16_t>(partnerPort));
    }
    std::printf("platformserver: data folder %s, %zu accounts\n", data.c_str(), host.Accounts().Accounts().size());
    for (const auto& started : host.Start()) {
      // The HTTP server's table commands hand out the socket server's address.
      if (started.name == "socket") {
        host.Tables().SetAddresses({std::string(PlatformServer::ServerHost::kAddress) + ":" +
                                        std::to_string(started.port),
                                    {},
                                    {}});
      }
      std::printf("platformserver: %s listening on %s:%u\n", started.name.c_str(),
                  std::string(PlatformServer::ServerHost::kAddress).c_str(), static_cast<unsigned>(started.port));
    }
    std::printf("platformserver: ready\n");
    std::fflush(stdout);

    int signal = 0;
    while (sigwait(&stopSignals, &signal) != 0) {
    }
    std::printf("platformserver: stopping on %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    host.Stop();
    std::printf("platformserver: stopped\n");
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "platformserver: %s\n", e.what());
    return 1;
  }
  return 0;
}
