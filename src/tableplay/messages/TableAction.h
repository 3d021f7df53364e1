#pragma once
// TableAction: the data of a relayed cue action, one kind per control value.
// Each kind is written by the engine's JSON utility as an object with its
// one field:
//
//   RotateCue     {"cue_angle": [x, y, z]}        the aim direction
//   AdjustSiding  {"side_position": [x, y]}       the spin point
//   SetCueAngle   {"cue_angle": e}                the cue elevation
//   CueBall       {"ball_position": [x, y, z]}    the cue-ball position
//   DragPower     {"power_percentage": p}         the power, 0 to 1
//
// Values() gives the numbers in their field order, for the repeat filter of
// the sender. Check() is the receiver's test of a read action: every value
// finite, and an aim direction that is not zero (a zero direction would aim
// the cue nowhere; so would one too short or too long to be normalised in
// single precision); false with the reason.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "engine/json/JsonUtility.h"

namespace Orvane::PoolControl {

class TableAction {
 public:
  virtual ~TableAction() = default;

  virtual Engine::Json ToJsonObject() const = 0;
  std::string ToJson() const { return ToJsonObject().dump(); }
  virtual std::span<const float> Values() const = 0;
  virtual bool Check(std::string& error) const;

 protected:
  TableAction() = default;
  TableAction(const TableAction&) = default;
  TableAction& operator=(const TableAction&) = default;
};

// The JSON and the values of a kind, from its JsonFields().
template <class Kind>
class TableActionOf : public TableAction {
 public:
  Engine::Json ToJsonObject() const override { return Engine::JsonUtility::ToJsonObject(static_cast<const Kind&>(*this)); }
};

class RotateCue final : public TableActionOf<RotateCue> {
 public:
  RotateCue() = default;
  explicit RotateCue(const std::array<float, 3>& direction) : cue_angle(direction) {}
  std::span<const float> Values() const override { return cue_angle; }
  bool Check(std::string& error) const override;
  static constexpr auto JsonFields() { return std::make_tuple(Engine::MakeJsonField("cue_angle", &RotateCue::cue_angle)); }

  std::array<float, 3> cue_angle{};
};

class AdjustSiding final : public TableActionOf<AdjustSiding> {
 public:
  AdjustSiding() = default;
  explicit AdjustSiding(const std::array<float, 2>& point) : side_position(point) {}
  std::span<const float> Values() const override { return side_position; }
  static constexpr auto JsonFields() {
    return std::make_tuple(Engine::MakeJsonField("side_position", &AdjustSiding::side_position));
  }

  std::array<float, 2> side_position{};
};

class SetCueAngle final : public TableActionOf<SetCueAngle> {
 public:
  SetCueAngle() = default;
  explicit SetCueAngle(float elevation) : cue_angle(elevation) {}
  std::span<const float> Values() const override { return {&cue_angle, 1}; }
  static constexpr auto JsonFields() {
    return std::make_tuple(Engine::MakeJsonField("cue_angle", &SetCueAngle::cue_angle));
  }

  float cue_angle = 0.0f;
};

class CueBall final : public TableActionOf<CueBall> {
 public:
  CueBall() = default;
  explicit CueBall(const std::array<float, 3>& position) : ball_position(position) {}
  std::span<const float> Values() const override { return ball_position; }
  static constexpr auto JsonFields() {
    return std::make_tuple(Engine::MakeJsonField("ball_position", &CueBall::ball_position));
  }

  std::array<float, 3> ball_position{};
};

class DragPower final : public TableActionOf<DragPower> {
 public:
  DragPower() = default;
  explicit DragPower(float power) : power_percentage(power) {}
  std::span<const float> Values() const override { return {&power_percentage, 1}; }
  static constexpr auto JsonFields() {
    return std::make_tuple(Engine::MakeJsonField("power_percentage", &DragPower::power_percentage));
  }

  float power_percentage = 0.0f;
};

}  // namespace Orvane::PoolControl
