/*
 * Checks that a callback written to a control's slot can be read back and fired, and reaches just
 * the handlers it holds. The tests call the Controls storage through an IControl reference, so
 * each access goes through the virtual methods. A slot has no add or remove of its own: a caller
 * copies the held callback, edits the copy and writes it back, as Listen does. The first test logs
 * labels from fifteen slots, the second covers the strike, and the third covers empty slots,
 * removal and replacement.
 */
#include "tableplay/IControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixedmath/Fix64.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolControl::IControl;
using Orvane::PoolPhysics::Fix64PhysImpulse;

// A control that keeps the sixteen callbacks as plain values.
class Controls final : public IControl {
 public:
  // Each getter lends a const reference to the stored field, so a callback can be invoked in place
  // but not edited there. Each setter replaces the old value whole, handlers included; nothing is
  // merged.
  const ActionCallback& OnShowTopView() const override { return showTopView; }
  void SetOnShowTopView(ActionCallback v) override { showTopView = std::move(v); }
  const ActionCallback& OnShowSideView() const override { return showSideView; }
  void SetOnShowSideView(ActionCallback v) override { showSideView = std::move(v); }
  const ActionCallback& OnCancelStrike() const override { return cancelStrike; }
  void SetOnCancelStrike(ActionCallback v) override { cancelStrike = std::move(v); }
  const StrikeCueBallCallback& OnStrikeCueBall() const override { return strikeCueBall; }
  void SetOnStrikeCueBall(StrikeCueBallCallback v) override { strikeCueBall = std::move(v); }
  const ActionCallback& OnShowSiding() const override { return showSiding; }
  void SetOnShowSiding(ActionCallback v) override { showSiding = std::move(v); }
  const ActionCallback& OnHideSiding() const override { return hideSiding; }
  void SetOnHideSiding(ActionCallback v) override { hideSiding = std::move(v); }
  const SidingCallback& OnSetSiding() const override { return setSiding; }
  void SetOnSetSiding(SidingCallback v) override { setSiding = std::move(v); }
  const SidingCallback& OnSetSidingEnd() const override { return setSidingEnd; }
  void SetOnSetSidingEnd(SidingCallback v) override { setSidingEnd = std::move(v); }
  const DirectionCallback& OnRotateCue() const override { return rotateCue; }
  void SetOnRotateCue(DirectionCallback v) override { rotateCue = std::move(v); }
  const DirectionCallback& OnRotateCueEnd() const override { return rotateCueEnd; }
  void SetOnRotateCueEnd(DirectionCallback v) override { rotateCueEnd = std::move(v); }
  const ValueCallback& OnSetCueAngle() const override { return setCueAngle; }
  void SetOnSetCueAngle(ValueCallback v) override { setCueAngle = std::move(v); }
  const ValueCallback& OnSetCueAngleEnd() const override { return setCueAngleEnd; }
  void SetOnSetCueAngleEnd(ValueCallback v) override { setCueAngleEnd = std::move(v); }
  const ValueCallback& OnDragPower() const override { return dragPower; }
  void SetOnDragPower(ValueCallback v) override { dragPower = std::move(v); }
  const ActionCallback& OnPickCueBall() const override { return pickCueBall; }
  void SetOnPickCueBall(ActionCallback v) override { pickCueBall = std::move(v); }
  const DirectionCallback& OnMoveCueBall() const override { return moveCueBall; }
  void SetOnMoveCueBall(DirectionCallback v) override { moveCueBall = std::move(v); }
  const DirectionCallback& OnPlaceCueBall() const override { return placeCueBall; }
  void SetOnPlaceCueBall(DirectionCallback v) override { placeCueBall = std::move(v); }

 private:
  // These start default-constructed, which the last test relies on: an unwritten slot must report
  // no listeners and accept Invoke.
  ActionCallback showTopView, showSideView, cancelStrike, showSiding, hideSiding, pickCueBall;
  StrikeCueBallCallback strikeCueBall;
  SidingCallback setSiding, setSidingEnd;
  DirectionCallback rotateCue, rotateCueEnd, moveCueBall, placeCueBall;
  ValueCallback setCueAngle, setCueAngleEnd, dragPower;
};

// A listener as the match driver is one: it reads a slot, adds its handler
// to that value and writes it back.
template <class Callback, class Get, class Set, class Fn>
void Listen(IControl& control, Get get, Set set, const void* owner, Fn fn) {
  // A copy is needed because the getter's const reference cannot be added to. Callback appears in
  // no parameter, so callers must name it, while the other types are deduced.
  Callback value = (control.*get)();
  // Handlers already held are in the copy too, so they survive the write; starting from an empty
  // callback would drop them.
  value.Add(owner, fn);
  (control.*set)(std::move(value));
}

// Fires each filled slot once and compares the complete log. Two slots sharing one field, or a
// getter and setter using different fields, would leave a missing, extra or wrong entry.
TEST(IControl, EverySlotDispatchesToItsOwnHandler) {
  Controls controls;
  IControl& control = controls;
  std::vector<std::string> heard;
  // The label is kept as a bare pointer, which works because the callers pass string literals. The
  // log is captured by reference and must outlive each Invoke.
  auto action = [&heard](const char* name) { return [&heard, name] { heard.push_back(name); }; };
  Listen<IControl::ActionCallback>(control, &IControl::OnShowTopView, &IControl::SetOnShowTopView, &heard, action("top"));
  Listen<IControl::ActionCallback>(control, &IControl::OnShowSideView, &IControl::SetOnShowSideView, &heard, action("side"));
  Listen<IControl::ActionCallback>(control, &IControl::OnCancelStrike, &IControl::SetOnCancelStrike, &heard, action("cancel"));
  Listen<IControl::ActionCallback>(control, &IControl::OnShowSiding, &IControl::SetOnShowSiding, &heard, action("show spin"));
  Listen<IControl::ActionCallback>(control, &IControl::OnHideSiding, &IControl::SetOnHideSiding, &heard, action("hide spin"));
  Listen<IControl::ActionCallback>(control, &IControl::OnPickCueBall, &IControl::SetOnPickCueBall, &heard, action("pick"));
  auto spin = [&heard](const char* name) {
    // Both components are logged, so swapped coordinates show. std::to_string prints six decimals:
    // (0.25, -0.5) under "spin" becomes "spin 0.250000,-0.500000".
    return [&heard, name](Engine::Vector2 p) { heard.push_back(std::string(name) + " " + std::to_string(p.x) + "," + std::to_string(p.y)); };
  };
  Listen<IControl::SidingCallback>(control, &IControl::OnSetSiding, &IControl::SetOnSetSiding, &heard, spin("spin"));
  Listen<IControl::SidingCallback>(control, &IControl::OnSetSidingEnd, &IControl::SetOnSetSidingEnd, &heard, spin("spin end"));
  auto dir = [&heard](const char* name) {
    // Just z goes into the log, so the calls below give each direction slot a different z: 1, -1,
    // 2 and 3.
    return [&heard, name](Engine::Vector3 v) { heard.push_back(std::string(name) + " " + std::to_string(v.z)); };
  };
  Listen<IControl::DirectionCallback>(control, &IControl::OnRotateCue, &IControl::SetOnRotateCue, &heard, dir("rotate"));
  Listen<IControl::DirectionCallback>(control, &IControl::OnRotateCueEnd, &IControl::SetOnRotateCueEnd, &heard, dir("rotate end"));
  Listen<IControl::DirectionCallback>(control, &IControl::OnMoveCueBall, &IControl::SetOnMoveCueBall, &heard, dir("move"));
  Listen<IControl::DirectionCallback>(control, &IControl::OnPlaceCueBall, &IControl::SetOnPlaceCueBall, &heard, dir("place"));
  auto value = [&heard](const char* name) {
    return [&heard, name](float f) { heard.push_back(std::string(name) + " " + std::to_string(f)); };
  };
  Listen<IControl::ValueCallback>(control, &IControl::OnSetCueAngle, &IControl::SetOnSetCueAngle, &heard, value("angle"));
  Listen<IControl::ValueCallback>(control, &IControl::OnSetCueAngleEnd, &IControl::SetOnSetCueAngleEnd, &heard, value("angle end"));
  Listen<IControl::ValueCallback>(control, &IControl::OnDragPower, &IControl::SetOnDragPower, &heard, value("power"));

  // The firing order differs from the registration order, so the log must follow the calls: the
  // pick handler was added sixth but is heard thirteenth.
  control.OnShowTopView().Invoke();
  control.OnShowSideView().Invoke();
  control.OnCancelStrike().Invoke();
  control.OnShowSiding().Invoke();
  control.OnHideSiding().Invoke();
  control.OnSetSiding().Invoke(Engine::Vector2(0.25f, -0.5f));
  control.OnSetSidingEnd().Invoke(Engine::Vector2(0.5f, 0.0f));
  control.OnRotateCue().Invoke(Engine::Vector3(0.0f, 0.0f, 1.0f));
  control.OnRotateCueEnd().Invoke(Engine::Vector3(0.0f, 0.0f, -1.0f));
  control.OnSetCueAngle().Invoke(0.125f);
  control.OnSetCueAngleEnd().Invoke(0.25f);
  control.OnDragPower().Invoke(0.5f);
  control.OnPickCueBall().Invoke();
  control.OnMoveCueBall().Invoke(Engine::Vector3(1.0f, 0.0f, 2.0f));
  control.OnPlaceCueBall().Invoke(Engine::Vector3(1.0f, 0.0f, 3.0f));
  EXPECT_EQ(heard, (std::vector<std::string>{"top", "side", "cancel", "show spin", "hide spin", "spin 0.250000,-0.500000",
                                             "spin end 0.500000,0.000000", "rotate 1.000000", "rotate end -1.000000",
                                             "angle 0.125000", "angle end 0.250000", "power 0.500000", "pick",
                                             "move 2.000000", "place 3.000000"}));
}

TEST(IControl, TheStrikeCarriesItsSevenArgumentsExactly) {
  Controls controls;
  IControl& control = controls;
  // Raw values give single steps of the fixed-point format: 3 here, -7 and 5 in the impulse.
  // Rounding on the way through the callback could wipe these out and fail the comparison.
  const Fix64Vec3 cue = Fix64Vec3(Fix64::FromRaw(-50577534976), Fix64::Zero, Fix64::FromRaw(3));
  const Fix64PhysImpulse impulse(Fix64Vec3(Fix64(1), Fix64::Zero, Fix64::FromRaw(-7)), Fix64Vec3(Fix64::FromRaw(5), Fix64::Zero, Fix64::Zero));
  int calls = 0;
  IControl::StrikeCueBallCallback strike = control.OnStrikeCueBall();
  // The counter's address is the owner key. The captures are references, so calls, cue and impulse
  // must live until the Invoke below returns.
  strike.Add(&calls, [&](Fix64Vec3 pos, Engine::Vector3 aim, Engine::Vector2 spin, float elevation, float power, float phase,
                         Fix64PhysImpulse i) {
    ++calls;
    EXPECT_EQ(pos, cue);
    EXPECT_EQ(aim.z, 1.0f);
    EXPECT_EQ(spin.y, 0.5f);
    EXPECT_EQ(elevation, 0.25f);
    EXPECT_EQ(power, 0.75f);
    EXPECT_EQ(phase, 3.0f);
    EXPECT_EQ(i, impulse);
  });
  control.SetOnStrikeCueBall(strike);
  control.OnStrikeCueBall().Invoke(cue, Engine::Vector3(0.0f, 0.0f, 1.0f), Engine::Vector2(0.0f, 0.5f), 0.25f, 0.75f, 3.0f,
                                   impulse);
  // Without this the test would pass if the handler never ran, as its checks would be skipped.
  EXPECT_EQ(calls, 1);
}

// Takes one slot from empty to two handlers, then one, then empty again. Both counters reach 1,
// the removal lets just second go on to 2, and clearing leaves it there.
TEST(IControl, NoHandlerDoesNothingAndWritingReplacesTheValue) {
  Controls controls;
  IControl& control = controls;
  EXPECT_FALSE(control.OnDragPower().HasListeners());
  control.OnDragPower().Invoke(1.0f);  // nothing held: nothing happens
  int first = 0;
  int second = 0;
  IControl::ValueCallback both;
  both.Add(&first, [&first](float) { ++first; });
  both.Add(&second, [&second](float) { ++second; });
  // Passed as an lvalue and so copied: both keeps its two handlers, which the count near the end
  // depends on.
  control.SetOnDragPower(both);
  control.OnDragPower().Invoke(0.5f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // A listener that leaves removes its own handler from the held value.
  IControl::ValueCallback value = control.OnDragPower();
  // Removal goes by the owner key given to Add. It edits the local copy, so the control would
  // still call first until the value is written back.
  value.Remove(&first);
  control.SetOnDragPower(value);
  control.OnDragPower().Invoke(0.5f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // The copy read before was a value of its own: editing it changed nothing held.
  EXPECT_EQ(both.Count(), 2u);
  control.SetOnDragPower({});
  control.OnDragPower().Invoke(0.5f);
  EXPECT_EQ(second, 2);
}

}  // namespace
