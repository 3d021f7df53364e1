/*
 * Replays each strike on a mirror table, spread over display frames, to find the first pot.
 * OnUpdate polls until simulator and striker are held; OnStrike then resets the mirror and sets
 * searching, which lets later updates step it. OnContact, called while the mirror steps, only
 * reports the pot and sets breakOut, and the stepping loop then ends the replay.
 */
#include "rules/GetFirstPotted.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/SceneManager.h"

namespace Orvane::Rules {

using PoolPhysics::PhysicsSimulator;

bool GetFirstPotted::IsAvailable() const { return IsSimulatorAlive() && striker.Get() != nullptr; }

void GetFirstPotted::OnUpdate() {
  // Runs again whenever the simulator or striker has gone, so the component attaches itself to
  // their successors.
  if (!IsAvailable()) ContinueSetUp();
  if (searching) ContinueReplay();
}

void GetFirstPotted::ContinueSetUp() {
  if (!IsSimulatorAlive()) {
    mirror = nullptr;
    hooked = false;
    if (PhysicsSimulator::IsNull()) return;
    PhysicsSimulator* found = PhysicsSimulator::Instance();
    simulator = found;
    mirror = found->GetMirror(std::string(MIRROR_KEY), true);
  }
  if (striker.Get() == nullptr) {
    hooked = false;
    PoolPhysics::CueStriker* found = Engine::SceneManager::FindFirstActive<PoolPhysics::CueStriker>();
    if (found == nullptr) return;
    striker = found;
  }
  if (!hooked) {
    // Removing first keeps a single listener. When only the simulator was replaced, hooked is
    // false again although the same striker still holds the old registration.
    striker->EventAfterStrike().Remove<&GetFirstPotted::OnStrike>(this);
    striker->EventAfterStrike().Add<&GetFirstPotted::OnStrike>(this);
    eventFindPotted.Remove(&GetFirstPotted::LogFound);
    eventFindPotted.Add(&GetFirstPotted::LogFound);
    hooked = true;
  }
}

void GetFirstPotted::OnStrike(IBall*) {
  if (!IsAvailable()) return;
  breakOut = false;
  lastResultBall = nullptr;
  lastResultPocket = nullptr;
  mirror->ResetPool();
  // A strike during a running replay finds the listener still attached; adding it twice would
  // report each contact twice.
  mirror->Engine().WaitForColliding.Remove<&GetFirstPotted::OnContact>(this);
  mirror->Engine().WaitForColliding.Add<&GetFirstPotted::OnContact>(this);
  searching = true;
}

void GetFirstPotted::ContinueReplay() {
  if (!IsSimulatorAlive()) {
    searching = false;
    return;
  }
  // With a factor of 20, a shot of 45 successful steps takes 20, 20 and 5 over three frames, and
  // the next PushOneFrame returns false and ends the replay.
  const int factor = std::max(1, speedUpFactor);
  int steps = 0;
  while (mirror->PushOneFrame()) {
    // Tested before the step count, so a pot found on the frame's last permitted step ends the
    // replay at once.
    if (breakOut) break;
    if (++steps >= factor) return;  // the next display frame goes on
  }
  EndReplay();
}

void GetFirstPotted::EndReplay() {
  if (IsSimulatorAlive()) mirror->Engine().WaitForColliding.Remove<&GetFirstPotted::OnContact>(this);
  searching = false;
}

void GetFirstPotted::OnContact(::IPhysicsObject* main, ::IPhysicsObject* vice, FixedMath::Fix64&,
                               FixedMath::Fix64Vec3&) {
  // The pair can arrive in either order, so the casts are repeated with the roles swapped.
  // Contacts between two balls or with a cushion fail both tries and are ignored.
  IBall* ball = dynamic_cast<IBall*>(main);
  IPocket* pocket = dynamic_cast<IPocket*>(vice);
  if (ball == nullptr || pocket == nullptr) {
    ball = dynamic_cast<IBall*>(vice);
    pocket = dynamic_cast<IPocket*>(main);
  }
  if (ball == nullptr || pocket == nullptr) return;
  // Handlers run before the result is stored: on the first pot of a replay, LastResultBall is
  // still null inside them.
  eventFindPotted.Invoke(ball, pocket);
  lastResultBall = ball;
  lastResultPocket = pocket;
  breakOut = true;
}

void GetFirstPotted::LogFound(IBall* ball, IPocket* pocket) {
  Engine::Log::Info("[FindPot] ball#" + std::to_string(ball->BallID()) + ", Orvane.PoolPhysics.Pocket#" +
                    std::to_string(pocket->ColliIndex()));
}

void GetFirstPotted::OnDestroy() {
  // Must come before mirror is cleared, since EndReplay needs it to detach the contact listener.
  EndReplay();
  if (PoolPhysics::CueStriker* s = striker.Get()) s->EventAfterStrike().Remove<&GetFirstPotted::OnStrike>(this);
  mirror = nullptr;
}

}  // namespace Orvane::Rules
