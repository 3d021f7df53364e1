// The action sender: the repeat filter on a scripted unscaled clock, and the
// "action" messages it hands to the app's socket session.

#include "tableplay/messages/TableActionHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GoldenJson.h"
#include "RecordingSocket.h"
#include "engine/RuntimeFixture.h"
#include "engine/Time.h"

namespace {

using Engine::Json;
using MessagesTest::Golden;
using MessagesTest::RecordingSocket;
using MessagesTest::Text;
using Orvane::Network::SocketController;
using Orvane::PoolControl::ActionName;
using Orvane::PoolControl::AdjustSiding;
using Orvane::PoolControl::CueBall;
using Orvane::PoolControl::DragPower;
using Orvane::PoolControl::RotateCue;
using Orvane::PoolControl::SetCueAngle;
using Orvane::PoolControl::TableAction;
using Orvane::PoolControl::TableActionHelper;

// The repeat filter and the socket slot are shared by the whole process, so the fixture puts both
// into a known state before and after each test. Otherwise an action sent by one test could hold
// back the first action of the next.
class TableActionHelperTest : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    TableActionHelper::ResetThrottle();
    SocketController::SetSocket(socket);
  }
  void TearDown() override {
    // Empties the slot so that it does not keep this fixture's socket after the test is over.
    SocketController::SetSocket(nullptr);
    TableActionHelper::ResetThrottle();
    EndRun();
  }

  // Held by the test as well as the slot, so the test can read what was recorded and change the
  // state. A new fixture object, and so a new socket, is made for each test.
  std::shared_ptr<RecordingSocket> socket = std::make_shared<RecordingSocket>();
};

// The aim lies flat, with y at 0. Aim(0.6f, 0.8f) is a unit direction, as 0.36 + 0.64 = 1.
std::shared_ptr<const TableAction> Aim(float x, float z) { return std::make_shared<RotateCue>(std::array{x, 0.0f, z}); }
std::shared_ptr<const TableAction> Power(float p) { return std::make_shared<DragPower>(p); }

// One action offered after `wait` seconds of frames, and whether it goes out.
struct Step {
  // Counted from the step before, not from the start: waits of 0.375 and then 0.125 put the third
  // step 0.5 s after the first.
  double wait;
  ActionName name;
  // Null for an action that carries no data.
  std::shared_ptr<const TableAction> data;
  bool sent;
};

struct ThrottleCase {
  const char* name;
  float timeScale;
  std::vector<Step> steps;
};

// An action is dropped when it has the name of the last one sent and either 0.4 s have not passed
// or its data is equal. The time runs from the last action sent, not the last offered: a new angle
// refused at 0.375 s goes at 0.5 s, only 0.125 s after the refusal.
TEST_F(TableActionHelperTest, TheRepeatFilter) {
  const auto rotate = ActionName::rotate_cue;
  const auto drag = ActionName::drag_power;
  // The waits are sums of powers of two, so adding up the frames brings no rounding error near the
  // 0.4 s limit.
  const ThrottleCase cases[] = {
      {"two rotate_cue 0.125 s apart with different angles: the second is dropped, rotate_cue_end goes at once",
       1.0f,
       {{0.0, rotate, Aim(0, 1), true},
        {0.125, rotate, Aim(0.6f, 0.8f), false},
        {0.0, ActionName::rotate_cue_end, Aim(0.6f, 0.8f), true}}},
      {"a rotate_cue with a new angle goes once 0.4 s have passed", 1.0f,
       {{0.0, rotate, Aim(0, 1), true},
        {0.375, rotate, Aim(0.6f, 0.8f), false},
        {0.125, rotate, Aim(0.6f, 0.8f), true}}},
      {"a rotate_cue with the same angle is dropped however late", 1.0f,
       {{0.0, rotate, Aim(0, 1), true}, {10.0, rotate, Aim(0, 1), false}}},
      {"a drag_power with the same power is dropped however late", 1.0f,
       {{0.0, drag, Power(0.5f), true}, {0.5, drag, Power(0.5f), false}, {30.0, drag, Power(0.5f), false}}},
      {"a drag_power with another power goes once 0.4 s have passed", 1.0f,
       {{0.0, drag, Power(0.5f), true}, {0.25, drag, Power(0.625f), false}, {0.25, drag, Power(0.625f), true}}},
      {"a drag_power after any other action goes at once, even with the power sent before", 1.0f,
       {{0.0, drag, Power(0.5f), true},
        {0.0, ActionName::show_siding, nullptr, true},
        {0.0, drag, Power(0.5f), true}}},
      {"the same spin point and cue-ball position are dropped however late", 1.0f,
       {{0.0, ActionName::adjust_siding, std::make_shared<AdjustSiding>(std::array{0.25f, 0.0f}), true},
        {5.0, ActionName::adjust_siding, std::make_shared<AdjustSiding>(std::array{0.25f, 0.0f}), false},
        {0.0, ActionName::move_cue_ball, std::make_shared<CueBall>(std::array{1.0f, 0.0f, 2.0f}), true},
        {5.0, ActionName::move_cue_ball, std::make_shared<CueBall>(std::array{1.0f, 0.0f, 2.0f}), false}}},
      {"set_cue_angle has no equality test: the same elevation goes again after 0.4 s", 1.0f,
       {{0.0, ActionName::set_cue_angle, std::make_shared<SetCueAngle>(0.1f), true},
        {0.125, ActionName::set_cue_angle, std::make_shared<SetCueAngle>(0.1f), false},
        {0.5, ActionName::set_cue_angle, std::make_shared<SetCueAngle>(0.1f), true}}},
      {"an action without data repeats after 0.4 s", 1.0f,
       {{0.0, ActionName::show_top_view, nullptr, true},
        {0.25, ActionName::show_top_view, nullptr, false},
        {0.25, ActionName::show_top_view, nullptr, true}}},
      {"the cool-down runs on unscaled time while the game is paused", 0.0f,
       {{0.0, rotate, Aim(0, 1), true}, {0.25, rotate, Aim(1, 0), false}, {0.25, rotate, Aim(1, 0), true}}},
  };
  for (const ThrottleCase& c : cases) {
    // Without this the cases would affect each other: one ends by sending rotate_cue, and the next
    // opens with rotate_cue at once, which would be dropped.
    TableActionHelper::ResetThrottle();
    socket->sent.clear();
    Engine::Time::SetTimeScale(c.timeScale);
    std::vector<std::string> expected;
    for (const Step& step : c.steps) {
      // Frames of at most 0.25 s.
      for (double left = step.wait; left > 0.0; left -= 0.25) Frame(left < 0.25 ? left : 0.25);
      TableActionHelper::SendAfterCheck("20", step.name, step.data);
      // Only steps marked as sent add a body. An action without data is sent with an empty text as
      // act_data, not with the key left out.
      if (step.sent) expected.push_back(Text(Json::object({{"striker", "20"},
                                                          {"act_name", std::string(ToString(step.name))},
                                                          {"act_data", step.data ? step.data->ToJson() : ""}})));
    }
    std::vector<std::string> sent;
    for (const RecordingSocket::Sent& s : socket->sent) sent.push_back(Text(s.body));
    // Comparing the whole lists catches a missing, an extra and a misplaced message alike.
    EXPECT_EQ(sent, expected) << c.name;
  }
  // The last case leaves the scale at 0, and the scale is global.
  Engine::Time::SetTimeScale(1.0f);
}

TEST_F(TableActionHelperTest, SendsTheActionMessageThroughTheSlotWithTheReplyHandler) {
  TableActionHelper::SendAfterCheck("20", ActionName::rotate_cue, Aim(0.6f, 0.8f));
  // A different name from the action before, so it passes the filter although no frame has run in
  // between.
  TableActionHelper::SendAfterCheck("20", ActionName::pick_cue_ball, nullptr,
                                    [](const Orvane::Network::RecMessage&) {});
  ASSERT_EQ(socket->sent.size(), 2u);
  EXPECT_EQ(socket->sent[0].cmd, "action");
  EXPECT_EQ(socket->sent[0].sysname, "game");
  EXPECT_EQ(Text(socket->sent[0].body), Text(Golden("action_rotate_cue.json")));
  // No handler was passed to the first call, so the recorded flag is false; the second call's
  // lambda sets it.
  EXPECT_FALSE(socket->sent[0].withHandler);
  EXPECT_EQ(Text(socket->sent[1].body), Text(Golden("action_pick_cue_ball.json")));
  EXPECT_TRUE(socket->sent[1].withHandler);
  EXPECT_EQ(TableActionHelper::LastActionName(), ActionName::pick_cue_ball);
  // The last data is replaced along with the name, so the aim sent first is not kept beside
  // pick_cue_ball.
  EXPECT_FALSE(TableActionHelper::LastTableAction());
}

TEST_F(TableActionHelperTest, AnUnconnectedSessionRefusesTheActionButTheFilterCountsItSent) {
  socket->state = SocketController::SocketState::CLOSED;
  EngineTest::LogCapture log;
  TableActionHelper::SendAfterCheck("20", ActionName::drag_power, Power(0.5f));
  // The recorder adds an entry in SendCmd, so an empty list shows that the refusal comes before
  // that call.
  EXPECT_TRUE(socket->sent.empty());
  EXPECT_EQ(log.Count("[Warning]Socket 沒有連缐 卻發送 Socket Msg"), 1);
  // The name is stored although nothing went out, so the filter treats the refused action as the
  // latest one.
  EXPECT_EQ(TableActionHelper::LastActionName(), ActionName::drag_power);
}

}  // namespace
