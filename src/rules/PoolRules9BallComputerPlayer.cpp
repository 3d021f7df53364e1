// The computer player of 9-ball: the one place where the 9-ball rules name
// its class. GetNewPlayer makes it for a setting of type AI (and sets its ID
// from the setting).

#include "rules/PoolPlayer9BallAI.h"
#include "rules/PoolRules9Ball.h"

namespace Orvane::Rules {

PoolPlayer9Ball* PoolRules9Ball::NewComputerPlayer(::Engine::Transform* parent) {
  return PoolPlayer::GetNewPlayer<PoolPlayer9BallAI>(parent);
}

}  // namespace Orvane::Rules
