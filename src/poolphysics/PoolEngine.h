#pragma once
// PoolEngine: the step engine of the pool table, over the table bodies.
//
// Four layers, made in this order: "Ball" (0), "Cushion" (1), "Pocket" (2)
// and "Item" (3). Only balls move, and only balls act as the main item of a
// pair: the collidable pairs are (Ball, Ball), (Ball, Cushion), (Ball,
// Pocket) and (Ball, Item), tested in that order, so the contact list holds
// the ball-ball contacts first, then ball-cushion, then ball-pocket, each
// group in the order found (main balls in layer order).
//
// Each step first drops the balls that left play (potted or removed) from
// every layer and from the grid; balls integrate and summarise themselves;
// the collision response is injected by the table simulator; after each
// contact's response CheckPot reports a ball that the contact left potted,
// before any modifier's after-solve hook.
//
// Two contacts conflict only through a shared ball: two balls reaching the
// same cushion or pocket in one step both keep their contacts, while each
// ball keeps at most one solid contact, as a rule its earliest; a tie
// between simultaneous contacts of one ball goes to the contact whose other
// item sorts first.

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <string>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/PhysicsEngineFramework.h"
#include "poolphysics/SpatialHash.h"

namespace Orvane::PoolPhysics {

class PoolEngine : public PhysicsEngineFramework<IPhysicsObject> {
 public:
  using Base = PhysicsEngineFramework<IPhysicsObject>;
  using FrameFn = std::function<void()>;
  using PotFn = std::function<void(IBall*, IPocket*)>;

  // The items of one layer list that are a T, in list order, skipping the
  // others. A view over no list (the engine's layers are gone) is null and
  // yields nothing.
  template <class T>
  class ContainerView {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = T*;
      using difference_type = std::ptrdiff_t;
      using pointer = T* const*;
      using reference = T*;

      iterator() = default;
      iterator(const LayerList* list, std::size_t index) : list_(list), index_(index) { Settle(); }
      T* operator*() const { return current_; }
      iterator& operator++() {
        ++index_;
        Settle();
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

     private:
      void Settle() {
        current_ = nullptr;
        if (list_ == nullptr) return;
        while (index_ < list_->size()) {
          const Container* c = (*list_)[index_];
          if (c != nullptr) {
            if (T* cast = ItemAs<T>(c->value)) {
              current_ = cast;
              return;
            }
          }
          ++index_;
        }
      }
      const LayerList* list_ = nullptr;
      std::size_t index_ = 0;
      T* current_ = nullptr;
    };

    explicit ContainerView(const LayerList* list) : list_(list) {}
    bool IsNull() const { return list_ == nullptr; }
    iterator begin() const { return iterator(list_, 0); }
    iterator end() const { return iterator(list_, list_ != nullptr ? list_->size() : 0); }

   private:
    const LayerList* list_;
  };

  PoolEngine();
  ~PoolEngine() override;

  // 0 for a ball, 1 for a cushion, 2 for a pocket, 3 for a trigger item,
  // tested in this order; anything else (null too) raises ArgumentException
  // ("Is illegal physics item.").
  int GetLayerId(IPhysicsObject* item) const;
  using Base::GetLayerId;

  // False for null; else added to the layer of its kind.
  bool AddItem(IPhysicsObject* item);
  template <std::ranges::input_range R>
    requires(!std::convertible_to<R, IPhysicsObject*>)
  void AddItem(R&& items) {
    for (auto&& item : items) AddItem(static_cast<IPhysicsObject*>(item));
  }
  using Base::AddItem;

  // False for null; else removed from the layer of its kind.
  bool RemoveItem(IPhysicsObject* item);
  // True when any item was removed.
  template <std::ranges::input_range R>
    requires(!std::convertible_to<R, IPhysicsObject*>)
  bool RemoveItem(R&& items) {
    bool any = false;
    for (auto&& item : items) any = RemoveItem(static_cast<IPhysicsObject*>(item)) || any;
    return any;
  }
  using Base::RemoveItem;

  // The balls, cushions and pockets still in their layers, in layer order.
  ContainerView<IBall> Balls() const { return ContainerConverter<IBall>(LayerOrNull(0)); }
  ContainerView<ICushion> Cushions() const { return ContainerConverter<ICushion>(LayerOrNull(1)); }
  ContainerView<IPocket> Pockets() const { return ContainerConverter<IPocket>(LayerOrNull(2)); }
  template <class T>
  static ContainerView<T> ContainerConverter(const LayerList* layer) {
    return ContainerView<T>(layer);
  }

  // The lists of the layers whose update flag is set, in id order.
  class UpdatableLayersView {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = LayerList;
      using difference_type = std::ptrdiff_t;
      using pointer = const LayerList*;
      using reference = const LayerList&;

      iterator() = default;
      iterator(const PoolEngine* engine, std::size_t index) : engine_(engine), index_(index) { Settle(); }
      const LayerList& operator*() const { return engine_->layers[index_]; }
      iterator& operator++() {
        ++index_;
        Settle();
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

     private:
      void Settle() {
        while (index_ < engine_->layers.size() &&
               !(index_ < engine_->isMovableLayer.size() && engine_->isMovableLayer[index_])) {
          ++index_;
        }
      }
      const PoolEngine* engine_ = nullptr;
      std::size_t index_ = 0;
    };

    explicit UpdatableLayersView(const PoolEngine* engine) : engine_(engine) {}
    iterator begin() const { return iterator(engine_, 0); }
    iterator end() const { return iterator(engine_, engine_->layers.size()); }

   private:
    const PoolEngine* engine_;
  };
  UpdatableLayersView GetUpdatableLayers() const { return UpdatableLayersView(this); }

  // Re-links every item of the grid.
  void UpdateSpatialHashAll();

  // The table-body view of the grid, made on first use and owned by the
  // engine: its GetInsertTestList gives every body of any layer linked to a
  // cell under a body's current box.
  FixedPhysics::SpatialHash<IPhysicsObject>* SpatialHashAdapter();

  // When set, each replaces the engine's own stage of the step.
  const FrameFn& OnVelocityIntegrating() const { return onVelocityIntegrating; }
  void SetOnVelocityIntegrating(FrameFn fn) { onVelocityIntegrating = std::move(fn); }
  const FrameFn& OnCollisionsDetecting() const { return onCollisionsDetecting; }
  void SetOnCollisionsDetecting(FrameFn fn) { onCollisionsDetecting = std::move(fn); }
  const FrameFn& OnCollisionsSolving() const { return onCollisionsSolving; }
  void SetOnCollisionsSolving(FrameFn fn) { onCollisionsSolving = std::move(fn); }
  const FrameFn& OnFrameSummarizing() const { return onFrameSummarizing; }
  void SetOnFrameSummarizing(FrameFn fn) { onFrameSummarizing = std::move(fn); }
  // The collision response; without one, contacts are still found and the
  // hooks still run, but the balls do not react.
  const ModifyCollisionFn& InjectSolveColliding() const { return injectSolveColliding; }
  void SetInjectSolveColliding(ModifyCollisionFn fn) { injectSolveColliding = std::move(fn); }
  // Raised with the ball and the pocket when a contact leaves a ball potted.
  const PotFn& OnPot() const { return onPot; }
  void SetOnPot(PotFn fn) { onPot = std::move(fn); }

 protected:
  void VelocityIntegration() override;
  void DetectCollisions() override;
  void SolveCollisions() override;
  void SummarizeFrame() override;
  bool IsCollidingWithVice(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal) override;
  ColliCollidingCase IsCollidingWithCurrent(Container* main, Container* vice, Fix64 timeFactor,
                                            const Collision& current) override;
  void SolveColliding(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal) override;
  // The first after-solve hook: raises OnPot for a (ball, pocket) or
  // (pocket, ball) contact whose ball is potted.
  virtual void CheckPot(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal);

 private:
  const LayerList* LayerOrNull(std::size_t layerId) const {
    return hasLayers && layerId < layers.size() ? &layers[layerId] : nullptr;
  }
  Container* FindContainer(IPhysicsObject* item) const;
  template <class Fn>
  void ForEachMovingItem(Fn&& fn);

  FrameFn onVelocityIntegrating;
  FrameFn onCollisionsDetecting;
  FrameFn onCollisionsSolving;
  FrameFn onFrameSummarizing;
  ModifyCollisionFn injectSolveColliding;
  PotFn onPot;
  std::unique_ptr<FixedPhysics::SpatialHash<IPhysicsObject>> spatialHashAdapter;
};

}  // namespace Orvane::PoolPhysics
