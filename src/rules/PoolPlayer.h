#pragma once
// PoolPlayer: the component that stands for one side of a match, the base of
// every player.
//
// StrikeAction is the player's strike-order handler list, bound by the rules
// component at every turn begin (it removes its own handler from both
// players and adds it to the current one). Strike(impulse) hands the impulse
// to the handlers, in the order they were added; the last handler's answer
// counts. Only an accepted order raises EventOnOrderStrike; without a
// handler, or when the last one refuses, Strike returns false and raises
// nothing.
//
// The auto-aim suggestions (TryFindBestHit, TryGetTargetHit) are the game's
// players' own.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"

namespace Orvane::Rules {

class PoolPlayer : public Engine::Component {
 public:
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using Fix64PhysImpulse = PoolPhysics::Fix64PhysImpulse;
  using StrikeHandler = std::function<bool(const Fix64PhysImpulse&)>;

  Engine::Event<Fix64PhysImpulse> EventOnOrderStrike;

  const std::string& Name() const { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  const std::string& ID() const { return id_; }
  void SetID(std::string value) { id_ = std::move(value); }

  // ---- StrikeAction ------------------------------------------------------------
  // Adds a handler under an owner key (any address that identifies the
  // owner); an empty handler adds nothing.
  void AddStrikeAction(const void* owner, StrikeHandler handler);
  // Removes the most recently added handler of that owner.
  void RemoveStrikeAction(const void* owner);
  bool HasStrikeAction() const { return strikeAction_ && !strikeAction_->empty(); }
  int StrikeActionCount() const { return strikeAction_ ? static_cast<int>(strikeAction_->size()) : 0; }

  // Orders a strike; true when it was accepted.
  bool Strike(const Fix64PhysImpulse& impulse);
  // Tells the controller of the current rules component that an accepted
  // strike must wait for the permission, and whether it has it now. Without
  // a current rules component it raises InvalidOperationException.
  void SetCanStrike(bool canStrike);

  // ---- the player's operations ---------------------------------------------------
  // The auto-aim suggestion for the current table: the cue-ball position, the
  // aiming direction, the spin point on the cue ball and the cue elevation;
  // false when there is none.
  virtual bool TryFindBestHit(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                              float& depressed) = 0;
  // The same for one given object ball.
  virtual bool TryGetTargetHit(int targetBallId, Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect,
                               Engine::Vector2& siding, float& depressed) = 0;
  // StopCtrl, then Name and ID cleared.
  virtual void ResetPlayer();
  // Clears StrikeAction.
  virtual void StopCtrl();

  // A new empty scene object, under root when root is given, carrying a new T.
  template <class T>
  static T* GetNewPlayer(Engine::Transform* root) {
    Engine::SceneObject* object = Engine::SceneObject::Create("New Object", root);
    return object->AddComponent<T>();
  }

 protected:
  PoolPlayer() = default;

 private:
  struct Handler {
    const void* owner;
    StrikeHandler call;
  };
  using HandlerList = std::vector<Handler>;

  std::string name_;
  std::string id_;
  // Replaced as a whole on every change, so that a strike in progress calls
  // the handlers of the moment it began.
  std::shared_ptr<const HandlerList> strikeAction_;
};

}  // namespace Orvane::Rules
