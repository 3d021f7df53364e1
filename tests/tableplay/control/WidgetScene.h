#pragma once
// The control scene with the touch widgets as canvas elements, a recorder of
// the control events they raise, and a top camera over the table like the
// game's (43 above the ball centres, looking down, screen up along +z,
// orthographic size 26.67 at 720 x 1280: 1280 / 53.34 pixels per unit).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "tableplay/control/ControlScene.h"
#include "tableplay/control/MasseCtrl.h"
#include "tableplay/control/PreciseAim.h"
#include "tableplay/control/SidingBall.h"
#include "tableplay/control/TopCamCtrl.h"

namespace ControlTest {

// The control events, in the order they were raised, each with the value it
// carried (a direction, a spin point in x and y, an elevation, or nothing).
struct RaisedEvent {
  std::string name;
  Engine::Vector3 value;
};

class WidgetScene : public ControlScene {
 protected:
  void ListenToEvents() {
    using Engine::Vector2;
    using Engine::Vector3;
    auto v2 = [this](const char* name) {
      return [this, name](Vector2 v) { events.push_back({name, {v.x, v.y, 0.0f}}); };
    };
    auto v3 = [this](const char* name) { return [this, name](Vector3 v) { events.push_back({name, v}); }; };
    auto f = [this](const char* name) { return [this, name](float x) { events.push_back({name, {x, 0.0f, 0.0f}}); }; };
    auto none = [this](const char* name) { return [this, name] { events.push_back({name, {}}); }; };
    auto siding = facade->OnSetSiding();
    siding.Add(this, v2("OnSetSiding"));
    facade->SetOnSetSiding(siding);
    auto sidingEnd = facade->OnSetSidingEnd();
    sidingEnd.Add(this, v2("OnSetSidingEnd"));
    facade->SetOnSetSidingEnd(sidingEnd);
    auto rotate = facade->OnRotateCue();
    rotate.Add(this, v3("OnRotateCue"));
    facade->SetOnRotateCue(rotate);
    auto rotateEnd = facade->OnRotateCueEnd();
    rotateEnd.Add(this, v3("OnRotateCueEnd"));
    facade->SetOnRotateCueEnd(rotateEnd);
    auto angle = facade->OnSetCueAngle();
    angle.Add(this, f("OnSetCueAngle"));
    facade->SetOnSetCueAngle(angle);
    auto angleEnd = facade->OnSetCueAngleEnd();
    angleEnd.Add(this, f("OnSetCueAngleEnd"));
    facade->SetOnSetCueAngleEnd(angleEnd);
    auto pick = facade->OnPickCueBall();
    pick.Add(this, none("OnPickCueBall"));
    facade->SetOnPickCueBall(pick);
    auto move = facade->OnMoveCueBall();
    move.Add(this, v3("OnMoveCueBall"));
    facade->SetOnMoveCueBall(move);
    auto place = facade->OnPlaceCueBall();
    place.Add(this, v3("OnPlaceCueBall"));
    facade->SetOnPlaceCueBall(place);
  }

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e.name == name ? 1 : 0;
    return n;
  }
  const RaisedEvent* Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }

  // A widget element of the given size centred at screen point (x, y),
  // with a picture so that it takes the pointer.
  template <class T>
  T* MakeWidget(const std::string& name, float x, float y, float size) {
    Engine::SceneObject* o = Element(name, x - 360.0f, y - 640.0f, size, size, controlUI);
    o->AddComponent<Engine::Image>();
    return o->AddComponent<T>();
  }

  // The view drag: a full-screen element behind every other widget.
  Orvane::PoolControl::TopCamCtrl* MakeViewDrag(bool isTopView) {
    Engine::SceneObject* o = Element("ViewDrag", 0, 0, 720, 1280, canvasObject);
    o->GetTransform().SetAsFirstSibling();
    o->AddComponent<Engine::PointerTarget>();
    auto* drag = o->AddComponent<Orvane::PoolControl::TopCamCtrl>();
    drag->isTopView = isTopView;
    drag->canvas = canvas;
    drag->topCam = topCamera;
    return drag;
  }

  void MakeTopCamera() {
    Engine::SceneObject* o = Engine::SceneObject::Create("TopCamera");
    o->GetTransform().SetPosition({0.0f, 43.0f, 0.0f});
    o->GetTransform().LookAt({0.0f, 0.0f, 0.0f}, Engine::Vector3::Forward());
    topCamera = o->AddComponent<Engine::Camera>();
    topCamera->SetProjection(Engine::Camera::Projection::Orthographic);
    topCamera->SetOrthographicSize(26.67f);
    topCamera->SetClipPlanes(1.0f, 100.0f);
  }
  Engine::Vector3 ScreenOf(Engine::Vector3 world) const { return topCamera->WorldToScreenPoint(world); }

  Engine::Camera* topCamera = nullptr;
  std::vector<RaisedEvent> events;
};

}  // namespace ControlTest
