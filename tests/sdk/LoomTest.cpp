/*
 * Queues callbacks for the main thread, from that thread and from workers, and steps frames by
 * hand to see when they run. A single dispatcher component on the root object takes at most ten
 * items per frame, in queue order. The tests also cover items that throw or queue more items, a
 * destroyed dispatcher, and queueing with no runtime at all.
 */
#include "sdk/Loom.h"

#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkObject.h"
#include "sdk/VelkUtility.h"

namespace {

using Velk::DelayedQueueItem;
using Velk::Loom;

class LoomTest : public EngineTest::RuntimeFixture {
 protected:
  // The items' record: written on the main thread only (by the items).
  std::vector<int> ran_;
};

TEST_F(LoomTest, TwentyFiveItemsFromAWorkerRunAsTenTenAndFiveInOrder) {
  // Makes the dispatcher here on the main thread, so the worker finds it already in place.
  Velk::VelkUtility::EnsureLoom();
  ASSERT_NE(Loom::Current(), nullptr);
  std::thread worker([this] {
    for (int i = 0; i < 25; ++i) {
      Loom::QueueOnMainThread([this](const DelayedQueueItem::Params& p) { ran_.push_back(std::any_cast<int>(p[0])); },
                              {i});
    }
  });
  worker.join();
  std::vector<std::size_t> perFrame;
  for (int frame = 0; frame < 4; ++frame) {
    const std::size_t before = ran_.size();
    Frame();
    perFrame.push_back(ran_.size() - before);
  }
  // The worker has been joined, so all 25 items are waiting before the first frame and the counts
  // are exact. The fourth frame shows that no item runs twice.
  EXPECT_EQ(perFrame, (std::vector<std::size_t>{10, 10, 5, 0}));
  std::vector<int> expected(25);
  for (int i = 0; i < 25; ++i) expected[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(ran_, expected);
}

TEST_F(LoomTest, ItemsFromSeveralWorkersAllRunOnTheMainThread) {
  Velk::VelkUtility::EnsureLoom();
  std::atomic<int> offMain{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&offMain, this] {
      for (int i = 0; i < 30; ++i) {
        Loom::QueueOnMainThread([&offMain, this] {
          if (!Velk::VelkDebug::IsMainThread()) ++offMain;
          ran_.push_back(1);
        });
      }
    });
  }
  // Frames run while the workers queue.
  for (int frame = 0; frame < 5; ++frame) Frame();
  for (std::thread& w : workers) w.join();
  // At ten items a frame, twelve frames are enough for all 120, even if the five frames above
  // found the queue empty.
  Frames(12);
  EXPECT_EQ(ran_.size(), 120u);
  EXPECT_EQ(offMain.load(), 0);
}

TEST_F(LoomTest, AnItemThatThrowsDoesNotStopTheOthers) {
  Loom::QueueOnMainThread([this] { ran_.push_back(1); });
  Loom::QueueOnMainThread([] { throw std::runtime_error("item failed"); });
  // Throws an int on purpose: a handler for std::exception alone would let it through and stop the
  // item behind it.
  Loom::QueueOnMainThread([] { throw 7; });
  Loom::QueueOnMainThread([this] { ran_.push_back(4); });
  Frame();
  EXPECT_EQ(ran_, (std::vector<int>{1, 4}));
  // An item that threw is finished with, and is not put back for another try.
  EXPECT_EQ(Loom::Current()->PendingCount(), 0u);
}

// Also shows that a running item may call QueueOnMainThread without a deadlock.
TEST_F(LoomTest, AnItemQueuedByAnItemRunsOnALaterFrame) {
  Loom::QueueOnMainThread([this] {
    ran_.push_back(1);
    Loom::QueueOnMainThread([this] { ran_.push_back(2); });
  });
  Frame();
  EXPECT_EQ(ran_, (std::vector<int>{1}));
  Frame();
  EXPECT_EQ(ran_, (std::vector<int>{1, 2}));
}

TEST_F(LoomTest, TheDispatcherIsOneComponentOnTheRootObject) {
  Loom* current = Loom::Current();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetSceneObject(), Velk::VelkObject::velkObject());
  Velk::VelkUtility::EnsureLoom();
  EXPECT_EQ(Loom::Current(), current);
  EXPECT_EQ(Velk::VelkObject::velkObject()->GetComponents<Loom>().size(), 1u);
}

TEST_F(LoomTest, ADestroyedDispatcherIsMadeAnewOnTheMainThread) {
  const Engine::Handle<Loom> first = Loom::Current();
  Velk::VelkObject::velkObject()->Destroy();
  Frame();
  // The handle is checked after a frame has passed since Destroy, and by then it no longer refers
  // to a live component.
  EXPECT_FALSE(first);
  Loom::QueueOnMainThread([this] { ran_.push_back(1); });
  Loom* second = Loom::Current();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetSceneObject(), Velk::VelkObject::velkObject());
  Frame();
  EXPECT_EQ(ran_, (std::vector<int>{1}));
}

TEST(LoomWithoutRuntimeTest, QueueingWithoutADispatcherDropsTheItem) {
  EngineTest::TemporaryDataHome home;
  EXPECT_EQ(Loom::Current(), nullptr);
  bool ran = false;
  Loom::QueueOnMainThread([&ran] { ran = true; });
  // The same call is made from a worker, where the item is dropped too. The join orders the
  // worker's accesses before the check of the plain bool.
  std::thread worker([&ran] { Loom::QueueOnMainThread([&ran] { ran = true; }); });
  worker.join();
  EXPECT_FALSE(ran);
  EXPECT_EQ(Loom::Current(), nullptr);
}

}  // namespace
