#pragma once
// ITableDataHub: what table play needs of the client's data hub without
// knowing the game-server client that holds it: the current match set-up
// record, the offline record of a practice game, and the game-state snapshot
// with which the rules start or restore a match. The game-server client sits
// above table play: its hub implements this contract and the app root
// installs it when it starts; table play reaches it only here.
//
// The record is shared: whoever stores one replaces the whole record, and a
// reader that keeps it sees later changes made through the hub's record (the
// match driver rewrites its table style and drops a pending strike once it
// has played it).
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/json/JsonUtility.h"
#include "fixedmath/Fix64Vec3.h"
#include "rules/IPoolGameStates.h"
#include "tableplay/messages/TableData.h"

namespace Orvane::PoolControl {

class ITableDataHub {
 public:
  virtual ~ITableDataHub() = default;

  // The current set-up record; null until one is stored.
  virtual std::shared_ptr<TableData> TableRecord() const = 0;
  virtual void SetTableData(std::shared_ptr<TableData> data) = 0;

  // A new offline record for the game type (not stored).
  virtual TableData GetExamData(GameType gameType) const = 0;

  // The 8-ball (rulesType 0) or 9-ball (any other) snapshot: slot 0 the local
  // player, slot 1 the opponent (a computer player when haveAI is set), the
  // starter's slot, the phases keyed by the two ids when playerPhase is
  // given, a copy of ballPositions when given, the seed unless it is -1, and
  // the play turn.
  virtual std::unique_ptr<Rules::IPoolGameStates> GetPoolBallGameStates(
      int32_t rulesType, int32_t startPlayer, const std::string& playerID, const std::string& opponentID, bool haveAI,
      int32_t randomSeed, const std::map<int32_t, FixedMath::Fix64Vec3>* ballPositions, int32_t playTurn,
      const Engine::Json* playerPhase) const = 0;

  // The installed hub, or null before the app root has started one.
  static ITableDataHub* Current() { return current_; }
  // Installs a hub (null removes it).
  static void Install(ITableDataHub* hub) { current_ = hub; }
  // Removes the hub when it is the installed one.
  static void Uninstall(const ITableDataHub* hub) {
    if (current_ == hub) current_ = nullptr;
  }

 protected:
  ITableDataHub() = default;
  ITableDataHub(const ITableDataHub&) = default;
  ITableDataHub& operator=(const ITableDataHub&) = default;

 private:
  static inline ITableDataHub* current_ = nullptr;
};

}  // namespace Orvane::PoolControl
