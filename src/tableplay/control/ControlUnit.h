#pragma once
// ControlUnit: base of the touch widgets of the pool table (the strike
// slider, the spin and elevation widgets, the aiming drags). The cue state
// switches them between controllable and not as a group. SetControllable
// stores the switch, sets the alpha of the widget's fading group (when its
// object has one) to 1 when controllable and 0.3 otherwise, and shows the
// objects of controlElements only while controllable.
//
// A widget starts not controllable. Main thread only.

#include <vector>

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/ui/PointerHandler.h"

namespace Orvane::PoolControl {

class IControlUnit {
 public:
  virtual ~IControlUnit() = default;
  virtual bool IsControllable() const = 0;
  virtual void SetIsControllable(bool value) = 0;
  virtual void SetControllable(bool isControllable) = 0;

 protected:
  IControlUnit() = default;
  IControlUnit(const IControlUnit&) = default;
  IControlUnit& operator=(const IControlUnit&) = default;
};

class ControlUnit : public Engine::PointerHandler, public IControlUnit {
 public:
  bool IsControllable() const override { return isControllable_; }
  void SetIsControllable(bool value) override { isControllable_ = value; }
  void SetControllable(bool isControllable) override;

  // Objects shown only while the widget is controllable.
  std::vector<Engine::Handle<Engine::SceneObject>> controlElements;

 private:
  bool isControllable_ = false;
};

}  // namespace Orvane::PoolControl
