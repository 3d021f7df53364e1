/*
 * Keeps one program-wide map from pockets to their aim-target components in step with each
 * component's pocket and enabled state. OnCreate, SetParent and Release change the pocket,
 * OnEnable and OnDisable switch the entry on and off, and registration goes through Register and
 * Unregister. The key in use is kept in registeredUnder, because parent may already name another
 * pocket when the old entry has to go.
 */
#include "rules/ai/PoolAIPocketTarget.h"

#include "engine/SceneObject.h"
#include "rules/ai/AiText.h"

namespace Orvane::AI {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

std::map<const PoolPhysics::Pocket*, PoolAIPocketTarget*>& PoolAIPocketTarget::Registry() {
  static std::map<const Pocket*, PoolAIPocketTarget*> instances;
  return instances;
}

bool PoolAIPocketTarget::TryGetTarget(const Pocket* pocket, PoolAIPocketTarget*& target) {
  if (pocket == nullptr) return false;
  const auto& registry = Registry();
  const auto it = registry.find(pocket);
  if (it == registry.end()) return false;
  target = it->second;
  return true;
}

void PoolAIPocketTarget::Register() {
  Unregister();
  Pocket* pocket = parent.Get();
  if (pocket == nullptr) return;
  // A second component for the same pocket replaces the first one here.
  Registry()[pocket] = this;
  registeredUnder = pocket;
}

void PoolAIPocketTarget::Unregister() {
  if (registeredUnder == nullptr) return;
  auto& registry = Registry();
  const auto it = registry.find(registeredUnder);
  // The entry is erased only if it still points to this component; otherwise a replaced component
  // would remove its successor.
  if (it != registry.end() && it->second == this) registry.erase(it);
  registeredUnder = nullptr;
}

void PoolAIPocketTarget::SetParent(Pocket* pocket) {
  // Setting the same pocket again changes nothing, so an aim target adjusted through AimTarget()
  // is kept.
  if (pocket == parent.Get()) return;
  parent = pocket;
  if (pocket != nullptr) {
    aimTarget.target = pocket->Position();
    // A radius of 0.06 gives an error of 0.03.
    aimTarget.SetError(pocket->Radius() / Fix64(2));
    SetWithDirection(true);
  }
  // The registry follows the pocket while the component is enabled.
  if (IsActiveAndEnabled()) {
    Register();
  } else {
    Unregister();
  }
}

void PoolAIPocketTarget::SetWithDirection(bool value) {
  if (value == withDirection) return;
  withDirection = value;
  aimTarget.SetFace(value ? Fix64Vec3::UnitX : Fix64Vec3::Zeros);
}

void PoolAIPocketTarget::Release() {
  Unregister();
  parent = nullptr;
}

void PoolAIPocketTarget::OnCreate() {
  // A pocket assigned earlier wins over the one on the same object.
  if (parent.Get() != nullptr) return;
  if (Engine::SceneObject* object = GetSceneObject()) {
    if (Pocket* own = object->GetComponent<Pocket>()) SetParent(own);
  }
}

void PoolAIPocketTarget::OnEnable() { Register(); }

void PoolAIPocketTarget::OnDisable() { Unregister(); }

std::string PoolAIPocketTarget::ToString() const {
  const Pocket* pocket = parent.Get();
  const std::string pocketText =
      pocket != nullptr ? pocket->Name() + " (" + std::string(Pocket::FULL_TYPE_NAME) + ")" : std::string("null");
  std::string text = "[Pocket Terrain] Parent = " + pocketText +
                     ", Type = " + (withDirection ? "WithDirect" : "NoDirect") +
                     ", Aim Target = " + AiText::Vector(aimTarget.target, 2) +
                     ", ErrorRange = " + AiText::Decimal(aimTarget.Error(), 2);
  const Fix64Vec3& face = aimTarget.Face();
  if (!(face == Fix64Vec3::Zeros)) text += ", Face = " + AiText::Vector(face, 2);
  return text;
}

}  // namespace Orvane::AI
