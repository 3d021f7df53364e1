/*
 * Turns vertical pointer movement into the power share held by PoolActManager, and the release
 * into a cancel or a strike. The slider keeps no power of its own: a drag step starts from the
 * knob's y, writes the new share to the manager, and UpdateUI reads it back to place the knob for
 * the next step. A press shows the interface, OnUpdate feeds the drag steps while it lasts, and
 * OnPointerUp hands over to Release. Release judges the needle, bends the aim, raises the strike
 * event and ends in PlayStrikeAnimation, which makes the manager's Strike call.
 */
#include "tableplay/control/CueStrikeSlider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Color.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Input.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "poolphysics/CueStriker.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/PoolControlManager.h"
#include "tableplay/control/StrikeNoise.h"
#include "tableplay/messages/StrikeText.h"

namespace Orvane::PoolControl {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using Level = StrikeNoise::NoiseAccurate;

// Pi / 180: DeflectionDegrees answers in degrees, while std::sin and std::cos take radians.
constexpr float kDegToRad = 0.017453292f;

// std::to_chars writes the shortest digits that read back as the same float and no terminating
// null, so the string is built from the end pointer it returns.
std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string VectorText(Vector3 v) { return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")"; }

bool HaveTweens() { return Engine::TweenManager::HasCurrent(); }

}  // namespace

// True also means that m_PowerScaleBlacker is set, which is why callers use the image without
// another null check.
bool CueStrikeSlider::BlackerIsFilled() const {
  const Engine::Image* blacker = m_PowerScaleBlacker.Get();
  return blacker != nullptr && blacker->GetType() == Engine::Image::Type::Filled;
}

// Without a knob the answer is m_SliderMinY, the power 0 end, so a drag step then starts from no
// power.
float CueStrikeSlider::KnobY() const {
  Engine::Image* knob = m_SliderButton.Get();
  if (knob == nullptr || knob->GetSceneObject() == nullptr) return m_SliderMinY;
  return Engine::RectTransform::Of(*knob->GetSceneObject())->AnchoredPosition().y;
}

void CueStrikeSlider::PlaceKnob(float y, Vector3 scale) {
  Engine::Image* knob = m_SliderButton.Get();
  if (knob == nullptr || knob->GetSceneObject() == nullptr) return;
  Engine::RectTransform* rect = Engine::RectTransform::Of(*knob->GetSceneObject());
  rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
  knob->GetSceneObject()->GetTransform().SetLocalScale(scale);
}

// A Simple blacker starts dark over an opaque scale, as UpdateUI shows power by thinning it. A
// Filled one starts fully transparent together with the scale, and ShowUI fades both in. Image
// types other than these two are left as they are.
void CueStrikeSlider::OnEnable() {
  PlaceKnob(m_SliderMinY, zeroScale);
  if (IsControllable()) tipPause = false;
  Engine::Image* blacker = m_PowerScaleBlacker.Get();
  Engine::Image* scale = m_PowerScale.Get();
  if (blacker != nullptr && blacker->GetType() == Engine::Image::Type::Simple) {
    blacker->SetColor({0.0f, 0.0f, 0.0f, 0.7f});
    if (scale != nullptr) scale->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
  } else if (BlackerIsFilled()) {
    blacker->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    if (scale != nullptr) scale->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
  }
}

void CueStrikeSlider::OnDisable() { ResetTip(); }

void CueStrikeSlider::ResetTip() {
  touchBallTimer = 0.0f;
  if (Engine::SceneObject* tip = tipObject.Get()) tip->SetActive(false);
}

// The press point is stored so that the first frame step measures its delta from there and the
// knob does not jump. The status is set even without control; OnUpdate and OnDrag test that
// themselves.
void CueStrikeSlider::OnPointerDown(const Engine::PointerEventData& event) {
  mouseStatus = MouseStatus::pressed;
  lastMousePos = Vector3(event.position.x, event.position.y, 0.0f);
  ShowUI();
}

void CueStrikeSlider::OnUpdate() {
  if (mouseStatus == MouseStatus::pressed && IsControllable()) {
    const Vector2 pointer = Engine::Input::TouchSupported() && Engine::Input::TouchCount() > 0
                                ? Engine::Input::GetTouch(0).position
                                : Engine::Input::PointerPosition();
    OnDrag(pointer.y - lastMousePos.y);
    lastMousePos = Vector3(pointer.x, pointer.y, 0.0f);
  }
  // The timer also runs while the slider is not controllable, so once touchBallTipTime has passed
  // the tip appears in the first controllable frame.
  if (!tipPause && tipObject) {
    touchBallTimer += Engine::Time::DeltaTime();
    if (touchBallTimer > touchBallTipTime && IsControllable()) tipObject.Get()->SetActive(true);
  }
  // The swing grows from nothing at power 0.5: at 0.75 it is 0.5 * 3.5 = 1.75 to each side, at
  // full power 3.5. The other branch puts the object back to the centre, or it would stay where
  // the last sine left it.
  if (Engine::SceneObject* shake = shakeObject.Get()) {
    const float power = PoolActManager::Instance()->AimPowerPerc();
    if (power > 0.5f && !shakePause) {
      const float x = (power - 0.5f) * 2.0f * std::sin(Engine::Time::GameTime() * 70.0f) * 3.5f;
      shake->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
    } else {
      shake->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    }
  }
}

void CueStrikeSlider::OnDrag(float delta) {
  if (!IsControllable()) return;
  const Engine::Canvas* root = UIRoot.Get();
  const float scale = root != nullptr ? root->ScaleFactor() : 1.0f;
  // Dividing by the canvas scale turns screen pixels into canvas units. m_SliderMaxY is the lower
  // number, so it has to be the first bound of std::clamp. With the default ends, 60 pixels down
  // at canvas scale 2 move the knob from 0 to -30, and the power is -30 / -300 = 0.1. The two ends
  // must differ, as their difference is the divisor.
  const float y = std::clamp(KnobY() + delta / scale * dragSpeed, m_SliderMaxY, m_SliderMinY);
  const float power = (y - m_SliderMinY) / (m_SliderMaxY - m_SliderMinY);
  PoolActManager* cue = PoolActManager::Instance();
  cue->SetAimPowerPerc(power);
  if (StrikeNoise* noise = cue->strikeNoise.Get()) noise->SetAccurateLevel(power);
  // Must follow SetAimPowerPerc, because UpdateUI takes the power from the manager and not from
  // this step.
  UpdateUI();
  PoolControlManager::Instance()->OnDragPower().Invoke(cue->AimPowerPerc());
}

// Pauses the tip until HideUI or a controllable OnEnable starts it again, and lets the shake run,
// which the previous strike had paused.
void CueStrikeSlider::ShowUI() {
  ResetTip();
  shakePause = false;
  tipPause = true;
  PoolActManager* cue = PoolActManager::Instance();
  if (cue->StrikeNoiseEnabled()) {
    if (StrikeNoise* noise = cue->strikeNoise.Get()) {
      noise->SetEnabled(true);
      noise->SetUIActive(true);
    }
  }
  if (HaveTweens()) {
    if (Engine::Image* scale = m_PowerScale.Get()) Engine::TweenAlpha(*scale, 1.0f, 0.3f);
    // Just the Filled blacker is faded in here; the opacity of a Simple one follows the power in
    // UpdateUI.
    if (BlackerIsFilled()) Engine::TweenAlpha(*m_PowerScaleBlacker.Get(), 0.7f, 0.3f);
  }
  if (Engine::SceneObject* hide = m_uiHideOnDrag.Get()) hide->SetActive(false);
}

// The inverse of the mapping in OnDrag, so a power set elsewhere also lands the knob on the
// matching y. The knob's size is blended between zeroScale and oneScale. At power 0.25 a Filled
// blacker covers 0.75 of the scale and a Simple one has the opacity 0.7 * 0.75 = 0.525.
void CueStrikeSlider::UpdateUI() {
  PoolActManager* cue = PoolActManager::Instance();
  const float power = cue->AimPowerPerc();
  PlaceKnob(m_SliderMinY + power * (m_SliderMaxY - m_SliderMinY), zeroScale * (1.0f - power) + oneScale * power);
  if (Engine::Image* blacker = m_PowerScaleBlacker.Get()) {
    if (blacker->GetType() == Engine::Image::Type::Filled) {
      blacker->SetFillAmount(1.0f - power);
    } else if (blacker->GetType() == Engine::Image::Type::Simple) {
      const float k = 1.0f - power;
      blacker->SetColor({0.0f, 0.0f, 0.0f, 0.7f * k});
    }
  }
  if (StrikeNoise* noise = cue->strikeNoise.Get()) noise->SetAccurateLevel(power);
}

// Puts the pictures back to rest but leaves the manager's power alone, so a later UpdateUI would
// move the knob to that power again.
void CueStrikeSlider::HideUI() {
  Engine::Image* blacker = m_PowerScaleBlacker.Get();
  if (blacker != nullptr && blacker->GetType() == Engine::Image::Type::Simple) {
    blacker->SetColor({0.0f, 0.0f, 0.0f, 0.7f});
  } else if (BlackerIsFilled() && HaveTweens()) {
    if (Engine::Image* scale = m_PowerScale.Get()) Engine::TweenAlpha(*scale, 0.0f, 0.0f);
    Engine::TweenAlpha(*blacker, 0.0f, 0.0f);
  }
  if (Engine::SceneObject* hide = m_uiHideOnDrag.Get()) hide->SetActive(IsControllable());
  tipPause = false;
  PlaceKnob(m_SliderMinY, zeroScale);
}

void CueStrikeSlider::OnPointerUp(const Engine::PointerEventData& event) {
  // Set before the control test: if control was lost during the press, the status must still leave
  // pressed, or OnUpdate would go on dragging once control returned.
  mouseStatus = MouseStatus::released;
  lastMousePos = Vector3(event.position.x, event.position.y, 0.0f);
  if (!IsControllable()) return;
  Release();
}

void CueStrikeSlider::Release() {
  PoolActManager* cue = PoolActManager::Instance();
  PoolControlManager* facade = PoolControlManager::Instance();
  const float power = cue->AimPowerPerc();
  // The comparison is strict, so exactly kMinStrikePower still strikes. A cancel raises its own
  // event and never reaches the strike event or the animation.
  if (power < kMinStrikePower) {
    cue->CancelStrike();
    facade->OnCancelStrike().Invoke();
    return;
  }
  const Vector3 aim = cue->AimDirection();
  const float strikeForce = cue->GameSetting.strikeForce;
  const float sidingMultiplier = cue->GameSetting.sidingMultiplier;
  StrikeNoise* noise = cue->strikeNoise.Get();
  // The phase is read once and then used for the judgement, the log, the event and the label, so
  // they all speak of the same needle position. Without a StrikeNoise the strike counts as PERFECT
  // with no bias and goes straight.
  const float phase = noise != nullptr ? noise->GetTimingValue() : 0.0f;
  const int level = noise != nullptr ? noise->GetAccurateLevel(power, phase) : static_cast<int>(Level::PERFECT);
  const float bias = noise != nullptr ? noise->GetBiasValue() : 0.0f;
  const float deflection = DeflectionDegrees(level, bias);
  lastDeflection_ = deflection;
  const Vector3 unit = aim.Normalized();
  Engine::Log::Info("Accurate: " + std::string(StrikeNoise::Name(static_cast<Level>(level))) + ", timing: " +
                    Number(phase) + ", AccurateValue: " + Number(std::sin(phase)) + ", AimPowerPerc: " + Number(power) +
                    ", force: " + Number(strikeForce) + ", dir: " + VectorText(unit));
  if (Engine::Text* text = debugAngleText.Get()) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "Angle: %.2f", static_cast<double>(deflection));
    text->SetText(buffer);
  }
  // The aim turned by the deflection toward Cross(aim, up), in the plane of
  // the two (they are perpendicular).
  const Vector3 side = Vector3::Cross(unit, Vector3::Up()).Normalized();
  // For an aim along +z the side vector is (-1, 0, 0), so a deflection of 1 degree gives about
  // (-0.0175, 0, 0.9998).
  const float radians = deflection * kDegToRad;
  const Vector3 deflected = (unit * std::cos(radians) + side * std::sin(radians)).Normalized();
  const Fix64PhysImpulse made = PoolPhysics::CueStriker::GetImpulse(strikeForce * power, deflected, cue->CueAngle(),
                                                                     cue->SidingPoint(), kBallRadius, sidingMultiplier);
  // Played and sent with the bits the receiver reads from the text.
  const Fix64PhysImpulse impulse = StrikeText::RoundTrip(made);
  PoolPhysics::Ball* ball = cue->CueBall();
  const FixedMath::Fix64Vec3 position = ball != nullptr ? ball->Position() : FixedMath::Fix64Vec3::Zeros;
  // Raised before PlayStrikeAnimation makes the Strike call, so the position handed out is the cue
  // ball's place before the shot; without a cue ball it is zero.
  facade->OnStrikeCueBall().Invoke(position, aim, cue->SidingPoint(), cue->CueAngle(), power, phase, impulse);
  PlayStrikeAnimation(phase, impulse);
}

// A bias of 0.4 gives 0.1 degrees for GOOD, 0.65 for BAD and 1.4 for FAIL. The fixed parts keep
// BAD and FAIL off the line even at bias 0.
float CueStrikeSlider::DeflectionDegrees(int level, float bias) {
  switch (static_cast<Level>(level)) {
    case Level::PERFECT: return 0.0f;
    case Level::GOOD: return bias * 0.25f;
    case Level::BAD: return bias + 0.25f;
    case Level::FAIL: return bias + 1.0f;
    default:
      Engine::Log::Error("[Pool] Undefined accurate level?");
      return 0.0f;
  }
}

// Judges the timing again with the manager's present power, so the label fits the strike only
// while that power is still the one of the release.
std::string CueStrikeSlider::GetAccurateString(float timing) {
  PoolActManager* cue = PoolActManager::Instance();
  StrikeNoise* noise = cue->strikeNoise.Get();
  return AccurateString(noise != nullptr ? noise->GetAccurateLevel(cue->AimPowerPerc(), timing)
                                         : static_cast<int>(Level::PERFECT));
}

std::string CueStrikeSlider::AccurateString(int level) {
  switch (static_cast<Level>(level)) {
    case Level::PERFECT: return "完美";
    case Level::GOOD: return "好球";
    case Level::BAD: return "唉呀";
    case Level::FAIL: return "糟糕";
    default: return "程式出錯了！";
  }
}

void CueStrikeSlider::PlayStrikeAnimation(float timing, const Fix64PhysImpulse& impulse) {
  PoolActManager* cue = PoolActManager::Instance();
  Engine::Image* scale = m_PowerScale.Get();
  Engine::Image* blacker = m_PowerScaleBlacker.Get();
  if (HaveTweens() && scale != nullptr) Engine::TweenAlpha(*scale, 0.0f, 0.0f);
  if (blacker != nullptr && blacker->GetType() == Engine::Image::Type::Simple) {
    blacker->SetColor({0.0f, 0.0f, 0.0f, 0.7f});
  } else if (BlackerIsFilled() && HaveTweens()) {
    Engine::TweenAlpha(*blacker, 0.0f, 0.0f);
  }
  // The power can still be above 0.5 after the release, and without this OnUpdate would go on
  // shaking.
  shakePause = true;
  if (HaveTweens()) {
    Engine::Sequence sequence = Engine::TweenManager::Current().NewSequence();
    if (cue->StrikeNoiseEnabled()) {
      if (Engine::Text* label = accurateLabel.Get()) label->SetText(GetAccurateString(timing));
      if (Engine::CanvasGroup* group = accurateCanvas.Get()) {
        Engine::SceneObject* object = group->GetSceneObject();
        // Size, opacity and place are reset before the object is shown, because the previous
        // strike left it faded and moved. It grows in 0.2, then from 0.5 on rises and fades.
        object->GetTransform().SetLocalScale({0.0f, 0.0f, 0.0f});
        group->SetAlpha(1.0f);
        object->SetActive(true);
        Engine::RectTransform::Of(*object)->SetAnchoredPosition({0.0f, 0.0f});
        Engine::TweenLocalScale(object->GetTransform(), {1.0f, 1.0f, 1.0f}, 0.2f);
        Engine::TweenLocalPositionAxis(object->GetTransform(), Engine::Axis::Y, 60.0f, 0.5f)
            .SetDelay(0.5f)
            .SetEase(Engine::Ease::CubicIn);
        Engine::TweenAlpha(*group, 0.0f, 0.5f).SetDelay(0.5f).SetEase(Engine::Ease::CubicIn);
      }
      sequence.AppendInterval(0.7f);
    }
    // The callback runs later, when the slider may be gone, so it holds a handle and leaves if
    // that comes back null.
    Engine::Handle<CueStrikeSlider> self(this);
    sequence.AppendCallback([self] {
      CueStrikeSlider* s = self.Get();
      if (s == nullptr) return;
      if (Engine::SceneObject* hide = s->m_uiHideOnDrag.Get()) hide->SetActive(true);
      s->tipPause = true;
      if (Engine::CanvasGroup* group = s->accurateCanvas.Get()) group->GetSceneObject()->SetActive(false);
    });
  }
  // Outside the tween block, so the strike happens in this same call with or without a tween
  // manager and does not wait for the label.
  cue->Strike(timing, impulse);
}

}  // namespace Orvane::PoolControl
