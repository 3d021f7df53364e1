/*
 * Checks how a player's strike order is passed on and who may give one. Strike hands the impulse
 * to the player's handlers, takes the last one's answer as the result, and raises
 * EventOnOrderStrike only when that answer is yes. Handlers are registered under an owner pointer,
 * which is also the key for removing them. The last test joins players to the real rules through
 * such a handler, so that whose turn it is, the phase and a pending order decide the answer.
 */
#include "rules/PoolPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixedmath/Fix64.h"
#include "rules/PlayerType.h"
#include "rules/PoolPlayerSetting.h"
#include "rules/RulesTestScene.h"

namespace {

using namespace RulesTest;
using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::Rules::PoolPlayer;

// Its hit searches find nothing, so strikes come only from the tests' own calls.
class TestPlayer : public PoolPlayer {
 public:
  bool TryFindBestHit(Fix64Vec3&, Engine::Vector3&, Engine::Vector2&, float&) override { return false; }
  bool TryGetTargetHit(int, Fix64Vec3&, Engine::Vector3&, Engine::Vector2&, float&) override { return false; }
};

using PlayerRuntime = EngineTest::RuntimeFixture;

const Fix64PhysImpulse kImpulse(Fix64Vec3(Fix64(1), Fix64(0), Fix64(2)), Fix64Vec3::Zeros);

// ---- Strike on a player ------------------------------------------------------------------

struct StrikeCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::vector<bool> answers;  // one handler per answer, in order
  bool accepted;
};

// Takes the frame runtime and the case parameter together, because players are components on scene
// objects.
class PlayerStrikeTest : public EngineTest::RuntimeFixture, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(PlayerStrikeTest, TheLastHandlersAnswerCountsAndOnlyAnAcceptedOrderIsRaised) {
  const StrikeCase& c = GetParam();
  auto* player = PoolPlayer::GetNewPlayer<TestPlayer>(nullptr);
  std::vector<int> calls;
  for (std::size_t i = 0; i < c.answers.size(); ++i) {
    // All handlers share the owner &calls, which shows that a second one from the same owner is
    // added and does not replace the first. The cast stores a plain bool in the handler, not a
    // reference into the vector<bool>.
    player->AddStrikeAction(&calls, [&calls, i, answer = bool(c.answers[i])](const Fix64PhysImpulse& impulse) {
      EXPECT_EQ(impulse, kImpulse);
      calls.push_back(static_cast<int>(i));
      return answer;
    });
  }
  int raised = 0;
  player->EventOnOrderStrike.Add(nullptr, [&raised](Fix64PhysImpulse impulse) {
    EXPECT_EQ(impulse, kImpulse);
    ++raised;
  });
  EXPECT_EQ(player->Strike(kImpulse), c.accepted);
  EXPECT_EQ(raised, c.accepted ? 1 : 0);
  // A refusal does not end the round: with {false, true} both handlers run, and the second one's
  // yes is the result.
  EXPECT_EQ(calls.size(), c.answers.size());
}

// Without a handler there is nobody to accept the order, so the strike is refused. The two mixed
// cases tell "the last answer counts" apart from "any yes" and "all yes".
INSTANTIATE_TEST_SUITE_P(Handlers, PlayerStrikeTest,
                         ::testing::Values(StrikeCase{"NoHandler", {}, false}, StrikeCase{"Accepts", {true}, true},
                                           StrikeCase{"Refuses", {false}, false},
                                           StrikeCase{"LastRefuses", {true, false}, false},
                                           StrikeCase{"LastAccepts", {false, true}, true}),
                         [](const ::testing::TestParamInfo<StrikeCase>& p) { return std::string(p.param.name); });

TEST_F(PlayerRuntime, PlayerHandlersAreRemovedByOwnerAndClearedByReset) {
  auto* player = PoolPlayer::GetNewPlayer<TestPlayer>(nullptr);
  int a = 0;
  int b = 0;
  player->AddStrikeAction(&a, [&a](const Fix64PhysImpulse&) { ++a; return true; });
  player->AddStrikeAction(&b, [&b](const Fix64PhysImpulse&) { ++b; return false; });
  player->AddStrikeAction(&a, {});  // an empty handler adds nothing
  EXPECT_EQ(player->StrikeActionCount(), 2);
  // While b is registered its refusal comes last and would decide. Once it is removed, a's yes is
  // the last answer and the strike is accepted.
  player->RemoveStrikeAction(&b);
  EXPECT_TRUE(player->Strike(kImpulse));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  player->SetName("Ann");
  player->SetID("p-1");
  player->ResetPlayer();
  EXPECT_EQ(player->Name(), "");
  EXPECT_EQ(player->ID(), "");
  // The reset drops the handlers along with the name and id, so the strike below is refused as in
  // the NoHandler case.
  EXPECT_FALSE(player->HasStrikeAction());
  EXPECT_FALSE(player->Strike(kImpulse));
}

// The argument is the parent transform; null gives an object without a parent. Each player gets a
// scene object of its own.
TEST_F(PlayerRuntime, GetNewPlayerMakesAnObjectUnderTheRoot) {
  Engine::SceneObject* root = Engine::SceneObject::Create("Rules");
  auto* under = PoolPlayer::GetNewPlayer<TestPlayer>(&root->GetTransform());
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->GetTransform()->Parent(), &root->GetTransform());
  auto* alone = PoolPlayer::GetNewPlayer<TestPlayer>(nullptr);
  EXPECT_EQ(alone->GetTransform()->Parent(), nullptr);
  EXPECT_NE(alone->GetSceneObject(), under->GetSceneObject());
}

TEST(PoolPlayerSettingTest, HoldsTypeAndId) {
  const Orvane::Rules::PoolPlayerSetting plain;
  EXPECT_EQ(plain.playerType, Orvane::Rules::PlayerType::Default);
  EXPECT_EQ(plain.ID, "");
  const Orvane::Rules::PoolPlayerSetting ai(Orvane::Rules::PlayerType::AI, "42");
  // The number behind the enum value is checked too, so reordering the enum would fail here.
  EXPECT_EQ(static_cast<int>(ai.playerType), 1);
  EXPECT_EQ(ai.ID, "42");
}

// ---- the strike order through the current player -------------------------------------------------

class PlayerOrders : public RulesScene {
 protected:
  // What the game rules do at every turn begin: the rules' order handler
  // leaves both players and joins the current one.
  void Bind(int current) {
    // Leaves every player before joining one, including players that were never joined. Without
    // this, a repeated call would add a second handler, and the previous player could still reach
    // the rules.
    for (TestPlayer* p : players) p->RemoveStrikeAction(rules);
    players[static_cast<std::size_t>(current)]->AddStrikeAction(
        rules, [this](const Fix64PhysImpulse& impulse) { return rules->OrderStrike(impulse); });
  }
  std::vector<TestPlayer*> players;
};

// Follows one order through the turn: refused before the aiming phase, refused from the player who
// is not bound, accepted once, then refused while that order waits. The event count stays at 1
// because refused orders raise nothing.
TEST_F(PlayerOrders, OnlyTheCurrentPlayerWhileAimingReachesTheTable) {
  players = {PoolPlayer::GetNewPlayer<TestPlayer>(rules->GetTransform()),
             PoolPlayer::GetNewPlayer<TestPlayer>(rules->GetTransform())};
  int raised = 0;
  players[0]->EventOnOrderStrike.Add(nullptr, [&raised](Fix64PhysImpulse) { ++raised; });
  rules->InitGame({}, nullptr);
  Bind(0);
  Bind(0);  // bound once however often
  EXPECT_EQ(players[0]->StrikeActionCount(), 1);
  EXPECT_FALSE(players[0]->Strike(kImpulse));  // not aiming yet
  ASSERT_LT(RunUntilInPhase(PoolPhase::Aim), 400);
  // Player 1 has no handler after Bind(0), so this order never gets to the rules and leaves
  // nothing pending for the next line.
  EXPECT_FALSE(players[1]->Strike(kImpulse));  // not this player's turn
  EXPECT_TRUE(players[0]->Strike(kImpulse));
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(players[0]->Strike(kImpulse));  // an order is pending
  EXPECT_EQ(raised, 1);
  // The impulse arrives at the rules unchanged, and the refused second order has not cleared it.
  EXPECT_EQ(rules->StrikeImpulse(), kImpulse);
}

}  // namespace
