#pragma once
// WatchedExchange: one HTTP step of a platform request routine, watched by
// the time-out monitor.
//
// A routine makes the Exchange (the HTTP exchange, its kind, serial number,
// time-out, callback, request data and the caller's extra local data), calls
// StartWatched, waits for Finished, and goes on only when EndWatched says so:
// with a positive time-out the monitor holds a record of the step, and when
// the monitor took it off first it has already given the callback its
// Timeout, which is the step's one result. The routine takes only its own
// record off (by the id StartWatched kept). Watched::Completion
// (WatchedCompletion.h) is the three as one wait. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "sdk/VelkClient.h"

namespace Velk::Watched {

using Json = VelkClient::Json;
using ResultStatus = VelkClient::ResultStatus;
using VelkCallback = VelkClient::VelkCallback;

// One request step in flight: what its routine needs until its one callback.
struct Exchange {
  std::shared_ptr<VelkConnModule> conn;
  std::string velkType;
  std::string sn;
  float timeout = -1.0f;
  VelkCallback callback;
  std::optional<Json> velkData;
  std::optional<Json> extraLocalData;
};

// The callback, when there is one, with the step's own arguments.
void Call(const Exchange& x, ResultStatus status, const std::optional<Json>& data);

struct Watch {
  uint64_t id = 0;
};

// Adds the monitor's record (for a positive time-out) and starts the exchange.
Watch StartWatched(const Exchange& x);
// False when the monitor already gave the Timeout: the routine then ends.
bool EndWatched(const Exchange& x, const Watch& watch);

// The wait for the exchange's end. Made outside the co_await expression:
// g++ 12 destroys a temporary with non-trivial captures in a co_await
// expression twice.
Engine::WaitUntil Finished(const Exchange& x);

// The command timing of ConnectionQuality, when it exists.
void StartRecording();
void EndRecording();

// The decoded reply, or nothing after the one error line (the exception's
// message names the reply's length, never its text).
std::optional<Json> DecodeOrLog(std::string_view reply);

}  // namespace Velk::Watched
