/*
 * Makes offline set-up records and rules snapshots as fresh objects, leaving the stored table
 * record untouched. Both games' snapshots go through one template, Build, which is given the
 * state, setting and phase types; the public method only picks them by rules type. Optional inputs
 * arrive as pointers, and a null one leaves that part of the new state as constructed.
 */
#include "network/DataManager.h"

#include <array>
#include <limits>
#include <utility>

#include "engine/Random.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool9BallGameStates.h"

namespace Orvane::Network {

namespace {

using Engine::Json;

// The phase stored under `id`: an integer within 32 bits, else 0.
int32_t PhaseOf(const Json& playerPhase, const std::string& id) {
  if (!playerPhase.is_object()) return 0;
  const auto it = playerPhase.find(id);
  if (it == playerPhase.end() || !it->is_number_integer()) return 0;
  const int64_t value = it->get<int64_t>();
  // The range is checked at 64 bits before narrowing: 4294967297 would otherwise come out as 1,
  // where this gives 0.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(value);
}

// Fills the parts both games share; Setting and Phase are the game's own.
template <class States, class Setting, class Phase>
std::unique_ptr<Rules::IPoolGameStates> Build(int32_t startPlayer, const std::string& playerID,
                                              const std::string& opponentID, bool haveAI, int32_t randomSeed,
                                              const std::map<int32_t, FixedMath::Fix64Vec3>* ballPositions,
                                              int32_t playTurn, const Json* playerPhase) {
  auto states = std::make_unique<States>();
  // The slot order set here, local player then opponent, must match the phase array below, since
  // the two are tied by index only.
  states->SetPlayerSetting(std::array<Setting, 2>{
      Setting(Rules::PlayerType::Default, playerID),
      Setting(haveAI ? Rules::PlayerType::AI : Rules::PlayerType::Default, opponentID),
  });
  states->SetCurrentPlayerTurn(startPlayer);
  if (playerPhase != nullptr) {
    states->SetPlayerPhases(std::array<Phase, 2>{static_cast<Phase>(PhaseOf(*playerPhase, playerID)),
                                                 static_cast<Phase>(PhaseOf(*playerPhase, opponentID))});
  }
  if (ballPositions != nullptr) {
    Rules::BallPositionMap positions;
    // The map iterates by ascending key, so balls stored as 9, 1, 3 are added as 1, 3, 9.
    for (const auto& [id, position] : *ballPositions) positions.Add(id, position);
    states->SetBallPositions(std::move(positions));
  }
  // -1 stands for no seed and so can't be used as one; 0 is an ordinary seed and is set.
  if (randomSeed != -1) states->SetRandomSeed(randomSeed);
  states->SetPlayTurn(playTurn);
  return states;
}

}  // namespace

DataManager::TableData DataManager::GetExamData(GameType gameType) const {
  TableData data;
  data.table_style = std::string(EXAM_TABLE_STYLE);
  TableData::PlayerInfo player;
  player.velk_id = std::string(EXAM_PLAYER_ID);
  data.player_info = std::move(player);
  switch (gameType) {
    case GameType::Local:
      // Read from the record, because the local player was moved into it and its id can no longer
      // be relied on.
      data.start_id = data.player_info->velk_id;
      break;
    case GameType::AI: {
      TableData::OpponentInfo opponent;
      opponent.velk_id = std::string(EXAM_AI_ID);
      opponent.ai = TableData::AIData();
      data.opponent_info = std::move(opponent);
      // The equal chance rests on Range leaving out its upper bound: 0 starts the player, 1 the
      // opponent.
      data.start_id = Engine::Random::Range(0, 2) == 0 ? data.player_info->velk_id : data.opponent_info->velk_id;
      break;
    }
    case GameType::None:
    case GameType::VS:
      break;
  }
  return data;
}

std::unique_ptr<Rules::IPoolGameStates> DataManager::GetPoolBallGameStates(
    int32_t rulesType, int32_t startPlayer, const std::string& playerID, const std::string& opponentID, bool haveAI,
    int32_t randomSeed, const std::map<int32_t, FixedMath::Fix64Vec3>* ballPositions, int32_t playTurn,
    const Json* playerPhase) const {
  // No value is refused: 1, 7 and -1 all fall through to the 9-ball build.
  if (rulesType == 0) {
    return Build<Rules::Pool8BallGameStates, Rules::Pool8BallPlayerSetting, Rules::Pool8BallPlayerPhase>(
        startPlayer, playerID, opponentID, haveAI, randomSeed, ballPositions, playTurn, playerPhase);
  }
  return Build<Rules::Pool9BallGameStates, Rules::Pool9BallPlayerSetting, Rules::Pool9BallPlayerPhase>(
      startPlayer, playerID, opponentID, haveAI, randomSeed, ballPositions, playTurn, playerPhase);
}

}  // namespace Orvane::Network
