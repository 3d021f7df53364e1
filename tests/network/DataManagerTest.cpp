// The data hub's two records for a match: the offline set-up record of each
// game type, and the rules snapshot built from the driver's arguments (which
// game, which slot is the computer, what is left unset).

#include "network/DataManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "rules/Pool8BallGameStates.h"
#include "rules/Pool9BallGameStates.h"

namespace {

using Engine::Json;
using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::Network::DataManager;
using Orvane::PoolControl::GameType;
using Orvane::Rules::PlayerType;
using Orvane::Rules::Pool8BallGameStates;
using Orvane::Rules::Pool8BallPlayerPhase;
using Orvane::Rules::Pool9BallGameStates;
using Orvane::Rules::Pool9BallPlayerPhase;

// Runs the hub's two building calls over tables of cases and compares what they return. The first
// test asks GetExamData for the record of each game type and checks which optional parts are
// filled. The second sends each SnapshotCase through GetPoolBallGameStates, casts the result to
// the snapshot type its rules type must give, and leaves the fields common to both types to
// ExpectShared. The last hands over phases of the wrong JSON type. One hub serves a whole test, so
// a result must not depend on the calls before it.
struct ExamCase {
  const char* name;
  GameType gameType;
  bool hasOpponent;
  bool hasStarter;
};

TEST(DataManager, MakesTheOfflineRecordOfEachGameType) {
  const ExamCase cases[] = {
      {"Local", GameType::Local, false, true},
      {"AI", GameType::AI, true, true},
      {"VS", GameType::VS, false, false},
      {"None", GameType::None, false, false},
  };
  DataManager hub;
  for (const ExamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = hub.GetExamData(c.gameType);
    EXPECT_EQ(data.table_style, "8ballMode");
    ASSERT_TRUE(data.player_info);
    EXPECT_EQ(data.player_info->velk_id, "1P");
    EXPECT_EQ(data.opponent_info.has_value(), c.hasOpponent);
    EXPECT_EQ(!data.start_id.empty(), c.hasStarter);
    EXPECT_EQ(hub.tableData, nullptr);  // made, not stored
  }
  const auto local = hub.GetExamData(GameType::Local);
  EXPECT_EQ(local.start_id, "1P");
  EXPECT_EQ(local.GetGameType(), GameType::Local);
  const auto ai = hub.GetExamData(GameType::AI);
  EXPECT_EQ(ai.opponent_info->velk_id, "EXAM0001_AI");
  EXPECT_TRUE(ai.opponent_info->ai.has_value());
  // Either side may start against the computer, so both ids pass, and the one received is printed
  // on a failure.
  EXPECT_TRUE(ai.start_id == "1P" || ai.start_id == "EXAM0001_AI") << ai.start_id;
}

struct SnapshotCase {
  const char* name;
  int32_t rulesType;
  bool haveAI;
  int32_t startPlayer;
  int32_t seed;
  bool withPhases;
  bool withBalls;
};

// The parts both games share, on either snapshot type.
template <class States>
void ExpectShared(const States& states, const SnapshotCase& c) {
  // Guards the dereference below. A fatal assertion leaves only this function: the calling test
  // goes on with its own checks.
  ASSERT_TRUE(states.PlayerSetting());
  const auto& settings = *states.PlayerSetting();
  EXPECT_EQ(settings[0].playerType, PlayerType::Default);
  EXPECT_EQ(settings[0].ID, "100");
  EXPECT_EQ(settings[1].playerType, c.haveAI ? PlayerType::AI : PlayerType::Default);
  EXPECT_EQ(settings[1].ID, "200");
  EXPECT_EQ(states.CurrentPlayerTurn(), c.startPlayer);
  EXPECT_EQ(states.PlayTurn(), 6);
  // A seed of -1 stands for no seed and must come back as an empty optional, while the 0 of the
  // last case is a real seed and must come back as 0.
  EXPECT_EQ(states.RandomSeed(), c.seed == -1 ? std::nullopt : std::optional<int32_t>(c.seed));
  EXPECT_EQ(states.PlayerPhases().has_value(), c.withPhases);
  EXPECT_EQ(states.BallPositions().has_value(), c.withBalls);
}

TEST(DataManager, BuildsTheSnapshotOfTheChosenGame) {
  const SnapshotCase cases[] = {
      {"8-ball, opponent breaks", 0, false, 1, 77, true, true},
      {"8-ball against the computer, no restore", 0, true, 0, 5, false, false},
      {"9-ball, seed -1 stays unset", 1, false, 0, -1, false, true},
      {"another rules type is 9-ball", 7, true, 1, 0, true, false},
  };
  // The ball numbers leave a gap, so the copy has to go by key: two entries, yet At(3) must find
  // the raw x of 30.
  const std::map<int32_t, Fix64Vec3> balls = {
      {3, Fix64Vec3(Fix64::FromRaw(30), Fix64::FromRaw(0), Fix64::FromRaw(-30))},
      {0, Fix64Vec3(Fix64::FromRaw(1), Fix64::FromRaw(2), Fix64::FromRaw(3))},
  };
  // The opponent's key is missing: its phase reads as 0.
  const Json phases = {{"100", 3}, {"999", 4}};
  DataManager hub;
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto states = hub.GetPoolBallGameStates(c.rulesType, c.startPlayer, "100", "200", c.haveAI, c.seed,
                                                  c.withBalls ? &balls : nullptr, 6, c.withPhases ? &phases : nullptr);
    // Only rules type 0 gives the 8-ball snapshot; 1 and 7 both land in the other branch.
    if (c.rulesType == 0) {
      const auto* eight = dynamic_cast<const Pool8BallGameStates*>(states.get());
      ASSERT_NE(eight, nullptr);
      ExpectShared(*eight, c);
      if (c.withPhases) {
        // The same number means a different phase in each game: the 3 under "100" is SelectSolid
        // here and Play in 9-ball. The entry for "999" belongs to neither player and must not slip
        // into the second slot.
        EXPECT_EQ((*eight->PlayerPhases())[0], Pool8BallPlayerPhase::SelectSolid);
        EXPECT_EQ((*eight->PlayerPhases())[1], Pool8BallPlayerPhase::Undefined);
      }
    } else {
      const auto* nine = dynamic_cast<const Pool9BallGameStates*>(states.get());
      ASSERT_NE(nine, nullptr);
      ExpectShared(*nine, c);
      if (c.withPhases) {
        EXPECT_EQ((*nine->PlayerPhases())[0], Pool9BallPlayerPhase::Play);
        EXPECT_EQ((*nine->PlayerPhases())[1], Pool9BallPlayerPhase::Undefined);
      }
      // The call has no argument for these two, so they stay unset rather than false.
      EXPECT_FALSE(nine->WithPushOut().has_value());
      EXPECT_FALSE(nine->WithPass().has_value());
    }
    if (c.withBalls) {
      const auto& copied = *states->BallPositions();
      EXPECT_EQ(copied.Count(), 2);
      EXPECT_EQ(copied.At(3).x.RawValue(), 30);
      EXPECT_EQ(copied.At(0).z.RawValue(), 3);
    }
  }
}

TEST(DataManager, APhaseThatIsNotAnIntegerReadsAsUndefined) {
  // Neither value is converted: the text "3" does not count as phase 3, and 1.5 is not cut down to
  // 1.
  const Json phases = {{"100", "3"}, {"200", 1.5}};
  DataManager hub;
  const auto states = hub.GetPoolBallGameStates(0, 0, "100", "200", false, 0, nullptr, 0, &phases);
  const auto* eight = dynamic_cast<const Pool8BallGameStates*>(states.get());
  ASSERT_NE(eight, nullptr);
  ASSERT_TRUE(eight->PlayerPhases());
  EXPECT_EQ((*eight->PlayerPhases())[0], Pool8BallPlayerPhase::Undefined);
  EXPECT_EQ((*eight->PlayerPhases())[1], Pool8BallPlayerPhase::Undefined);
}

}  // namespace
