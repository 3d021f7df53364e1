// The cloneable-modifier manager: registered modifiers go on the main
// engine and every registered mirror carries its own installed copy, under
// the same keys after every operation; what cannot be copied is refused
// without installing anything; removal, re-adding, clearing and the
// look-ups by pool and by key. Each table below is a small pool engine with
// two balls about to meet, so that a modifier's contacts show on which
// engine it really acts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/BallBallModifier.h"
#include "poolphysics/PoolEngine.h"
#include "poolphysics/PoolModifier.h"
#include "simulator/CloneableModifierManager.h"
#include "simulator/ICloneableModifier.h"
#include "simulator/IRecordablePool.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::BallBallModifier;
using Orvane::PoolPhysics::CloneableModifierManager;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::ICloneableModifier;
using Orvane::PoolPhysics::IRecordablePool;
using Orvane::PoolPhysics::MirrorPool;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::PoolEngine;
using Orvane::PoolPhysics::PoolModifier;

// What the modifiers of one test did: the names cloned, in order, and the
// copies destroyed.
struct Journal {
  std::vector<std::string> cloned;
  int copiesDestroyed = 0;
};

// Counts the ball-ball contacts of the engine it is on. Its copies carry its
// name and journal; a copy with failing set (or an original) copies to null.
class CountingModifier : public BallBallModifier, public ICloneableModifier {
 public:
  CountingModifier(std::string name_, Journal* journal_, bool isCopy_ = false)
      : name(std::move(name_)), journal(journal_), isCopy(isCopy_) {}
  ~CountingModifier() override {
    if (isCopy && journal != nullptr) ++journal->copiesDestroyed;
  }

  void OnCollidingModifier(IBall*, IBall*, Fix64Vec3&) override { ++contacts; }
  void WaitForCollidingModifier(IBall*, IBall*, Fix64Vec3&) override {}

  std::unique_ptr<PoolModifier> Clone() const override {
    if (failing) return nullptr;
    if (journal != nullptr) journal->cloned.push_back(name);
    return std::make_unique<CountingModifier>(name, journal, true);
  }

  std::string name;
  Journal* journal;
  bool isCopy;
  bool failing = false;
  int contacts = 0;
};

// A modifier that offers no copy of itself.
class PlainModifier : public BallBallModifier {
 public:
  void OnCollidingModifier(IBall*, IBall*, Fix64Vec3&) override { ++contacts; }
  void WaitForCollidingModifier(IBall*, IBall*, Fix64Vec3&) override {}
  int contacts = 0;
};

// A pool of its own: an engine with two balls that meet in its next step.
class Table : public IRecordablePool {
 public:
  Table() {
    engine.SetSpatialHashRegion(Fix64Vec3(-10.0f, -1.0f, -10.0f), Fix64Vec3(10.0f, 1.0f, 10.0f), Fix64(2.5f));
    a.SetBallID(0);
    b.SetBallID(1);
    engine.AddItem(&a);
    engine.AddItem(&b);
  }
  ~Table() override {
    engine.RemoveItem(&a);
    engine.RemoveItem(&b);
  }
  PoolEngine& Engine() { return engine; }

  // One step with ball 0 shot at the resting ball 1.
  void Shoot() {
    a.SetPosition(Fix64Vec3(0.0f, 0.0f, 0.0f));
    b.SetPosition(Fix64Vec3(1.5f, 0.0f, 0.0f));
    b.SetLinearVelocity(Fix64Vec3::Zeros);
    a.SetLinearVelocity(Fix64Vec3(60.0f, 0.0f, 0.0f));
    a.RefreshAABB();
    b.RefreshAABB();
    engine.PushOneFrame();
  }

 private:
  PoolEngine engine;
  Ball a;
  Ball b;
};

// A mirror whose engine accessor gives a pointer.
class PointerTable : public IRecordablePool {
 public:
  PoolEngine* Engine() { return &table.Engine(); }
  Table table;
};

// A pool that no manager knows.
class Stranger : public IRecordablePool {};

CountingModifier* AsCounting(PoolModifier* modifier) { return dynamic_cast<CountingModifier*>(modifier); }

class CloneableModifiers : public ::testing::Test {
 protected:
  // The manager's view of a mirror's copy under key.
  CountingModifier* CopyIn(const IRecordablePool& pool, const std::string& key) const {
    return AsCounting((*manager)(&pool, key));
  }

  // Every registered mirror holds a copy under exactly the registered keys:
  // a copy of its own (not the registered modifier), installed on its own
  // engine, of the registered modifier's name.
  void ExpectMirrorsMatch(const std::vector<Table*>& mirrors, const std::vector<std::string>& everyKey) const {
    for (const std::string& key : everyKey) {
      SCOPED_TRACE(key);
      PoolModifier* registered = (*manager)(&main, key);
      EXPECT_EQ(registered != nullptr, manager->ContainsKey(key));
      for (Table* mirror : mirrors) {
        if (!manager->ContainsMirrorPool(mirror)) continue;
        CountingModifier* copy = CopyIn(*mirror, key);
        if (registered == nullptr) {
          EXPECT_EQ(copy, nullptr);
          continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, registered);
        EXPECT_EQ(copy->Engine(), &mirror->Engine());
        EXPECT_EQ(copy->name, AsCounting(registered)->name);
      }
    }
  }

  Journal journal;
  Table main;
  Table mirrorA;
  Table mirrorB;
  Stranger stranger;
  CountingModifier spin{"spin", &journal};
  CountingModifier drag{"drag", &journal};
  CountingModifier stick{"stick", &journal};
  PlainModifier plain;
  std::unique_ptr<CloneableModifierManager> manager =
      std::make_unique<CloneableModifierManager>(main.Engine(), &main);
};

TEST_F(CloneableModifiers, ARegisteredModifierActsOnTheTableAndItsCopiesInTheMirrors) {
  manager->AddMirrorPool(&mirrorA);
  manager->AddMirrorPool(&mirrorB);
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  EXPECT_EQ(spin.Engine(), &main.Engine());
  EXPECT_EQ(journal.cloned, (std::vector<std::string>{"spin", "spin"}));

  CountingModifier* copyA = CopyIn(mirrorA, "spin");
  CountingModifier* copyB = CopyIn(mirrorB, "spin");
  ASSERT_NE(copyA, nullptr);
  ASSERT_NE(copyB, nullptr);
  EXPECT_NE(copyA, copyB);

  main.Shoot();
  mirrorA.Shoot();
  mirrorA.Shoot();
  EXPECT_EQ(spin.contacts, 1);
  EXPECT_EQ(copyA->contacts, 2);
  EXPECT_EQ(copyB->contacts, 0);
  mirrorB.Shoot();
  EXPECT_EQ(copyB->contacts, 1);
  EXPECT_EQ(spin.contacts, 1);
}

TEST_F(CloneableModifiers, WhatCannotBeCopiedIsRefusedWithNothingInstalled) {
  manager->AddMirrorPool(&mirrorA);
  EXPECT_FALSE(manager->AddModifier("plain", &plain));
  EXPECT_EQ(plain.Engine(), nullptr);
  EXPECT_FALSE(manager->ContainsKey("plain"));
  EXPECT_EQ((*manager)(&mirrorA, "plain"), nullptr);
  main.Shoot();
  EXPECT_EQ(plain.contacts, 0);

  EXPECT_FALSE(manager->AddModifier("none", nullptr));
  EXPECT_FALSE(manager->ContainsKey("none"));

  // A copy that fails: nothing installed, on the table or in any mirror.
  spin.failing = true;
  EXPECT_FALSE(manager->AddModifier("spin", &spin));
  EXPECT_EQ(spin.Engine(), nullptr);
  EXPECT_FALSE(manager->ContainsKey("spin"));
  EXPECT_EQ((*manager)(&mirrorA, "spin"), nullptr);
}

TEST_F(CloneableModifiers, AKeyOrAModifierIsRegisteredOnce) {
  manager->AddMirrorPool(&mirrorA);
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  CountingModifier* copy = CopyIn(mirrorA, "spin");
  EXPECT_FALSE(manager->AddModifier("spin", &drag));
  EXPECT_EQ(drag.Engine(), nullptr);
  EXPECT_EQ((*manager)(&main, "spin"), &spin);
  EXPECT_EQ(CopyIn(mirrorA, "spin"), copy);

  // The same modifier under a second key would be switched off by removing
  // either key.
  EXPECT_FALSE(manager->AddModifier("spin again", &spin));
  EXPECT_FALSE(manager->ContainsKey("spin again"));
  EXPECT_EQ(journal.cloned.size(), 1u);
}

TEST_F(CloneableModifiers, RemovingAKeyUninstallsItEverywhereAndItCanBeAddedAgain) {
  manager->AddMirrorPool(&mirrorA);
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  ASSERT_TRUE(manager->AddModifier("drag", &drag));
  EXPECT_FALSE(manager->RemoveModifier("unknown"));

  EXPECT_TRUE(manager->RemoveModifier("spin"));
  EXPECT_FALSE(manager->RemoveModifier("spin"));
  EXPECT_EQ(spin.Engine(), nullptr);
  EXPECT_FALSE(manager->ContainsKey("spin"));
  EXPECT_EQ((*manager)(&mirrorA, "spin"), nullptr);
  EXPECT_EQ(journal.copiesDestroyed, 1);
  EXPECT_EQ(drag.Engine(), &main.Engine());
  main.Shoot();
  EXPECT_EQ(spin.contacts, 0);
  EXPECT_EQ(drag.contacts, 1);

  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  EXPECT_EQ(spin.Engine(), &main.Engine());
  CountingModifier* copy = CopyIn(mirrorA, "spin");
  ASSERT_NE(copy, nullptr);
  mirrorA.Shoot();
  EXPECT_EQ(copy->contacts, 1);
  main.Shoot();
  EXPECT_EQ(spin.contacts, 1);
}

TEST_F(CloneableModifiers, AMirrorRegisteredLaterGetsInstalledCopiesInKeyOrder) {
  ASSERT_TRUE(manager->AddModifier("stick", &stick));
  ASSERT_TRUE(manager->AddModifier("drag", &drag));
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  EXPECT_TRUE(journal.cloned.empty());

  manager->AddMirrorPool(&mirrorA);
  EXPECT_TRUE(manager->ContainsMirrorPool(&mirrorA));
  EXPECT_EQ(journal.cloned, (std::vector<std::string>{"drag", "spin", "stick"}));
  ExpectMirrorsMatch({&mirrorA}, {"drag", "spin", "stick"});
  mirrorA.Shoot();
  for (const char* key : {"drag", "spin", "stick"}) EXPECT_EQ(CopyIn(mirrorA, key)->contacts, 1) << key;

  // Registering it again, or nothing, changes nothing.
  manager->AddMirrorPool(&mirrorA);
  manager->AddMirrorPool(static_cast<Table*>(nullptr));
  EXPECT_EQ(journal.cloned.size(), 3u);

  // A mirror on the table's own engine would run every modifier twice.
  manager->AddMirrorPool(&main);
  EXPECT_FALSE(manager->ContainsMirrorPool(&main));
  EXPECT_EQ((*manager)(&main, "spin"), &spin);

  // An engine accessor giving a pointer serves as well.
  PointerTable pointerMirror;
  manager->AddMirrorPool(&pointerMirror);
  ASSERT_TRUE(manager->ContainsMirrorPool(&pointerMirror));
  EXPECT_EQ((*manager)(&pointerMirror, "spin")->Engine(), &pointerMirror.table.Engine());
  EXPECT_TRUE(manager->RemoveMirrorPool(&pointerMirror));
}

TEST_F(CloneableModifiers, AMirrorWhoseCopyFailsIsNotRegistered) {
  ASSERT_TRUE(manager->AddModifier("drag", &drag));
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  spin.failing = true;
  manager->AddMirrorPool(&mirrorA);
  EXPECT_FALSE(manager->ContainsMirrorPool(&mirrorA));
  EXPECT_EQ((*manager)(&mirrorA, "drag"), nullptr);
  EXPECT_EQ(journal.copiesDestroyed, 1);  // the copy of "drag" made first
  mirrorA.Shoot();
  EXPECT_EQ(drag.contacts, 0);
}

TEST_F(CloneableModifiers, RemovingAMirrorUninstallsAndDestroysItsCopies) {
  EXPECT_FALSE(manager->RemoveMirrorPool(&mirrorA));
  EXPECT_FALSE(manager->RemoveMirrorPool(&stranger));
  EXPECT_FALSE(manager->RemoveMirrorPool(nullptr));

  manager->AddMirrorPool(&mirrorA);
  manager->AddMirrorPool(&mirrorB);
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  ASSERT_TRUE(manager->AddModifier("drag", &drag));
  EXPECT_TRUE(manager->RemoveMirrorPool(&mirrorA));
  EXPECT_FALSE(manager->RemoveMirrorPool(&mirrorA));
  EXPECT_FALSE(manager->ContainsMirrorPool(&mirrorA));
  EXPECT_TRUE(manager->ContainsMirrorPool(&mirrorB));
  EXPECT_EQ(journal.copiesDestroyed, 2);
  EXPECT_EQ((*manager)(&mirrorA, "spin"), nullptr);
  EXPECT_NE((*manager)(&mirrorB, "spin"), nullptr);
  EXPECT_EQ(spin.Engine(), &main.Engine());

  // Its engine runs without them now (the copies are gone; nothing counts).
  mirrorA.Shoot();

  // Registered again, it gets fresh copies.
  manager->AddMirrorPool(&mirrorA);
  ExpectMirrorsMatch({&mirrorA, &mirrorB}, {"spin", "drag"});
}

TEST_F(CloneableModifiers, LookUpsKnowOnlyTheTableAndTheRegisteredMirrors) {
  manager->AddMirrorPool(&mirrorA);
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  EXPECT_EQ((*manager)(&main, "spin"), &spin);
  EXPECT_NE((*manager)(&mirrorA, "spin"), nullptr);
  EXPECT_EQ((*manager)(&mirrorB, "spin"), nullptr);  // not registered
  EXPECT_EQ((*manager)(&stranger, "spin"), nullptr);
  EXPECT_EQ((*manager)(nullptr, "spin"), nullptr);
  EXPECT_EQ((*manager)(&main, "drag"), nullptr);
  EXPECT_EQ((*manager)(&mirrorA, "drag"), nullptr);

  // Without a main pool the table is a stranger too.
  CloneableModifierManager anonymous(main.Engine());
  EXPECT_EQ(anonymous.MainPool(), nullptr);
  EXPECT_EQ(&anonymous.MainEngine(), &main.Engine());
  ASSERT_TRUE(anonymous.AddModifier("drag", &drag));
  EXPECT_EQ(anonymous(&main, "drag"), nullptr);
  EXPECT_EQ(anonymous(nullptr, "drag"), nullptr);
  EXPECT_EQ(drag.Engine(), &main.Engine());
}

TEST_F(CloneableModifiers, SequencesByKeyFollowTheRegistrationOrderOfTheMirrors) {
  // B registered before A.
  manager->AddMirrorPool(&mirrorB);
  auto lazy = (*manager)["spin"];  // walked only below
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  manager->AddMirrorPool(&mirrorA);

  std::vector<CloneableModifierManager::PoolModifierPair> pairs(lazy.begin(), lazy.end());
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].first, &main);
  EXPECT_EQ(pairs[0].second, &spin);
  EXPECT_EQ(pairs[1].first, &mirrorB);
  EXPECT_EQ(pairs[1].second, (*manager)(&mirrorB, "spin"));
  EXPECT_EQ(pairs[2].first, &mirrorA);
  EXPECT_EQ(pairs[2].second, (*manager)(&mirrorA, "spin"));

  std::vector<PoolModifier*> all;
  for (PoolModifier* modifier : manager->GetAllWithKey("spin")) all.push_back(modifier);
  EXPECT_EQ(all, (std::vector<PoolModifier*>{&spin, pairs[1].second, pairs[2].second}));

  int unknown = 0;
  for (auto pair : (*manager)["drag"]) unknown += pair.second != nullptr ? 1 : 2;
  for (PoolModifier* modifier : manager->GetAllWithKey("drag")) unknown += modifier != nullptr ? 1 : 2;
  EXPECT_EQ(unknown, 0);

  // After removing B and registering it again, it comes last.
  EXPECT_TRUE(manager->RemoveMirrorPool(&mirrorB));
  manager->AddMirrorPool(&mirrorB);
  std::vector<IRecordablePool*> order;
  for (auto pair : (*manager)["spin"]) order.push_back(pair.first);
  EXPECT_EQ(order, (std::vector<IRecordablePool*>{&main, &mirrorA, &mirrorB}));
}

TEST_F(CloneableModifiers, SequencesByPoolGoInKeyOrder) {
  manager->AddMirrorPool(&mirrorA);
  ASSERT_TRUE(manager->AddModifier("stick", &stick));
  ASSERT_TRUE(manager->AddModifier("drag", &drag));
  ASSERT_TRUE(manager->AddModifier("spin", &spin));

  std::vector<std::string> keys;
  std::vector<PoolModifier*> onTable;
  for (auto [key, modifier] : (*manager)[static_cast<const IRecordablePool*>(&main)]) {
    keys.emplace_back(key);
    onTable.push_back(modifier);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"drag", "spin", "stick"}));
  EXPECT_EQ(onTable, (std::vector<PoolModifier*>{&drag, &spin, &stick}));

  std::vector<PoolModifier*> inMirror;
  for (auto [key, modifier] : (*manager)[static_cast<const IRecordablePool*>(&mirrorA)]) {
    EXPECT_EQ(modifier, (*manager)(&mirrorA, key));
    inMirror.push_back(modifier);
  }
  ASSERT_EQ(inMirror.size(), 3u);
  for (PoolModifier* modifier : inMirror) EXPECT_EQ(modifier->Engine(), &mirrorA.Engine());

  int strangers = 0;
  for (auto pair : (*manager)[static_cast<const IRecordablePool*>(&stranger)]) strangers += pair.second ? 1 : 2;
  for (auto pair : (*manager)[static_cast<const IRecordablePool*>(&mirrorB)]) strangers += pair.second ? 1 : 2;
  EXPECT_EQ(strangers, 0);
}

TEST_F(CloneableModifiers, ClearUninstallsEverythingAndKeepsTheMirrors) {
  manager->AddMirrorPool(&mirrorA);
  manager->AddMirrorPool(&mirrorB);
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  ASSERT_TRUE(manager->AddModifier("drag", &drag));
  manager->Clear();
  EXPECT_FALSE(manager->ContainsKey("spin"));
  EXPECT_FALSE(manager->ContainsKey("drag"));
  EXPECT_EQ(spin.Engine(), nullptr);
  EXPECT_EQ(drag.Engine(), nullptr);
  EXPECT_EQ(journal.copiesDestroyed, 4);
  EXPECT_TRUE(manager->ContainsMirrorPool(&mirrorA));
  EXPECT_TRUE(manager->ContainsMirrorPool(&mirrorB));
  main.Shoot();
  EXPECT_EQ(spin.contacts, 0);

  // The mirrors still take copies of what comes next.
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  ExpectMirrorsMatch({&mirrorA, &mirrorB}, {"spin", "drag"});
}

TEST_F(CloneableModifiers, EveryMirrorHasTheRegisteredKeysAfterEveryOperation) {
  const std::vector<std::string> everyKey{"drag", "spin", "stick", "plain"};
  const std::vector<Table*> mirrors{&mirrorA, &mirrorB};
  const std::vector<std::pair<const char*, std::function<void()>>> steps{
      {"add A", [&] { manager->AddMirrorPool(&mirrorA); }},
      {"add spin", [&] { manager->AddModifier("spin", &spin); }},
      {"add B", [&] { manager->AddMirrorPool(&mirrorB); }},
      {"add plain (refused)", [&] { manager->AddModifier("plain", &plain); }},
      {"add stick", [&] { manager->AddModifier("stick", &stick); }},
      {"remove A", [&] { manager->RemoveMirrorPool(&mirrorA); }},
      {"add drag", [&] { manager->AddModifier("drag", &drag); }},
      {"add A again", [&] { manager->AddMirrorPool(&mirrorA); }},
      {"remove spin", [&] { manager->RemoveModifier("spin"); }},
      {"remove unknown", [&] { manager->RemoveModifier("unknown"); }},
      {"clear", [&] { manager->Clear(); }},
      {"add stick again", [&] { manager->AddModifier("stick", &stick); }},
      {"remove B", [&] { manager->RemoveMirrorPool(&mirrorB); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    ExpectMirrorsMatch(mirrors, everyKey);
  }
  EXPECT_TRUE(manager->ContainsKey("stick"));
  EXPECT_TRUE(manager->ContainsMirrorPool(&mirrorA));
  EXPECT_FALSE(manager->ContainsMirrorPool(&mirrorB));
}

TEST_F(CloneableModifiers, TheManagerClearsItselfWhenItGoes) {
  manager->AddMirrorPool(&mirrorA);
  ASSERT_TRUE(manager->AddModifier("spin", &spin));
  manager.reset();
  EXPECT_EQ(spin.Engine(), nullptr);
  EXPECT_EQ(journal.copiesDestroyed, 1);
  main.Shoot();
  mirrorA.Shoot();
  EXPECT_EQ(spin.contacts, 0);
}

// On the scene's simulator: the simulator is the main pool, every mirror its
// bank makes is registered, and the simulator clears the manager when it goes.
class CloneableModifiersOnTheSimulator : public EngineTest::RuntimeFixture {};

TEST_F(CloneableModifiersOnTheSimulator, TheBanksMirrorsCarryTheCopies) {
  Journal journal;
  CountingModifier spin{"spin", &journal};
  PhysicsSimulator* sim = PhysicsSimulator::Instance();
  const CloneableModifierManager& manager = sim->ModifierManager();
  MirrorPool* early = sim->GetMirror("early", false);
  ASSERT_TRUE(manager.ContainsMirrorPool(early));

  ASSERT_TRUE(sim->AddCloneableModifiers("spin", &spin));
  EXPECT_FALSE(sim->AddCloneableModifiers("spin", &spin));
  EXPECT_EQ(spin.Engine(), &sim->Engine());
  EXPECT_EQ(manager(sim, "spin"), &spin);
  MirrorPool* later = sim->GetMirror("later", false);
  for (MirrorPool* mirror : {early, later}) {
    PoolModifier* copy = manager(mirror, "spin");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &spin);
    EXPECT_EQ(copy->Engine(), &mirror->Engine());
  }

  EXPECT_TRUE(sim->RemoveCloneableModifiers("spin"));
  EXPECT_FALSE(sim->RemoveCloneableModifiers("spin"));
  EXPECT_EQ(spin.Engine(), nullptr);
  EXPECT_EQ(manager(early, "spin"), nullptr);
  EXPECT_EQ(journal.copiesDestroyed, 2);

  // Destroying the simulator uninstalls what is still registered.
  ASSERT_TRUE(sim->AddCloneableModifiers("spin", &spin));
  sim->GetSceneObject()->Destroy();
  Frame();
  EXPECT_EQ(spin.Engine(), nullptr);
  EXPECT_GE(journal.cloned.size(), 4u);  // the start-up's own mirror may have taken one too
  EXPECT_EQ(journal.copiesDestroyed, static_cast<int>(journal.cloned.size()));
}

}  // namespace
