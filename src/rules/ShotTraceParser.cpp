/*
 * Turns each reported pair of bodies into one of three handler calls, which build up the shot's
 * record. PushParse finds the kinds by cast and puts the ball first for the handlers. The handlers
 * share state: cushion contacts count only once a cue-ball hit is stored, so contacts must arrive
 * in the order they happen. ResetRecord has to run between shots, because the handlers only add to
 * the record.
 */
#include "rules/ShotTraceParser.h"

#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"

namespace Orvane::Rules {

void ShotTraceParser::ResetRecord() {
  ballsInPool.clear();
  pottedBalls.clear();
  ballCushionColliCount = 0;
  cueFirstHit = -1;
  firstPotObj = -1;
  isBreakTurn = false;
}

void ShotTraceParser::OnBallBallColliding(int32_t ball1, int32_t ball2) {
  // Contacts (3, 5), (0, 3), (0, 5) leave 3: the first lacks the cue ball, the last comes too
  // late.
  if (cueFirstHit != -1) return;
  if (ball1 == cueId) {
    cueFirstHit = ball2;
  } else if (ball2 == cueId) {
    cueFirstHit = ball1;
  }
}

void ShotTraceParser::OnBallCushionColliding(int32_t, int32_t) {
  if (cueFirstHit != -1) ++ballCushionColliCount;
}

void ShotTraceParser::OnPot(int32_t ball, int32_t) {
  pottedBalls.push_back(ball);
  // Potting 0, 5, 3 stores all three but makes 5 the first object ball.
  if (firstPotObj == -1 && ball > 0) firstPotObj = ball;
}

void ShotTraceParser::PushParse(IPhysicsObject* main, IPhysicsObject* vice) {
  if (main == nullptr || vice == nullptr) return;
  auto* ball1 = dynamic_cast<PoolPhysics::IBall*>(main);
  auto* ball2 = dynamic_cast<PoolPhysics::IBall*>(vice);
  if (ball1 != nullptr && ball2 != nullptr) {
    OnBallBallColliding(main->ColliIndex(), vice->ColliIndex());
    return;
  }
  IPhysicsObject* ball = ball1 != nullptr ? main : (ball2 != nullptr ? vice : nullptr);
  if (ball == nullptr) return;
  IPhysicsObject* other = ball == main ? vice : main;
  if (dynamic_cast<PoolPhysics::ICushion*>(other) != nullptr) {
    OnBallCushionColliding(ball->ColliIndex(), other->ColliIndex());
  } else if (dynamic_cast<PoolPhysics::IPocket*>(other) != nullptr) {
    OnPot(ball->ColliIndex(), other->ColliIndex());
  }
}

}  // namespace Orvane::Rules
