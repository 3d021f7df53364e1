// Item kinds and the ids of table objects.

#include <gtest/gtest.h>

#include <cstdint>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/Pocket.h"
#include "rules/ItemId.h"
#include "rules/ItemType.h"

namespace {

using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Cushion;
using Orvane::PoolPhysics::Pocket;
using Orvane::Rules::ItemId;
using Orvane::Rules::ItemType;

// The kinds are separate bits, so a set of kinds is a plain mask: 1 | 2 | 4 gives 7, which is All.
// Default is 0, the empty mask that is left when two masks share no bit, as in 6 & 1.
TEST(ItemTypeFlags, ValuesAndCombinations) {
  EXPECT_EQ(static_cast<int32_t>(ItemType::Default), 0);
  EXPECT_EQ(static_cast<int32_t>(ItemType::Ball), 1);
  EXPECT_EQ(static_cast<int32_t>(ItemType::Cushion), 2);
  EXPECT_EQ(static_cast<int32_t>(ItemType::Pocket), 4);
  EXPECT_EQ(static_cast<int32_t>(ItemType::All), 7);
  EXPECT_EQ(static_cast<int32_t>(ItemType::Cushion | ItemType::Pocket), 6);
  EXPECT_EQ(ItemType::Ball | ItemType::Cushion | ItemType::Pocket, ItemType::All);
  EXPECT_EQ(ItemType::All & ItemType::Pocket, ItemType::Pocket);
  EXPECT_TRUE(HasFlag(ItemType::All, ItemType::Cushion | ItemType::Ball));
  EXPECT_FALSE(HasFlag(ItemType::Cushion | ItemType::Pocket, ItemType::Ball));
  EXPECT_EQ((ItemType::Cushion | ItemType::Pocket) & ItemType::Ball, ItemType::Default);
}

// An id built from an object must equal the one built by hand from its kind and index, so the kind
// has to follow from the object's type alone.
TEST(ItemIdOfObjects, KindAndCollisionIndex) {
  Ball ball;
  ball.SetBallID(8);
  Cushion cushion({}, 3);
  Pocket pocket(Fix64Vec3::Zeros, 1.0f, 5);
  // An object that is none of the three known kinds. It still gets an id: its collision index 11
  // is kept and the kind falls back to Default.
  struct Other : PhysicsObject {
    int ColliIndex() const override { return 11; }
    bool IsKinematic() const override { return true; }
    void SetIsKinematic(bool) override {}
    Fix64Vec3 Position() const override { return {}; }
    void SetPosition(const Fix64Vec3&) override {}
    const FixedMath::Region3::IFixAABB3* GetBound() const override { return nullptr; }
    bool TryCheckColliding(IPhysicsObject*, FixedMath::Fix64&, Fix64Vec3&, bool&) override { return false; }
  } other;
  EXPECT_EQ(ItemId(&ball), ItemId(ItemType::Ball, 8));
  EXPECT_EQ(ItemId(&cushion), ItemId(ItemType::Cushion, 3));
  EXPECT_EQ(ItemId(&pocket), ItemId(ItemType::Pocket, 5));
  EXPECT_EQ(ItemId(&other), ItemId(ItemType::Default, 11));
  // A null object is refused with an exception and does not turn into a Default id.
  EXPECT_THROW(ItemId(nullptr), Orvane::ArgumentNullException);
}

}  // namespace
