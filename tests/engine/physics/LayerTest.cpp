/*
 * Checks collision layers at two levels. The first tests use a bare layer table with no world,
 * covering names, masks and pairs. The LayerTest cases go through the Physics facade into a
 * running world, where flying or resting balls show whether a pair really collides, also when the
 * layers change in play. The facade works only while a physics world exists, which the last test
 * confirms.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/PhysicsLayers.h"
#include "fixedmath/Exceptions.h"

namespace {

using Engine::Physics;
using Engine::PhysicsLayers;
using Engine::SceneObject;
using Engine::Vector3;
using PhysicsTest::PhysicsFixture;

TEST(PhysicsLayersTest, NamesMasksAndTheCollisionTable) {
  PhysicsLayers layers;
  EXPECT_EQ(layers.Name(0), "Default");
  EXPECT_EQ(layers.NameToLayer("Default"), 0);
  layers.SetName(8, "Ball");
  layers.SetName(9, "Ground");
  layers.SetName(11, "NoBallCollision");
  EXPECT_EQ(layers.NameToLayer("Ball"), 8);
  EXPECT_EQ(layers.NameToLayer("Nothing"), -1);
  EXPECT_EQ(layers.NameToLayer(""), -1);  // unnamed layers are not found by an empty name
  // Bits 8, 9 and 11: 0x100 + 0x200 + 0x800 = 0xB00. An unknown name adds no bit and is no error,
  // as the next line shows.
  EXPECT_EQ(layers.GetMask({"Ball", "Ground", "NoBallCollision"}), 0xB00u);
  EXPECT_EQ(layers.GetMask({"Ball", "Nothing"}), 0x100u);
  EXPECT_EQ(layers.GetMask({}), 0u);

  EXPECT_TRUE(layers.Collide(8, 31));
  layers.SetCollision(8, 31, false);
  EXPECT_FALSE(layers.Collide(8, 31));
  // Clearing a pair clears it in both orders.
  EXPECT_FALSE(layers.Collide(31, 8));
  // Layer 31 has lost only bit 8: 0xFFFFFFFF - 0x100 = 0xFFFFFEFF.
  EXPECT_EQ(layers.CollisionMask(31), 0xFFFFFEFFu);
  // Given in the reverse order, this still restores the pair for layer 8.
  layers.SetCollision(31, 8, true);
  EXPECT_EQ(layers.CollisionMask(8), PhysicsLayers::ALL);
}

TEST(PhysicsLayersTest, ALayerOutOfRangeIsAnArgumentError) {
  PhysicsLayers layers;
  // Valid layers are 0 to 31, so -1 and 32 are the nearest bad values on either side.
  for (const int bad : {-1, 32, 1000}) {
    EXPECT_THROW(layers.SetName(bad, "X"), Orvane::ArgumentOutOfRangeException) << bad;
    EXPECT_THROW((void)layers.Name(bad), Orvane::ArgumentOutOfRangeException) << bad;
    EXPECT_THROW(layers.SetCollision(0, bad, false), Orvane::ArgumentOutOfRangeException) << bad;
  }
}

class LayerTest : public PhysicsFixture {
 protected:
  // Two floating balls on layers 8 and 9, flying at each other; the x of
  // the left one after the flight tells whether they met.
  float LeftAfterFlight(bool changeLayerMidway) {
    SceneObject* left = Ball("Left", {-3.0f, 0.0f, 0.0f});
    SceneObject* right = Ball("Right", {3.0f, 0.0f, 0.0f});
    left->SetLayer(8);
    right->SetLayer(9);
    for (SceneObject* o : {left, right}) BodyOf(o)->SetUseGravity(false);
    BodyOf(left)->SetVelocity({5.0f, 0.0f, 0.0f});
    BodyOf(right)->SetVelocity({-5.0f, 0.0f, 0.0f});
    // The change below must come before the balls meet; each has 2.5 units to fly, from 3 to 0.5
    // away from the middle.
    Step(10);
    if (changeLayerMidway) left->SetLayer(10);
    Step(50);
    return left->GetTransform().Position().x;
  }
};

// Balls that meet stop each other near the middle, so the left one never reaches positive x.
TEST_F(LayerTest, AllPairsCollideByDefault) { EXPECT_LT(LeftAfterFlight(false), 0.0f); }

TEST_F(LayerTest, AnIgnoredPairPassesThrough) {
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_GT(LeftAfterFlight(false), 2.5f);  // flew on from -3 as if alone
}

TEST_F(LayerTest, ALayerChangeInPlayAppliesAtTheNextStep) {
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_LT(LeftAfterFlight(true), 0.0f);  // 10 and 9 collide
}

TEST_F(LayerTest, AnIgnoredPairInPlayStopsColliding) {
  Box("Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  // The ball starts resting on the floor's top at y = 0, so ignoring the pair has to end a contact
  // that already exists.
  SceneObject* ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
  ball->SetLayer(8);
  Step(5);
  // The floor was never given a layer, so it is on layer 0.
  Physics::IgnoreLayerCollision(8, 0);
  Step(20);
  EXPECT_LT(ball->GetTransform().Position().y, 0.0f);  // falls through the floor
}

TEST_F(LayerTest, TheFacadeNamesLayersAndMakesMasks) {
  Physics::Layers().SetName(8, "Ball");
  Physics::Layers().SetName(9, "Ground");
  EXPECT_EQ(Physics::NameToLayer("Ground"), 9);
  EXPECT_EQ(Physics::LayerToName(8), "Ball");
  EXPECT_EQ(Physics::GetMask({"Ball", "Ground"}), 0x300u);
}

// A plain test without the fixture, so no world has been made for the facade to use.
TEST(PhysicsFacadeTest, NeedsAPhysicsWorld) {
  EXPECT_THROW(Physics::Gravity(), Orvane::InvalidOperationException);
}

}  // namespace
