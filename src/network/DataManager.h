#pragma once
// DataManager: the client's one store of what the game server has said about
// the match in hand, and the builder of the two records a pool match starts
// from. The app root makes one when the app starts and hands it out as its
// Data; it lives until the app ends.
//
// tableData is the current set-up record: none at start, replaced whole by
// whoever stores a new one (the match-making when "init_table" or "restore"
// arrives, the match driver when it makes an offline record), never cleared
// here. There is no change event for it.
//
// GetExamData(gameType) makes (and does not store) an offline record with the
// table style "8ballMode" and the player "1P":
//   - Local: "1P" also breaks; no opponent;
//   - AI: the opponent "EXAM0001_AI" with an empty AI mark; the starter is
//     either player, drawn from the game's generator with equal chance;
//   - any other type: no opponent and no starter.
//
// GetPoolBallGameStates builds the snapshot with which the rules start or
// restore a match: an 8-ball one for rulesType 0, a 9-ball one for any other
// value. Slot 0 is the local player (Default, playerID), slot 1 the opponent
// (AI when haveAI is set, else Default; opponentID); the current player is
// startPlayer. With playerPhase, the two phases are the integers under the
// two ids there (a missing key, or one that is not an integer, reads as 0).
// With ballPositions, a copy of its entries in ball-id order. The seed unless
// it is -1; the play turn always. The 9-ball push-out and pass switches stay
// unset (nothing lets a player answer them).
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tableplay/ITableDataHub.h"

namespace Orvane::Network {

class DataManager final : public PoolControl::ITableDataHub {
 public:
  using TableData = PoolControl::TableData;
  using GameType = PoolControl::GameType;

  static constexpr std::string_view EXAM_TABLE_STYLE = "8ballMode";
  static constexpr std::string_view EXAM_PLAYER_ID = "1P";
  static constexpr std::string_view EXAM_AI_ID = "EXAM0001_AI";

  DataManager() = default;
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;
  ~DataManager() override = default;

  std::shared_ptr<TableData> tableData;

  std::shared_ptr<TableData> TableRecord() const override { return tableData; }
  void SetTableData(std::shared_ptr<TableData> data) override { tableData = std::move(data); }
  TableData GetExamData(GameType gameType) const override;
  std::unique_ptr<Rules::IPoolGameStates> GetPoolBallGameStates(
      int32_t rulesType, int32_t startPlayer, const std::string& playerID, const std::string& opponentID, bool haveAI,
      int32_t randomSeed, const std::map<int32_t, FixedMath::Fix64Vec3>* ballPositions, int32_t playTurn,
      const Engine::Json* playerPhase) const override;
};

}  // namespace Orvane::Network
