// Multicast events: order, removal of the most recent equal listener, a call
// in progress unaffected by changes, listeners on destroyed objects.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;

// Free functions carry no state of their own, so they reach the current test's list through this
// pointer. It is set only while a test of the fixture runs, and FreeA and FreeB must not be called
// outside that time.
std::vector<std::string>* g_calls = nullptr;
void FreeA(int v) { g_calls->push_back("A" + std::to_string(v)); }
void FreeB(int v) { g_calls->push_back("B" + std::to_string(v)); }

// An ordinary struct rather than a component, to show that member listeners need no engine object
// behind them.
struct Plain {
  std::vector<std::string>& calls;
  std::string name;
  void On(int v) { calls.push_back(name + std::to_string(v)); }
  void Other(int v) { calls.push_back(name + "o" + std::to_string(v)); }
};

class EventTest : public RuntimeFixture {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override {
    // The base is torn down first, so g_calls still points to the list while that happens.
    RuntimeFixture::TearDown();
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
};

TEST_F(EventTest, ListenersRunInSubscriptionOrder) {
  Engine::Event<int> event;
  Plain p{calls, "p"};
  event.Add(&FreeA);
  event.Add<&Plain::On>(&p);
  event.Add(this, [this](int v) { calls.push_back("L" + std::to_string(v)); });
  event.Add(&FreeB);
  event.Invoke(1);
  EXPECT_THAT(calls, ElementsAre("A1", "p1", "L1", "B1"));
  EXPECT_EQ(event.Count(), 4u);
}

TEST_F(EventTest, RemoveTakesTheMostRecentlyAddedEqualListener) {
  Engine::Event<int> event;
  Plain p{calls, "p"};
  event.Add(&FreeA);
  event.Add<&Plain::On>(&p);
  event.Add(&FreeA);
  event.Add<&Plain::Other>(&p);
  event.Add<&Plain::On>(&p);
  event.Remove(&FreeA);
  event.Remove<&Plain::On>(&p);
  event.Invoke(2);
  // The order tells which entries were removed. Of A, p, A, po, p the later A and the later p are
  // gone; taking the earliest ones instead would have left A, po, p.
  EXPECT_THAT(calls, ElementsAre("A2", "p2", "po2"));
  // Removing a listener that is not there changes nothing.
  event.Remove(&FreeB);
  // The member function matches a listener but the target does not, so nothing is removed: both
  // have to be equal.
  event.Remove<&Plain::Other>(static_cast<Plain*>(nullptr));
  EXPECT_EQ(event.Count(), 3u);
}

TEST_F(EventTest, AListenerAddedOrRemovedDuringACallDoesNotChangeThatCall) {
  Engine::Event<int> event;
  event.Add(this, [&](int v) {
    calls.push_back("first" + std::to_string(v));
    event.Remove(&FreeB);
    event.Add(&FreeA);
  });
  event.Add(&FreeB);
  event.Invoke(1);
  // A call works on the listeners present when it began: FreeB still runs although it was just
  // removed, and FreeA waits for the next call.
  EXPECT_THAT(calls, ElementsAre("first1", "B1"));
  calls.clear();
  event.Invoke(2);  // now: first, A (B removed during the first call, A added twice)
  EXPECT_THAT(calls, ElementsAre("first2", "A2"));
}

TEST_F(EventTest, AThrowingListenerStopsTheCall) {
  Engine::Event<int> event;
  event.Add(&FreeA);
  event.Add(this, [](int) { throw std::runtime_error("listener failed"); });
  event.Add(&FreeB);
  // The exception passes through Invoke to the caller, and FreeB, which comes later in the order,
  // is never reached.
  EXPECT_THROW(event.Invoke(3), std::runtime_error);
  EXPECT_THAT(calls, ElementsAre("A3"));
}

struct Listening : Engine::Component {
  std::vector<std::string>* calls = nullptr;
  void On(int v) { calls->push_back("c" + std::to_string(v)); }
};

TEST_F(EventTest, AMemberListenerOnADestroyedObjectIsSkipped) {
  Engine::Event<int> event;
  auto* listener = Engine::SceneObject::Create("L")->AddComponent<Listening>();
  listener->calls = &calls;
  event.Add<&Listening::On>(listener);
  event.Invoke(1);
  listener->Destroy();
  Frame();
  event.Invoke(2);
  EXPECT_THAT(calls, ElementsAre("c1"));
  // The listener on the destroyed component is passed over during the call but not taken out, so
  // it still counts.
  EXPECT_EQ(event.Count(), 1u);
}

TEST_F(EventTest, EmptyEventAndClear) {
  Engine::Event<> event;
  EXPECT_FALSE(event.HasListeners());
  // Invoking an event without listeners does nothing, so callers need no check beforehand.
  event.Invoke();
  event.Add(this, [this] { calls.push_back("x"); });
  EXPECT_TRUE(event.HasListeners());
  event.Clear();
  event.Invoke();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace EngineTest
