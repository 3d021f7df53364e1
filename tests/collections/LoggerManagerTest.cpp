// The logging facade, its click-log hub, the message templates and the
// service registry.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "collections/EventLog.h"
#include "collections/LogHelper.h"
#include "collections/LoggerManager.h"
#include "collections/ServiceLocator.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64.h"

namespace LoggerManagerTest {
namespace {

using ::testing::ElementsAre;
using Engine::SceneManager;
using Engine::SceneObject;
using EngineTest::LogCapture;
using Orvane::Utilities::Logger::ClickLogData;
using Orvane::Utilities::Logger::ClickLogValue;
using Orvane::Utilities::Logger::EventLog;
using Orvane::Utilities::Logger::LoggerManager;
using Orvane::Utilities::Logger::LogInfo;
using Orvane::Utilities::Logger::LogTemplate;
using ClickLogEvent = EventLog::ClickLogEvent;

// ---- the hub -------------------------------------------------------------------

// A run with its first scene loaded: the start-up hook has made the facade.
class ClickLogTest : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    SceneManager::RegisterScene("Start", [](Engine::Scene&) {});
    SceneManager::LoadScene("Start");
  }
  // One delivery to one listener. The raw pointer is kept to compare identity and does not keep
  // the values alive, so it may be dereferenced only while the sender's shared pointer exists.
  struct Received {
    std::string listener;
    ClickLogEvent id;
    const std::vector<ClickLogValue>* values;
  };
  // Subscribes a recorder under the given name. The lambda appends to this fixture's list through
  // the captured pointer, so the fixture must outlive any event raised to it.
  void Listen(const char* name) {
    LoggerManager::Instance()->OnClickLogEvent.Add(name, [this, name](ClickLogEvent id, const ClickLogData& data) {
      received.push_back({name, id, data.get()});
    });
  }
  std::vector<Received> received;
};

TEST_F(ClickLogTest, TheStartUpHookMadeOneFacadeThatSurvivesLoads) {
  LoggerManager* facade = LoggerManager::Instance();
  ASSERT_NE(facade, nullptr);
  EXPECT_EQ(facade->Name(), "LoggerManager");
  // The persistent scene is not replaced by a scene load, which is what lets the facade live on.
  EXPECT_EQ(facade->GetSceneObject()->GetScene(), SceneManager::PersistentScene());
  EXPECT_EQ(SceneManager::FindAll<LoggerManager>().size(), 1u);
  // Both code tables start without a value, which differs from being present but empty.
  EXPECT_FALSE(facade->Config().dicSystemCode.has_value());
  EXPECT_FALSE(facade->Config().dicClassCode.has_value());
}

TEST_F(ClickLogTest, EveryListenerGetsTheSameIdAndValuesInSubscriptionOrder) {
  LoggerManager::CreatClickLog(ClickLogEvent::A1, nullptr);  // no listener: nothing happens
  Listen("first");
  Listen("second");
  // The two entries have different types on purpose: a click log value can carry a number or a
  // text.
  auto values = std::make_shared<std::vector<ClickLogValue>>(std::vector<ClickLogValue>{int32_t{3}, std::string("7")});
  LoggerManager::CreatClickLog(ClickLogEvent::Energy1, values);
  LoggerManager::CreatClickLog(ClickLogEvent::E01);
  // Two events reach two listeners each, so four records are expected. They are grouped by event:
  // records 0 and 1 belong to Energy1, 2 and 3 to E01. The A1 event raised before anyone listened
  // is not stored for later.
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].listener, "first");
  EXPECT_EQ(received[1].listener, "second");
  EXPECT_EQ(received[0].id, ClickLogEvent::Energy1);
  EXPECT_EQ(received[1].id, ClickLogEvent::Energy1);
  EXPECT_EQ(received[0].values, values.get());  // the same object, not a copy
  EXPECT_EQ(received[1].values, values.get());
  EXPECT_EQ(received[2].id, ClickLogEvent::E01);
  EXPECT_EQ(received[2].values, nullptr);  // none stays none
}

TEST_F(ClickLogTest, AnIdOutsideTheListPassesThroughUnchanged) {
  Listen("only");
  // The cast builds an id without a name in the list. The hub forwards the number and does not
  // check it or replace it with a default.
  LoggerManager::CreatClickLog(static_cast<ClickLogEvent>(4242));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(static_cast<int32_t>(received[0].id), 4242);
}

TEST_F(ClickLogTest, AFailingListenerStopsTheCallAndReachesTheCaller) {
  Listen("first");
  // The throwing listener sits between two recorders, subscribed under the fixture's address
  // instead of a name. Delivery runs in subscription order, so "first" has already recorded the
  // event when the exception leaves the call, and "third" is not reached.
  LoggerManager::Instance()->OnClickLogEvent.Add(this, [](ClickLogEvent, const ClickLogData&) {
    throw std::runtime_error("upload failed");
  });
  Listen("third");
  EXPECT_THROW(LoggerManager::CreatClickLog(ClickLogEvent::A2), std::runtime_error);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].listener, "first");
}

TEST_F(ClickLogTest, AfterTheRunNoFacadeIsMadeAndEventsAreDropped) {
  // The run must end before the event is raised: during a run the call would find or make a
  // facade, whereas afterwards it has to drop the event and create nothing.
  EndRun();
  LoggerManager::CreatClickLog(ClickLogEvent::A3);
  EXPECT_EQ(LoggerManager::Instance(), nullptr);
}

// The facade made on demand before the start-up hook has run. The bases keep
// their state per type for the whole process, so this runs in a new process.
#define CHILD_CHECK(condition)                                                    \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
      std::exit(1);                                                               \
    }                                                                             \
  } while (false)

// The scenario for the child process. It uses CHILD_CHECK because the parent sees only the exit
// code, so a failed expectation has to end the process with 1. The facade is first created by a
// log call, then a scene load brings the start-up copy, and the first facade must win.
void ClickLogBeforeTheStartUpHook() {
  // Declaration order matters: the runtime is given the clock, so the clock is declared before it
  // and destroyed after it.
  EngineTest::TemporaryDataHome home;
  Engine::ManualClock clock;
  Engine::Runtime runtime(clock);
  SceneManager::RegisterScene("Start", [](Engine::Scene&) {});
  // Confirms that the process starts without a facade; otherwise the next call would not test
  // creation on demand.
  CHILD_CHECK(!LoggerManager::IsInstance());
  std::vector<ClickLogEvent> ids;
  LoggerManager::CreatClickLog(ClickLogEvent::A1);  // makes the facade
  LoggerManager* first = LoggerManager::Instance();
  CHILD_CHECK(first != nullptr && first->Name() == "LoggerManager");
  // The listener is added after the A1 event, so that event is missing from the list. The address
  // of the list serves as the subscription key.
  first->OnClickLogEvent.Add(&ids, [&ids](ClickLogEvent id, const ClickLogData&) { ids.push_back(id); });

  SceneManager::LoadScene("Start");  // the start-up hook's copy removes itself
  // One step of the runtime passes before the facades are counted, so that the removal of the
  // extra copy can take effect.
  clock.Advance(0.02);
  runtime.Step();
  // The pointer must be unchanged, since a replacement facade would have lost the listener added
  // above.
  CHILD_CHECK(LoggerManager::Instance() == first);
  CHILD_CHECK(SceneManager::FindAll<LoggerManager>(true).size() == 1);
  LoggerManager::CreatClickLog(ClickLogEvent::B4);
  // Exactly one B4 shows that the listener survived the load and that the event was not delivered
  // twice.
  CHILD_CHECK(ids.size() == 1 && ids[0] == ClickLogEvent::B4);
}

TEST(ClickLogStartUpTest, AFacadeMadeOnDemandKeepsItsListenersWhenTheStartUpCopyArrives) {
  // The threadsafe style starts the test program anew for the child, so state held per type is
  // fresh. The fast style would fork and inherit whatever earlier tests had left in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The scenario has a function of its own so that its runtime, clock and data home are destroyed
  // on return. std::exit does not run the destructors of local objects, so they must be gone
  // before it is called.
  EXPECT_EXIT(
      {
        ClickLogBeforeTheStartUpHook();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- levels and templates ------------------------------------------------------

TEST(LoggerManagerLogTest, LevelsOutsideTraceToCriticalAreWrittenAtNone) {
  struct Case {
    int level;
    Engine::LogLevel written;
  };
  // Levels 0 to 5 keep their meaning. 6 is None itself, and both a higher number and a negative
  // one fall back to None; the line is still written, not dropped.
  const Case cases[] = {{0, Engine::LogLevel::Trace},       {2, Engine::LogLevel::Information},
                        {5, Engine::LogLevel::Critical},    {6, Engine::LogLevel::None},
                        {7, Engine::LogLevel::None},        {-1, Engine::LogLevel::None}};
  for (const Case& c : cases) {
    // A new capture for each case keeps the entry count at one.
    LogCapture log;
    LoggerManager::Log(static_cast<LogInfo>(c.level), "level {0}", c.level);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, c.written) << c.level;
    EXPECT_EQ(log.Entries()[0].category, "Orvane.Utilities.Logger.LoggerManager");
    EXPECT_EQ(log.Entries()[0].message, "level " + std::to_string(c.level));
  }
}

TEST(LoggerManagerLogTest, TheCallersTemplatesAreFilledInOrder) {
  LogCapture log;
  LoggerManager::Log(LogInfo::Information, "[{0}]{1}", "Socket", "closed");
  LoggerManager::Log(LogInfo::Information, "[Initialize] {0}", "NetworkManager");
  LoggerManager::Log(LogInfo::Information, "[{0}] {1}", "Notification", "scheduled");
  // The overload with an exception adds its text on a new line after the filled-in message, so
  // "[Http]failed" is followed by "timeout".
  LoggerManager::Log(LogInfo::Error, std::runtime_error("timeout"), "[{0}]{1}", "Http", "failed");
  ASSERT_EQ(log.Entries().size(), 4u);
  EXPECT_EQ(log.Entries()[0].message, "[Socket]closed");
  EXPECT_EQ(log.Entries()[1].message, "[Initialize] NetworkManager");
  EXPECT_EQ(log.Entries()[2].message, "[Notification] scheduled");
  EXPECT_EQ(log.Entries()[3].message, "[Http]failed\ntimeout");
}

TEST(LogTemplateTest, PlaceholdersTakeTheArgumentsByOrderOfAppearance) {
  struct Case {
    std::string expected;
    std::string actual;
  };
  // Arguments are handed out from left to right and the text inside the braces is not consulted.
  // In "{{0}} is {0} }" the doubled braces write "{0}" and use no argument, so 5 goes to the
  // second placeholder, and the lone closing brace is copied as it stands.
  const Case cases[] = {
      {"b a", LogTemplate::Format("{1} {0}", "b", "a")},                 // numbers do not matter
      {"x x?", LogTemplate::Format("{0} {0}{2}", "x", "x", "?")},        // each occurrence takes the next
      {"1 {1}", LogTemplate::Format("{0} {1}", 1)},                       // nothing left: written as it stands
      {"only", LogTemplate::Format("only", 1, 2)},                        // extra arguments are ignored
      {"{0} is 5 }", LogTemplate::Format("{{0}} is {0} }", 5)},          // doubled braces are literal
      {"{ open 3", LogTemplate::Format("{ open {0}", 3)},                 // an unclosed brace is text
      {"named 7", LogTemplate::Format("named {player}", 7)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(LogTemplateTest, ArgumentsAreWrittenAsText) {
  const std::vector<int> balls{1, 9, 15};
  const std::array<std::string, 2> names{"solid", "stripe"};
  // Each inner list is written with the same separator as the outer one, giving "1, 2" and "3"
  // joined to "1, 2, 3". The nesting cannot be seen in the result.
  const std::list<std::vector<int>> nested{{1, 2}, {3}};
  const std::optional<int> none;
  const int* nullInt = nullptr;
  const int seven = 7;
  const char* nullText = nullptr;
  EXPECT_EQ(LogTemplate::Format("{0}", balls), "1, 9, 15");
  // An empty list is written as no text at all, unlike a missing value, which becomes "(null)".
  EXPECT_EQ(LogTemplate::Format("{0}|{1}", names, std::vector<int>{}), "solid, stripe|");
  EXPECT_EQ(LogTemplate::Format("{0}", nested), "1, 2, 3");
  EXPECT_EQ(LogTemplate::Format("{0} {1} {2} {3}", true, false, 'c', std::string_view("sv")), "True False c sv");
  // The float is written as the short text that identifies it, not widened to double first, which
  // would show extra digits. The unsigned value is above the range of a signed 32-bit integer and
  // must not turn negative.
  EXPECT_EQ(LogTemplate::Format("{0} {1} {2} {3}", 0.1f, 0.1, -3, 4000000000u), "0.1 0.1 -3 4000000000");
  // A pointer to a number is followed: null gives "(null)" and a valid one gives the number it
  // points to, here 7. An empty optional and a null character pointer are treated like null.
  EXPECT_EQ(LogTemplate::Format("{0} {1} {2} {3} {4}", nullptr, none, nullInt, &seven, nullText), "(null) (null) (null) 7 (null)");
  // An enumeration value is written as its number, although the click log ids also have names.
  EXPECT_EQ(LogTemplate::Format("{0}", ClickLogEvent::LOW_MEMORY), "10001");
  // Half of the raw value of one is 0.5, so the text shows the number represented and not the raw
  // integer.
  EXPECT_EQ(LogTemplate::Format("{0}", FixedMath::Fix64::FromRaw(FixedMath::Fix64::ONE / 2)), "0.5");
}

// ---- event ids, helper and registry --------------------------------------------

TEST(EventLogTest, IdsAndNames) {
  struct Case {
    ClickLogEvent id;
    int32_t value;
    const char* name;
  };
  // The number does not follow from the digits in the name: A4_S_2 is 7, which moves A5 to 8.
  // Groups also start at separate bases, such as 1 for A1 and 101 for B1, so inserting an id in
  // the middle must not shift the others.
  const Case cases[] = {{ClickLogEvent::A1, 1, "A1"},           {ClickLogEvent::A4_S_2, 7, "A4_S_2"},
                        {ClickLogEvent::A5, 8, "A5"},           {ClickLogEvent::B1, 101, "B1"},
                        {ClickLogEvent::B10, 110, "B10"},       {ClickLogEvent::Energy2, 202, "Energy2"},
                        {ClickLogEvent::Ingame7, 307, "Ingame7"}, {ClickLogEvent::W6, 506, "W6"},
                        {ClickLogEvent::E02, 1101, "E02"},      {ClickLogEvent::LOW_MEMORY, 10001, "LOW_MEMORY"}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int32_t>(c.id), c.value);
    EXPECT_EQ(Orvane::Utilities::Logger::ToString(c.id), c.name);
  }
  // 111 comes directly after B10, which is 110, and has no name, so the number itself is returned
  // as text.
  EXPECT_EQ(Orvane::Utilities::Logger::ToString(static_cast<ClickLogEvent>(111)), "111");
}

TEST(LogHelperTest, Categories) {
  LogCapture log;
  Orvane::Utilities::LogHelper::Loggger().Write(Engine::LogLevel::Warning, "global line");
  // The category for a type is its full dotted name, the same one the facade writes its own lines
  // under.
  Orvane::Utilities::LogHelper::GetLogger<LoggerManager>().Write(Engine::LogLevel::Debug, "typed line");
  Orvane::Utilities::LogHelper::GetLogger("Orvane.Network").Write(Engine::LogLevel::Trace, "named line");
  ASSERT_EQ(log.Entries().size(), 3u);
  EXPECT_EQ(log.Entries()[0].category, "Global");
  EXPECT_EQ(log.Entries()[1].category, "Orvane.Utilities.Logger.LoggerManager");
  EXPECT_EQ(log.Entries()[2].category, "Orvane.Network");
  EXPECT_EQ(log.Entries()[2].level, Engine::LogLevel::Trace);
}

// The registry finds a service by its type alone; the id tells two instances of this type apart.
struct Service {
  int id;
};
struct OtherService {};

TEST(ServiceLocatorTest, RegisterReplacesResolveFindsAndResetEmpties) {
  using Orvane::Utilities::ServiceLocator;
  // The second registration of the same type replaces the first without an error, so resolving
  // gives id 2.
  ServiceLocator::Register(std::make_shared<Service>(Service{1}));
  ServiceLocator::Register(std::make_shared<Service>(Service{2}));
  EXPECT_EQ(ServiceLocator::Resolve<Service>()->id, 2);
  // A registered null still counts as an entry: resolving it returns null. After the reset the
  // same type throws, so callers can tell "registered as null" from "never registered".
  ServiceLocator::Register<OtherService>(nullptr);
  EXPECT_EQ(ServiceLocator::Resolve<OtherService>(), nullptr);
  ServiceLocator::Reset();
  EXPECT_THROW(ServiceLocator::Resolve<Service>(), Orvane::KeyNotFoundException);
  EXPECT_THROW(ServiceLocator::Resolve<OtherService>(), Orvane::KeyNotFoundException);
}

}  // namespace
}  // namespace LoggerManagerTest
