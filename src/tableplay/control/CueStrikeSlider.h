#pragma once
// CueStrikeSlider: the power slider. Dragging its knob sets the power share
// (the knob's local y from m_SliderMinY at power 0 to m_SliderMaxY at power
// 1, the lower one being the full-power end); the release either cancels
// (power below 0.05) or strikes.
//
// A strike on release: the accuracy needle's phase at that frame judges it
// (PERFECT, GOOD, BAD, FAIL, see StrikeNoise) and the bias within the zone
// gives the deflection in degrees: PERFECT 0, GOOD bias x 0.25, BAD
// bias + 0.25, FAIL bias + 1. The aim is turned by the deflection toward
// Cross(aim, up), always to the same side of the player's line, and the cue
// striker makes the impulse from the deflected direction with speed
// strikeForce x power. The strike event carries the aim as the player set it
// (not deflected), the phase and the impulse.
//
// The impulse travels to the other device as decimal text read through a
// double, which from 2^21 up keeps fewer bits than a Fix64 holds. The slider
// therefore plays and sends the impulse as the receiver reads it (its text
// round trip), so that both devices strike with the same bits.
//
// The frame step follows the pointer while the knob is pressed and the
// slider is controllable. Main thread only.

#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "tableplay/control/ControlUnit.h"

namespace Orvane::PoolControl {

class CueStrikeSlider : public ControlUnit {
 public:
  using Fix64PhysImpulse = PoolPhysics::Fix64PhysImpulse;
  enum class MouseStatus { pressed = 0, released = 1 };

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.CueStrikeSlider";
  // A release below this power cancels.
  static constexpr float kMinStrikePower = 0.05f;
  // The ball radius the strike impulse is made for.
  static constexpr float kBallRadius = 0.5f;

  bool TakesDrag() const override { return true; }
  void OnPointerDown(const Engine::PointerEventData& event) override;
  void OnPointerUp(const Engine::PointerEventData& event) override;

  // The pointer's drag events are not used: the frame step reads the
  // pointer while the knob is pressed.
  using ControlUnit::OnDrag;
  // One drag step of delta pixels of vertical pointer movement.
  void OnDrag(float delta);
  void ShowUI();
  void UpdateUI();
  void HideUI();
  std::string GetAccurateString(float timing);
  // The label of an accuracy level (a NoiseAccurate as an integer).
  static std::string AccurateString(int level);
  // The deflection in degrees of a strike of this level and bias; a level
  // outside 0 to 3 logs an error and deflects nothing.
  static float DeflectionDegrees(int level, float bias);
  void PlayStrikeAnimation(float timing, const Fix64PhysImpulse& impulse);
  void ResetTip();

  MouseStatus Status() const { return mouseStatus; }
  // The deflection of the last strike, in degrees.
  float LastDeflection() const { return lastDeflection_; }

  Engine::Handle<Engine::Image> m_SliderButton;
  Engine::Handle<Engine::Image> m_PowerScale;
  Engine::Handle<Engine::Image> m_PowerScaleBlacker;
  Engine::Handle<Engine::CanvasGroup> accurateCanvas;
  Engine::Handle<Engine::Text> accurateLabel;
  Engine::Handle<Engine::SceneObject> m_uiHideOnDrag;
  float m_SliderMinY = 0.0f;
  float m_SliderMaxY = -300.0f;
  Engine::Handle<Engine::SceneObject> shakeObject;
  float touchBallTipTime = 5.0f;
  float dragSpeed = 1.0f;
  Engine::Vector3 zeroScale{0.154f, 0.192f, 0.0f};
  Engine::Vector3 oneScale{0.3227f, 0.3971f, 0.0f};
  Engine::Handle<Engine::SceneObject> tipObject;
  Engine::Handle<Engine::Canvas> UIRoot;
  Engine::Handle<Engine::Text> debugAngleText;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void Release();
  void PlaceKnob(float y, Engine::Vector3 scale);
  float KnobY() const;
  bool BlackerIsFilled() const;

  Engine::Vector3 lastMousePos;
  MouseStatus mouseStatus = MouseStatus::released;
  bool shakePause = false;
  bool tipPause = false;
  float touchBallTimer = 0.0f;
  float lastDeflection_ = 0.0f;
};

}  // namespace Orvane::PoolControl
