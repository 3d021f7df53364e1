/*
 * Runs the 8-ball shot search as a resumable routine over state held in the brain. The first
 * resumption calls Setup, which loads the mirror table and the ball sets, and each step then works
 * on what the earlier ones left: positions, candidates, two path checks, scores and the final
 * order. The checks and the score only turn passing candidates into failed ones or rate them; none
 * removes a candidate from the list. All routines of one brain share these members, so a search
 * number tells a current routine from a stale one.
 */
#include "rules/ai/PoolAI8Ball.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/IBall.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/Pocket.h"
#include "rules/PoolRules8Ball.h"
#include "rules/ai/AiText.h"
#include "rules/ai/PoolAIPocketTarget.h"
#include "simulator/GhostBall.h"

namespace Orvane::AI {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using PoolPhysics::PhysicsConstants;
using Rules::Pool8BallGameStates;
using Rules::Pool8BallPlayerPhase;
using Rules::PoolRules8Ball;

namespace {

// The factor by which the casts reach past the point they aim at (made from
// single precision, as every constant of the rules).
const Fix64 kCastFactor = Fix64(1.2f);

// The class name of a body touched by a cast, for the log.
std::string ClassName(const IPhysicsObject* object) {
  // Keeps what follows the last '.' or '+', so "A.B+C" gives "C"; a name with neither is kept
  // whole.
  auto shortName = [](std::string_view full) {
    const std::size_t cut = full.find_last_of(".+");
    return std::string(cut == std::string_view::npos ? full : full.substr(cut + 1));
  };
  // The kind accessor first: only a body of the kind pays for the cast.
  const bool ball = object != nullptr && object->AsBall() != nullptr;
  if (ball && dynamic_cast<const PoolPhysics::GhostBall*>(object) != nullptr) {
    return shortName(PoolPhysics::GhostBall::FULL_TYPE_NAME);
  }
  if (ball && dynamic_cast<const PoolPhysics::Ball*>(object) != nullptr) {
    return shortName(PoolPhysics::Ball::FULL_TYPE_NAME);
  }
  if (object != nullptr && object->AsPocket() != nullptr &&
      dynamic_cast<const PoolPhysics::Pocket*>(object) != nullptr) {
    return shortName(PoolPhysics::Pocket::FULL_TYPE_NAME);
  }
  if (object != nullptr && object->AsCushion() != nullptr &&
      dynamic_cast<const PoolPhysics::Cushion*>(object) != nullptr) {
    return shortName(PoolPhysics::Cushion::FULL_TYPE_NAME);
  }
  return "IPhysicsObject";
}

}  // namespace

// The value of the token means nothing. Only its lifetime counts: it dies with the brain, and the
// weak references held by routines then expire.
PoolAI8Ball::PoolAI8Ball() : life(std::make_shared<int>(0)) {}

PoolAI8Ball::~PoolAI8Ball() = default;

bool PoolAI8Ball::Initialize(PoolPhysics::PhysicsSimulator* physSim) {
  if (physSim == nullptr) return false;
  // The first mirror is kept, so a later call with another simulator does not replace it.
  if (mirror == nullptr) mirror = physSim->GetMirror(std::string(MIRROR_KEY), true);
  return true;
}

bool PoolAI8Ball::Contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// ---- the routines ------------------------------------------------------------------------

AiThink PoolAI8Ball::GetThink(const Rules::IPoolGameStates* gameState) {
  // The cast gives null for a null pointer as well as for another snapshot type, so one test
  // covers both.
  const auto* table = dynamic_cast<const Pool8BallGameStates*>(gameState);
  if (table == nullptr) throw ArgumentException(std::string(BAD_STATE_MESSAGE), "gameState");
  return GetThink(*table);
}

AiThink PoolAI8Ball::GetThink(const Pool8BallGameStates& currentTable) {
  return MakeThink(Request{currentTable, std::nullopt});
}

AiThink PoolAI8Ball::GetAutoAimTarget(const Pool8BallGameStates& currentTable, int32_t targetBallID) {
  return MakeThink(Request{currentTable, targetBallID});
}

AiThink PoolAI8Ball::MakeThink(Request request) {
  std::weak_ptr<int> alive = life;
  bool started = false;
  uint64_t number = 0;
  // Nothing runs until the first resumption, so creating a routine leaves a running search
  // undisturbed. The flag and the number live in the closure and belong to this routine alone.
  return AiThink([this, alive, request = std::move(request), started, number]() mutable -> bool {
    // This must come before any use of a member, because the captured brain may already be
    // destroyed.
    if (alive.expired()) return false;
    if (!started) {
      started = true;
      Setup(request);
      // Read after Setup, which raises the counter; a number taken earlier would make the routine
      // look stale at its second resumption.
      number = searchNumber;
      RunStep();
      return true;
    }
    // A newer search has taken the brain over: this one ends without result.
    if (!thinking || number != searchNumber) return false;
    // The first resumption has already run step 0, so the next five run steps 1 to 5 and the
    // seventh falls through to completion.
    if (nextStep < STEP_COUNT) {
      RunStep();
      return true;
    }
    // Cleared before the event, so listeners see a finished search and a new one they start is not
    // marked as stopped afterwards.
    thinking = false;
    eventOnComplete.Invoke(this);
    return false;
  });
}

void PoolAI8Ball::Setup(const Request& request) {
  // Stays false until the setup is done: if loading the table throws, no search is marked as
  // running and an older routine ends when resumed.
  thinking = false;
  strikeUnits.clear();
  ballPositions.clear();
  pocketTargets.clear();
  if (mirror != nullptr) {
    mirror->ResetPool();
    if (const auto& positions = request.table.BallPositions()) {
      mirror->SetBallsByPositions(*positions);
    } else {
      mirror->SetBallsByPositions(Rules::BallPositionMap{});
    }
  } else {
    Engine::Log::Warning("[AI] the shot search has no mirror table: it finds no shot.");
  }
  FillBallSets(request.table);
  // Narrowed after FillBallSets has copied the set to pottable. With target 5 and solids selected,
  // balls 1 to 7 still get candidates, but only those of ball 5 can pass ContactCheck. A target
  // outside pottable gets no candidate at all.
  if (request.target) aimAbles.assign(1, *request.target);
  thinking = true;
  nextStep = 0;
  // Raised before the reset event, so the older routines are already stale when listeners run.
  ++searchNumber;
  eventOnReset.Invoke(this);
}

void PoolAI8Ball::FillBallSets(const Pool8BallGameStates& table) {
  aimAbles.clear();
  pottable.clear();
  unpottable.clear();
  Pool8BallPlayerPhase phase = Pool8BallPlayerPhase::Undefined;
  const std::optional<int32_t> turn = table.CurrentPlayerTurn();
  const auto& phases = table.PlayerPhases();
  // The turn is used as an index, so only 0 and 1 are accepted. With no turn, no phases or another
  // value the phase stays Undefined, the sets stay empty and the search ends without candidates.
  if (turn && phases && (*turn == 0 || *turn == 1)) phase = (*phases)[static_cast<std::size_t>(*turn)];
  using BallType = PoolRules8Ball::BallType;
  switch (phase) {
    case Pool8BallPlayerPhase::Break:
    case Pool8BallPlayerPhase::UnSelected:
      aimAbles = PoolRules8Ball::ToIds(BallType::NotBlackObj);
      unpottable = {0, 8};
      break;
    case Pool8BallPlayerPhase::SelectSolid:
      aimAbles = PoolRules8Ball::ToIds(BallType::Solid);
      unpottable = {0, 8};
      break;
    case Pool8BallPlayerPhase::SelectStripe:
      aimAbles = PoolRules8Ball::ToIds(BallType::Stripe);
      unpottable = {0, 8};
      break;
    case Pool8BallPlayerPhase::MatchPoint:
      aimAbles = {8};
      unpottable = {0};
      break;
    case Pool8BallPlayerPhase::Undefined:
      break;
  }
  pottable = aimAbles;
}

void PoolAI8Ball::RunStep() {
  eventBeforeUpdate.Invoke(this);
  // The counter moves on before the step runs, so step 5 leaves it at STEP_COUNT, which is what
  // ends the stepping.
  switch (nextStep++) {
    case 0: StaticData(); break;
    case 1: MakeCandidates(); break;
    case 2: PocketCheck(); break;
    case 3: ContactCheck(); break;
    case 4: Score(); break;
    case 5: Select(); break;
    default: break;
  }
  eventAfterUpdate.Invoke(this);
}

// ---- the six steps ---------------------------------------------------------------------------

void PoolAI8Ball::StaticData() {
  ballPositions.clear();
  pocketTargets.clear();
  // Without a mirror both maps stay empty, so the later steps have no candidates to work on.
  if (mirror == nullptr) return;
  for (const PoolPhysics::GhostBall* ghost : mirror->BallsInPool()) {
    ballPositions.emplace(ghost->BallID(), ghost->Position());
  }
  for (const PoolPhysics::Pocket* pocket : mirror->PocketList()) {
    Fix64Vec3 point = pocket->Position();
    PoolAIPocketTarget* custom = nullptr;
    if (PoolAIPocketTarget::TryGetTarget(pocket, custom)) point = custom->AimTarget().target;
    // Dropping the height keeps a pocket's own y from tilting the casts and the scored angle.
    pocketTargets.emplace(pocket->ColliIndex(), Fix64Vec3(point.x, Fix64::Zero, point.z));
  }
}

void PoolAI8Ball::MakeCandidates() {
  const auto cue = ballPositions.find(0);
  if (cue == ballPositions.end()) {
    if (!pottable.empty()) Engine::Log::Warning("[AI] the table has no cue ball: no candidate is made.");
    return;
  }
  // Seven balls and six pockets give 42 candidates. The maps iterate by ascending key, and the
  // stable sort in Select relies on this order for ties.
  for (const auto& [id, position] : ballPositions) {
    if (!Contains(pottable, id) || Contains(unpottable, id)) continue;
    for (const auto& [index, point] : pocketTargets) {
      StrikeUnit unit;
      unit.targetBall = id;
      unit.targetPocket = index;
      unit.cueBallPos = cue->second;
      strikeUnits.push_back(unit);
    }
  }
}

// Does not test the mirror, so callers must have ruled out null.
void PoolAI8Ball::PlaceBalls() { mirror->SetBallsByPositions(ballPositions); }

void PoolAI8Ball::PocketCheck() {
  if (mirror == nullptr) return;
  for (StrikeUnit& unit : strikeUnits) {
    PlaceBalls();
    const Fix64Vec3 b = ballPositions.at(unit.targetBall);
    const Fix64Vec3 p = pocketTargets.at(unit.targetPocket);
    // The margin lets the cast reach what lies at the aimed point instead of stopping just short:
    // a way of 10 is cast over 12.
    const Fix64Vec3 d = (p - b) * kCastFactor;
    PoolPhysics::BallHitResult hit;
    const bool touched = mirror->TryToGetHitObject(unit.targetBall, b, d, Fix64::One, hit, nullptr);
    const IPhysicsObject* first = touched ? hit.target : nullptr;
    if (logChecks) {
      std::string line = "[AI] clear pocket check: B" + std::to_string(unit.targetBall) + "-P" +
                         std::to_string(unit.targetPocket) + "\nDirect = " + AiText::Vector(d, 2) + "\nHitResult = ";
      line += first != nullptr ? ClassName(first) + "#" + std::to_string(first->ColliIndex()) : std::string("NULL");
      Engine::Log::Write(Engine::LogLevel::Debug, "AI", line);
    }
    if (PoolPhysics::ItemAs<PoolPhysics::IPocket>(first) != nullptr) {
      unit.shotType = ShotType::Success | ShotType::Direct;
      // Normalising removes the cast factor, so the offset is exactly one diameter. With the ball
      // at the origin and the pocket along +z, the contact point lies on the -z side. A failed
      // candidate gets no contact point here, and ContactCheck skips it.
      unit.directShotHitPos = b - d.Normalize() * PhysicsConstants::DEFAULT_2_RADIUS;
    } else {
      unit.shotType = ShotType::Failure | ShotType::Direct;
    }
  }
}

void PoolAI8Ball::ContactCheck() {
  if (mirror == nullptr) return;
  for (StrikeUnit& unit : strikeUnits) {
    if (!unit.IsSuccess()) continue;
    // Starts as false, so a ball that may not be aimed at, a cast that touches nothing and a wrong
    // first object all fail the candidate.
    bool pass = false;
    if (Contains(aimAbles, unit.targetBall)) {
      PlaceBalls();
      const Fix64Vec3 direction = (unit.directShotHitPos - unit.cueBallPos) * kCastFactor;
      PoolPhysics::BallHitResult hit;
      if (mirror->TryToGetHitObject(0, unit.cueBallPos, direction, Fix64::One, hit, nullptr)) {
        const auto* ball = PoolPhysics::ItemAs<PoolPhysics::IBall>(hit.target);
        pass = ball != nullptr && ball->BallID() == unit.targetBall;
      }
    }
    // Swaps Success for Failure and leaves the Direct flag as it was.
    if (!pass) unit.shotType = (unit.shotType | ShotType::Failure) & ~ShotType::Success;
  }
}

void PoolAI8Ball::Score() {
  const bool anySuccess =
      std::any_of(strikeUnits.begin(), strikeUnits.end(), [](const StrikeUnit& u) { return u.IsSuccess(); });
  for (StrikeUnit& unit : strikeUnits) {
    unit.Score = 0;
    if (!anySuccess || !unit.IsSuccess()) continue;
    const Fix64Vec3 cueWay = unit.directShotHitPos - unit.cueBallPos;
    const Fix64Vec3 ballWay = pocketTargets.at(unit.targetPocket) - ballPositions.at(unit.targetBall);
    const Fix64 lengths = cueWay.GetMagnitude() * ballWay.GetMagnitude();
    // Guards the division when either way has no length; such a candidate keeps its flags and a
    // score of 0.
    if (lengths == Fix64::Zero) continue;
    const Fix64 cosine = cueWay.Dot(ballWay) / lengths;
    // A cosine of 0.75 scores 75. One of -0.25 gives -25, which fails the candidate below.
    const int32_t score = static_cast<int32_t>(static_cast<int64_t>(Fix64(100) * cosine));
    // A cut beyond 90 degrees cannot pot along the planned line.
    if (score < 0) {
      unit.shotType = (unit.shotType | ShotType::Failure) & ~ShotType::Success;
      continue;
    }
    unit.Score = score;
  }
}

void PoolAI8Ball::Select() {
  // Passing scores 80 and 95 and a failed candidate end as 95, 80, failed. The flag is compared
  // first because a passing candidate can also score 0.
  std::stable_sort(strikeUnits.begin(), strikeUnits.end(), [](const StrikeUnit& a, const StrikeUnit& b) {
    if (a.IsSuccess() != b.IsSuccess()) return a.IsSuccess();
    return a.Score > b.Score;
  });
}

// ---- when nothing passes ---------------------------------------------------------------------

bool PoolAI8Ball::TryGetNearestLegalHit(StrikeUnit& unit) const {
  // Works on the positions and aimAbles left by the last search, so after an auto-aim only that
  // search's target is considered.
  const auto cue = ballPositions.find(0);
  if (cue == ballPositions.end()) return false;
  // Points into the map, which does not change here. The pair type matches the map's entries
  // exactly, so the address is that of the entry and not of a temporary copy.
  const std::pair<const int32_t, Fix64Vec3>* nearest = nullptr;
  Fix64 best = Fix64::MaxValue;
  for (const auto& entry : ballPositions) {
    if (entry.first == 0 || !Contains(aimAbles, entry.first)) continue;
    const Fix64Vec3 way = entry.second - cue->second;
    // A ball on the cue ball's own spot gives no direction to strike in.
    if (way.Normalize() == Fix64Vec3::Zeros) continue;
    const Fix64 distance = way.GetMagnitudeSquare();
    // The strict comparison over ascending ids lets the earlier ball keep its lead on a tie.
    if (distance < best) {
      best = distance;
      nearest = &entry;
    }
  }
  if (nearest == nullptr) return false;
  // Built apart and assigned at the end, so fields not set here take their defaults instead of
  // keeping the caller's old values. It is marked Failure because it plans no pot, and its hit
  // position is the ball's centre, not a contact point one diameter away.
  StrikeUnit made;
  made.Score = 0;
  made.shotType = ShotType::Failure | ShotType::Direct;
  made.targetBall = nearest->first;
  made.cueBallPos = cue->second;
  made.directShotHitPos = nearest->second;
  unit = made;
  return true;
}

}  // namespace Orvane::AI
