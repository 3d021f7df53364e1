#pragma once
// LineDrawer: draws the predicted path of the planned strike on the table,
// from the cue state: the cue ball's path to its first contact, a ring where
// the cue ball stands at that contact (the ghost ball), the object ball's
// path after the contact and the cue ball's path after it.
//
// The prediction (PoolActManager::GetAimInfo) answers three traces of display
// points: 0 the cue ball before its first contact, 1 the object ball, 2 the
// cue ball after the contact, and the body the cue ball meets first. They
// are laid into four line renderers, each on its own object under
// "LineRenderers", turned (90, 0, 0) so that a line aligned to its object
// lies flat on the cloth:
//   - the cue-ball line, width 1: grey, or red when the first target is
//     illegal (a ball that the match driver's legal-target test rejects,
//     while trace 1 has a path); it starts 0.5 above the cloth at the cue
//     ball and comes down to the cloth one unit away (the cue's tip);
//   - the ghost ring, width 0.2, a closed loop of 21 positions of radius 0.4
//     round the end of trace 0, its last position on its first: white, or
//     red when illegal; with one point or none in trace 0 it keeps its state;
//   - the object-ball line, width 1, in the aimed ball's colour (white for a
//     cushion), and the cue-ball line after the contact, width 1, grey:
//     both hidden when the first target is illegal.
// A trace of one point or none shows no line. Every point is lifted 0.01
// off the cloth, and the points of each trace go through ClampAimPoint in
// order, so that a path stays on the table.
//
// The three path lines use lineTexture tiled along their length (one dash
// per unit), scrolled every frame by (-0.75, 0) per second of game time, so
// the dashes run along the path; the ring uses an additive material.
//
// The cue state asks for a redraw by setting needDrawAimLine; the next frame
// redraws once and clears it. The power of the cue state becomes a speed of
// power x strikeForce, power 0 counting as 0.5 (the line at no power shows a
// half-power strike); the accuracy needle's deflection is not applied.
// HidePhysicsAimLine hides the four lines unless the developer switch
// IsDebugDontHideAimLine is on.
//
// The lines' objects, materials and position lists are made once; once they
// have held a path as long, a redraw allocates nothing more.
//
// Main thread only.

#include <string_view>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "fixedmath/Fix64Vec3.h"
#include "simulator/aimlines/AimInfo.h"
#include "tableplay/control/CallRecord.h"

namespace Orvane::PoolControl {

class LineDrawer : public Engine::Component {
 public:
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using AimInfo = PoolPhysics::AimLines::AimInfo;

  static constexpr std::string_view ROOT_NAME = "LineRenderers";
  // The lift of every drawn point off the cloth.
  static constexpr float kLift = 0.01f;
  static constexpr float kPathWidth = 1.0f;
  static constexpr float kRingWidth = 0.2f;
  static constexpr float kRingRadius = 0.4f;
  static constexpr int kRingPositions = 21;
  // The dashes' speed along the path, in texture repeats per second.
  static constexpr float kScrollSpeed = 0.75f;
  // The cue-ball line starts this high above the cloth at the cue ball and
  // reaches the cloth one unit away.
  static constexpr float kCueLineRise = 0.5f;
  // The table rectangle a path point is kept in.
  static constexpr float kTableHalfWidth = 11.3f;
  static constexpr float kTableHalfLength = 19.5f;
  // A point outside is pulled back toward the previous one by this much at a
  // time, until it is inside or less than kClampRest of the segment is left.
  static constexpr float kClampStep = 0.33f;
  static constexpr float kClampRest = 0.02f;

  static constexpr Engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr Engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
  static constexpr Engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

  // ---- scene data ---------------------------------------------------------------
  // The material of the dashed path lines; a drawer made without one gets a
  // plain dash texture.
  Engine::Material lineTexture;
  // Made when the component is created.
  Engine::Handle<Engine::LineRenderer> aimline_cueBall_first;
  Engine::Handle<Engine::LineRenderer> aimline_cueBall_collide;
  Engine::Handle<Engine::LineRenderer> aimline_cueBall_second;
  Engine::Handle<Engine::LineRenderer> aimline_objBall_first;

  // ---- redraw requests --------------------------------------------------------------
  bool NeedDrawAimLine() const { return needDrawAimLine_; }
  void SetNeedDrawAimLine(bool value) {
    needDrawAimLine_ = value;
    if (value) record.Note("needDrawAimLine");
  }
  // The requests received, by name ("needDrawAimLine", "HidePhysicsAimLine"),
  // in order.
  CallRecord record;

  // ---- drawing --------------------------------------------------------------------------
  // The prediction of the cue state's strike, drawn.
  void DrawPhysicsAimLine();
  // The prediction of this impulse, drawn.
  void DrawPhysicsAimLine(const Fix64Vec3& linearVelocity, const Fix64Vec3& angularVelocity);
  // A prediction's traces laid into the four lines.
  void DrawAimInfo(AimInfo& info);
  void HidePhysicsAimLine();
  // The object-ball line is showing.
  bool IsAimBall() const;

  // The colour of a ball by id: the pairs 1/9, 2/10, ..., 7/15 share one;
  // 8 is grey; any other id white.
  static Engine::Color GetBallColor(int ballId);
  // Keeps a path point on the table: this_p itself when there is no last
  // point (hasLast false) or it lies inside the table rectangle; otherwise
  // the point pulled back toward last_p (see kClampStep), or last_p once
  // less than kClampRest is left.
  static Engine::Vector3 ClampAimPoint(bool hasLast, Engine::Vector3 last_p, Engine::Vector3 this_p);

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  Engine::LineRenderer* MakeLine(std::string_view name, const Engine::Material& material);
  void ScrollTextures();
  static void Show(const Engine::Handle<Engine::LineRenderer>& line, bool shown);
  // The trace's points through the clamp chain into the line, lifted.
  static void LayTrace(Engine::LineRenderer& line, const std::vector<Engine::Vector3>& points);

  Engine::Handle<Engine::SceneObject> root_;
  bool needDrawAimLine_ = false;
};

}  // namespace Orvane::PoolControl
