// Ghost balls and their shared manager, and the ghost ball list of a mirror.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "simulator/GhostBall.h"
#include "simulator/GhostBallList.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::BallState;
using Orvane::PoolPhysics::GhostBall;
using Orvane::PoolPhysics::GhostBallList;

// Inputs and expected values go through the same float conversion, so exact equality holds even
// for values such as 0.1 that have no exact binary form.
Fix64Vec3 V(float x, float y, float z) { return Fix64Vec3(x, y, z); }

// ---- the ghost ball list ---------------------------------------------------------

class GhostList : public ::testing::Test {
 protected:
  // The list is handed raw pointers, so the fixture keeps the ghosts alive until the test ends.
  // Growth of the vector moves the owning pointers, not the ghosts, and earlier results stay
  // valid. The id is set before the ghost is returned because the list sorts and indexes by it on
  // adding.
  GhostBall* Ghost(int id) {
    ghosts.push_back(std::make_unique<GhostBall>());
    ghosts.back()->SetBallID(id);
    return ghosts.back().get();
  }
  // Reads the ids through the list's own iteration, so the order is checked separately from the
  // index table.
  static std::vector<int> Ids(const GhostBallList& list) {
    std::vector<int> ids;
    for (GhostBall* g : list) ids.push_back(g->BallID());
    return ids;
  }
  std::vector<std::unique_ptr<GhostBall>> ghosts;
};

// The ids arrive as 5, 2, 9 and must be stored as 2, 5, 9. The index table maps an id to its
// position in that order, with -1 for an id that is not held.
TEST_F(GhostList, GhostsStayInAscendingIdWithADirectIndex) {
  GhostBallList list(16);
  for (int id : {5, 2, 9}) list.Add(Ghost(id));
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(list.Indexes()[2], 0);
  EXPECT_EQ(list.Indexes()[5], 1);
  EXPECT_EQ(list.Indexes()[9], 2);
  EXPECT_EQ(list.Indexes()[3], -1);
  // The subscript takes an id, not a position. Id 3 has a slot but no ghost, while -1 and 16 fall
  // outside the 16 slots; all three give null instead of an error.
  EXPECT_EQ(list[5]->BallID(), 5);
  EXPECT_EQ(list[3], nullptr);
  EXPECT_EQ(list[-1], nullptr);
  EXPECT_EQ(list[16], nullptr);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.IsReadOnly());
  // An insertion at the front must renumber every ghost behind it: ball 9 moves from position 2 to
  // 3.
  list.Add(Ghost(0));
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 5, 9}));
  EXPECT_EQ(list.Indexes()[9], 3);
}

TEST_F(GhostList, AnIdBeyondTheIndexTableGrowsIt) {
  GhostBallList list(16);
  list.Add(Ghost(3));
  // Id 20 does not fit 16 slots, so the table grows to 20 + 1 = 21. The slots added in between,
  // such as 17, must read -1, since 0 would point at ball 3.
  list.Add(Ghost(20));
  EXPECT_EQ(list.Indexes().size(), 21u);
  EXPECT_EQ(list.Indexes()[20], 1);
  EXPECT_EQ(list.Indexes()[17], -1);
  GhostBallList empty;
  EXPECT_TRUE(empty.Indexes().empty());
  EXPECT_EQ(empty[0], nullptr);
  empty.Add(Ghost(1));
  EXPECT_EQ(empty.Indexes().size(), 2u);
  EXPECT_EQ(empty[1]->BallID(), 1);
}

// A repeated id makes TryAdd return false and Add throw. A negative id throws even from TryAdd,
// and null is ignored without an error by both.
TEST_F(GhostList, ARepeatedOrNegativeIdIsRefused) {
  GhostBallList list(16);
  GhostBall* first = Ghost(4);
  list.Add(first);
  GhostBall* second = Ghost(4);
  EXPECT_FALSE(list.TryAdd(second));
  EXPECT_EQ(list[4], first);
  // FAIL leaves the test when nothing is thrown. The explicit catch is used because the message
  // text is checked as well as the type.
  try {
    list.Add(second);
    FAIL() << "no error";
  } catch (const Orvane::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "There's a ghost with the same key.");
  }
  GhostBall* negative = Ghost(-1);
  try {
    list.TryAdd(negative);
    FAIL() << "no error";
  } catch (const Orvane::ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "The ID of GhostBall cannot be negative.");
  }
  EXPECT_FALSE(list.TryAdd(nullptr));
  list.Add(nullptr);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(GhostList, RemovalIsByTheStoredGhostAndContainsIsById) {
  GhostBallList list(16);
  GhostBall* g3 = Ghost(3);
  GhostBall* g7 = Ghost(7);
  GhostBall* g11 = Ghost(11);
  for (GhostBall* g : {g3, g7, g11}) list.Add(g);
  // This ghost shares id 7 with the stored one but is a different object, so Contains finds it
  // while Remove must leave the stored ghost in place.
  GhostBall* another7 = Ghost(7);
  EXPECT_TRUE(list.Contains(another7));
  EXPECT_FALSE(list.Remove(another7));
  EXPECT_FALSE(list.Contains(Ghost(30)));
  EXPECT_TRUE(list.Remove(g7));
  EXPECT_EQ(Ids(list), (std::vector<int>{3, 11}));
  // With 7 gone from 3, 7, 11, ball 11 drops from position 2 to 1, and the slot of 7 returns to
  // -1.
  EXPECT_EQ(list.Indexes()[11], 1);
  EXPECT_EQ(list.Indexes()[7], -1);
  EXPECT_FALSE(list.Remove(g7));
  GhostBall* out = nullptr;
  EXPECT_FALSE(list.RemoveByKey(7, out));
  EXPECT_EQ(out, nullptr);
  // Unlike adding, removing by a negative id or one past the table is a plain false.
  EXPECT_FALSE(list.RemoveByKey(-2));
  EXPECT_FALSE(list.RemoveByKey(99));
  EXPECT_TRUE(list.RemoveByKey(3, out));
  EXPECT_EQ(out, g3);
  EXPECT_EQ(list.Indexes()[11], 0);
  EXPECT_EQ(list.IndexOf(g11), 0);
  EXPECT_EQ(list.IndexOf(g3), -1);
}

TEST_F(GhostList, RemoveAllClearAndCopies) {
  GhostBallList list(16);
  for (int id : {1, 2, 3, 4, 5}) list.Add(Ghost(id));
  // The result is the number removed, here balls 2 and 4. Ball 5 moves from position 4 to 2, so
  // positions must be rebuilt after the removals.
  EXPECT_EQ(list.RemoveAll([](GhostBall* g) { return g->BallID() % 2 == 0; }), 2);
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(list.Indexes()[5], 2);
  EXPECT_EQ(list.Indexes()[4], -1);

  std::vector<GhostBall*> picked;
  list.CopyTo(picked, [](GhostBall* g) { return g->BallID() > 1; });
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_EQ(picked[0]->BallID(), 3);
  // A vector is accepted as a destination, but another ghost ball list is refused.
  GhostBallList other(4);
  try {
    list.CopyTo(other, nullptr);
    FAIL() << "no error";
  } catch (const Orvane::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Containers should be able to add new element.");
  }
  GhostBall* array[4] = {};
  // Three ghosts from offset 1 fill slots 1 to 3 of the four. Offset 2 would need a fifth slot and
  // throws.
  list.CopyTo(array, 1);
  EXPECT_EQ(array[1]->BallID(), 1);
  EXPECT_EQ(array[3]->BallID(), 5);
  EXPECT_THROW(list.CopyTo(array, 2), Orvane::ArgumentException);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Indexes()[1], -1);
  // Clearing resets the slots to -1 but keeps the table at its size.
  EXPECT_EQ(list.Indexes().size(), 16u);
}

// Positions follow from the ids, so a write by position could break the ascending order. The list
// is empty here, yet the calls must fail with these messages and not with a range error.
TEST_F(GhostList, PositionalChangesAreRefused) {
  GhostBallList list(4);
  GhostBall* g = Ghost(1);
  const struct {
    const char* message;
    void (*call)(GhostBallList&, GhostBall*);
  } cases[] = {
      {"Cannot set value directly.", [](GhostBallList& l, GhostBall* x) { l.Set(0, x); }},
      {"Cannot insert items directly", [](GhostBallList& l, GhostBall* x) { l.Insert(0, x); }},
      {"Cannot remove items directly", [](GhostBallList& l, GhostBall*) { l.RemoveAt(0); }},
  };
  for (const auto& c : cases) {
    try {
      c.call(list, g);
      FAIL() << "no error";
    } catch (const Orvane::ArgumentException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(list.Count(), 0);
}

// ---- ghosts and the manager ----------------------------------------------------------

class Ghosts : public EngineTest::RuntimeFixture {
 protected:
  Ball* TableBall(int id) {
    Engine::SceneObject* object = Engine::SceneObject::Create("Ball" + std::to_string(id));
    object->GetTransform().SetPosition(Engine::Vector3(1.0f, 0.5f, 2.0f));
    Ball* ball = object->AddComponent<Ball>();
    ball->SetBallID(id);
    return ball;
  }
};

TEST_F(Ghosts, AGhostCopiesItsSourceButNotItsSceneObject) {
  Ball* source = TableBall(3);
  // The vectors set here all differ, so a copy that mixed up two of them would fail.
  source->SetLinearVelocity(V(2.0f, 0.0f, -1.0f));
  source->SetAngularVelocity(V(0.5f, 1.0f, 0.0f));
  source->SetLinearImpulse(V(0.25f, 0.0f, 0.0f));
  source->SetTimeFactor(Fix64(0.75f));
  source->SetBallElasticity(Fix64(0.9f));
  source->SetSimulationCount(Fix64(3));
  source->SetRandomPowerFactor(V(0.1f, 0.2f, 0.3f));
  GhostBall* ghost = GhostBall::GetGhostFrom(source, nullptr);
  EXPECT_EQ(ghost->Parent(), source);
  EXPECT_EQ(ghost->BallID(), 3);
  EXPECT_EQ(ghost->Position(), source->Position());
  EXPECT_EQ(ghost->LinearVelocity(), source->LinearVelocity());
  EXPECT_EQ(ghost->AngularVelocity(), source->AngularVelocity());
  EXPECT_EQ(ghost->LinearImpulse(), source->LinearImpulse());
  EXPECT_EQ(ghost->TimeFactor(), Fix64(0.75f));
  EXPECT_EQ(ghost->BallElasticity(), Fix64(0.9f));
  EXPECT_EQ(ghost->SimulationCount(), Fix64(3));
  EXPECT_EQ(ghost->RandomPowerFactor(), V(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(ghost->DynamicState(), BallState::Awake);
  EXPECT_EQ(ghost->GetSceneObject()->Name(), "GhostBall3");
  EXPECT_NE(ghost->GetSceneObject(), source->GetSceneObject());

  // Moving the ghost moves no scene object.
  const Engine::Vector3 shown = ghost->GetTransform()->Position();
  // The ghost's fixed-point position is separate from its transform, which must keep the place
  // recorded above.
  ghost->SetPosition(V(-4.0f, 0.0f, 4.0f));
  EXPECT_EQ(ghost->Position(), V(-4.0f, 0.0f, 4.0f));
  EXPECT_EQ(ghost->GetTransform()->Position(), shown);
  Frame();  // nor do its frame hooks
  EXPECT_EQ(ghost->GetTransform()->Position(), shown);
  EXPECT_EQ(ghost->Position(), V(-4.0f, 0.0f, 4.0f));

  // Reset and Sync take the source's state again.
  ghost->Reset();
  EXPECT_EQ(ghost->Position(), source->Position());
  // The source moves after the copy was made, so Sync must read the live source and not values
  // saved at the start.
  source->SetPosition(V(0.0f, 0.0f, 7.0f));
  ghost->Sync();
  EXPECT_EQ(ghost->Position(), V(0.0f, 0.0f, 7.0f));
  // Changing the index changes the ball id, and the object's name follows it.
  ghost->SetColliIndex(7);
  EXPECT_EQ(ghost->BallID(), 7);
  EXPECT_EQ(ghost->GetSceneObject()->Name(), "GhostBall7");
  ghost->Release();
}

TEST_F(Ghosts, IdleGhostsWaitUnderTheDefaultObjectAndAreReused) {
  Ball* source = TableBall(5);
  Engine::SceneObject* mirrorRoot = Engine::SceneObject::Create("MirrorPool");
  GhostBall* ghost = GhostBall::GetGhostFrom(source, mirrorRoot);
  EXPECT_EQ(ghost->GetTransform()->Parent(), &mirrorRoot->GetTransform());
  // Release returns the ghost to the shared pool instead of deleting it, which is why it can still
  // be read below. It loses its source and the number in its name, and moves from the mirror's
  // root to the pool's.
  ghost->Release();
  EXPECT_EQ(ghost->Parent(), nullptr);
  EXPECT_EQ(ghost->GetSceneObject()->Name(), "GhostBall");
  Engine::SceneObject* root = GhostBall::BallPool().Root();
  EXPECT_EQ(root->Name(), "GhostballDefaultObject");
  EXPECT_EQ(ghost->GetTransform()->Parent(), &root->GetTransform());
  EXPECT_FALSE(GhostBall::BallPool().IsRecycleCanEmpty());
  // The same pointer comes back and the recycle can is then empty, so the idle ghost was reused
  // and no new one made.
  EXPECT_EQ(GhostBall::GetGhost(nullptr), ghost);
  EXPECT_TRUE(GhostBall::BallPool().IsRecycleCanEmpty());
  ghost->Release();
  EXPECT_FALSE(GhostBall::BallPool().Release(nullptr));
  // A ghost without a source: Reset and Sync leave it as it is.
  GhostBall* plain = GhostBall::GetGhost(nullptr);
  plain->SetPosition(V(1.0f, 0.0f, 1.0f));
  plain->Reset();
  plain->Sync();
  EXPECT_EQ(plain->Position(), V(1.0f, 0.0f, 1.0f));
  plain->Release();
}

TEST_F(Ghosts, AfterTheSceneIsGoneAFreshGhostIsMade) {
  Ball* source = TableBall(2);
  GhostBall* ghost = GhostBall::GetGhostFrom(source, nullptr);
  ghost->Release();
  Engine::SceneManager::RegisterScene("Next", [](Engine::Scene&) {});
  Engine::SceneManager::LoadScene("Next");
  // The old ghost is not read after this frame, because its scene has been replaced. The pool must
  // notice that and provide a live ghost, and a live root as well.
  Frame();
  GhostBall* fresh = GhostBall::GetGhost(nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->IsAlive());
  EXPECT_EQ(fresh->Parent(), nullptr);
  EXPECT_EQ(fresh->GetSceneObject()->Name(), "GhostBall");
  EXPECT_TRUE(GhostBall::BallPool().Root()->IsAlive());
  // A destroyed idle ghost is never handed out.
  fresh->Release();
  // The object is destroyed while its ghost lies idle in the pool, so the next request has to pass
  // over that entry.
  fresh->GetSceneObject()->Destroy();
  Frame();
  GhostBall* next = GhostBall::GetGhost(nullptr);
  EXPECT_TRUE(next->IsAlive());
  next->Release();
}

TEST_F(Ghosts, AGhostOfADestroyedBallHasNoSource) {
  Ball* source = TableBall(4);
  GhostBall* ghost = GhostBall::GetGhostFrom(source, nullptr);
  source->GetSceneObject()->Destroy();
  Frame();
  // The ghost must report no source once the ball is destroyed, and Sync then keeps the position
  // set by hand.
  EXPECT_EQ(ghost->Parent(), nullptr);
  ghost->SetPosition(V(2.0f, 0.0f, 2.0f));
  ghost->Sync();
  EXPECT_EQ(ghost->Position(), V(2.0f, 0.0f, 2.0f));
  ghost->Release();
}

// A plain test without the runtime fixture: ghosts have no scene object here, yet copying,
// releasing and reuse must still work.
TEST(GhostsWithoutARuntime, TheManagerHandsOutGhostsWithoutSceneObjects) {
  GhostBall* ghost = GhostBall::GetGhost(nullptr);
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->GetSceneObject(), nullptr);
  Ball source;
  source.SetBallID(6);
  source.SetPosition(V(3.0f, 0.0f, 3.0f));
  ghost->Clone(&source);
  EXPECT_EQ(ghost->Position(), V(3.0f, 0.0f, 3.0f));
  EXPECT_EQ(ghost->BallID(), 6);
  ghost->Release();
  EXPECT_EQ(GhostBall::GetGhost(nullptr), ghost);
  ghost->Release();
}

}  // namespace
