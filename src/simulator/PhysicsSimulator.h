#pragma once
// PhysicsSimulator: the one table simulation of a pool scene, a per-scene
// singleton reached through PhysicsSimulator::Instance().
//
// It owns the main engine and drives it: it registers the scene's balls,
// cushions and pockets, sets up the engine's broad phase, sorting rule and
// collision response, arms the scripted break, and advances the main table
// by exactly one step of FIXED_DELTA_TIME on every fixed-step callback unless
// it is paused. It holds the table's 37 tuning values (copied from
// PhysicsConstants when it is made, so that a table can in principle be
// tuned per scene), the collision responses with their four ball-ball
// modifiers, the scripted break, the end-of-frame de-overlap and the
// potted-ball record.
//
// Life of a scene's simulator:
//   - wake-up (creation hook): it becomes the scene's instance and the
//     bodies' simulator services, registers every table ball of the scene
//     (ghost balls excepted) and sorts its balls by id and its cushions and
//     pockets by collision index. The cushions and pockets are scene data:
//     the table scene hands them over (SetTableObjects) before the simulator
//     starts; the simulator never searches the scene for them;
//   - start-up (start hook), in this order: every ball is switched on; the
//     hull of all bodies' bounds gives m_tableX1 and m_tableX2 (the x
//     coordinates that cut it into thirds) and the broad-phase region, the
//     hull widened by (4, 0, 5) below and (4, 0, 3) above with cells of 2.5;
//     the balls are added to the engine, the grid region is set, the balls
//     (again), cushions and pockets are added; the sorting rule is set (the
//     layers re-sorted); the collision response becomes SingleCollisionSolve;
//     a new scripted break with centre ball 8 is installed armed; the
//     de-overlap joins the engine's frame-end chain; then the warm-up hook;
//   - every fixed step: nothing while paused (not even the frame-end
//     signal); otherwise one step of the main engine, then OnFrameEnd;
//   - destruction: it stops being the bodies' simulator.
//
// Registration (every add and remove): a null or destroyed body, or one
// already in (for a remove: not in) its list, changes nothing and gives
// false; an add raises OnAddObject just before the body is stored, appends it
// and adds it to the main engine (which ignores bodies it holds); a remove
// takes it out of its list, raises OnRemoveObject and removes it from the
// main engine. Balls stay sorted by ball id, cushions and pockets by
// collision index (stable sorts, so equal keys keep their order everywhere).
//
// A ball potted during the solve leaves the main engine at once (the
// pocket's pot switches a registered ball off the fixed-point physics, which
// unregisters it); the engine works on copies of each contact's two bodies,
// so the pot check and every later stage of that contact still see the
// ball. A ghost potted in a mirror leaves that mirror's engine at the same
// point of its step (see MirrorPoolCore).
//
// The mirror pools of the table live in a bank under text keys: "aimMirror"
// (the aim lines, AimPool), "mainMirror" (the start-up warm-up,
// GhostMirrorPool) and the keys of the rules and the computer player. Every
// mirror the bank makes is registered with the cloneable-modifier manager.
// The simulator keeps its mirrors in step with the table: a re-instatement
// of the table re-reads the balls, cushions and pockets into every mirror in
// use, and a new drag factor reaches every mirror's rolling table.
//
// The warm-up (the last step of start-up) runs a made-up ball-ball,
// ball-cushion and ball-pocket contact through the responses on the ghosts 0
// and 1, the first cushion and the first pocket of "mainMirror". A scene
// without them (no table) gets a warning in the log and no warm-up; its
// simulator stays idle.
//
// Main thread only. A step of the main table allocates nothing once warm,
// a step with a pot (which hides the potted ball's scene object) included.

#include <functional>
#include <memory>
#include <ranges>
#include <span>
#include <string_view>
#include <vector>

#include "collections/InSceneSingleton.h"
#include "collections/ObjectBank.h"
#include "engine/Event.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/IContainsPoint.h"
#include "fixedmath/Region3/IFixAABB3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/IBallDropService.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/IPoolFakeBreaker.h"
#include "poolphysics/ITableBodyRemovalService.h"
#include "poolphysics/ITableSimulatorService.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/Pocket.h"
#include "poolphysics/PoolEngine.h"
#include "simulator/BallHitResult.h"
#include "simulator/BallTraceComplete.h"
#include "simulator/CloneableModifierManager.h"
#include "simulator/Collision.h"
#include "simulator/CollisionResponses.h"
#include "simulator/DeoverlapModifier.h"
#include "simulator/EventSet.h"
#include "simulator/GhostBall.h"
#include "simulator/GhostBallList.h"
#include "simulator/IRecordablePool.h"
#include "simulator/MirrorPool.h"
#include "simulator/PoolHitFriction.h"
#include "simulator/RollingProperty.h"

namespace Orvane::PoolPhysics {

class PhysicsSimulator : public InSceneSingleton<PhysicsSimulator>,
                         public ITableSimulatorService,
                         public IBallDropService,
                         public ITableBodyRemovalService,
                         public IRecordablePool {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using IFixAABB3 = FixedMath::Region3::IFixAABB3;
  // The contact record that carries one contact to a response.
  using Collision = ::Orvane::PoolPhysics::Collision;
  // The mirror pools and what they are made of.
  using MirrorPool = ::Orvane::PoolPhysics::MirrorPool;
  using GhostBall = ::Orvane::PoolPhysics::GhostBall;
  using GhostBallList = ::Orvane::PoolPhysics::GhostBallList;
  using RollingProperty = ::Orvane::PoolPhysics::RollingProperty;
  using CloneableModifierManager = ::Orvane::PoolPhysics::CloneableModifierManager;
  using MirrorBank = VornTool::Collections::ObjectBank<MirrorPool>;
  using ObjectCallback = std::function<void(IPhysicsObject*)>;
  using CollidingCallback = EventSet::Callback;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.PhysicsSimulator";

  // ---- process-wide signals ------------------------------------------------------
  // Declared ball-ball signal; nothing raises it.
  static inline ::Engine::Event<float> onBallBallCollide;
  // Raised once by the start-up warm-up of the mirror pools.
  static inline ::Engine::Event<Ball*, Cushion*, float> onBallCushionCollide;
  // Raised (without arguments) when a registered ball is potted.
  static inline ::Engine::Event<> onBallInPocketCollide;
  // Declared; nothing raises them.
  static inline ::Engine::Event<float> onCueBallCueCollide;
  static inline ::Engine::Event<> onBallPlaceOnTable;
  static inline ::Engine::Event<int> onBallRolling;
  static inline ::Engine::Event<int> onBallStopRolling;
  static inline ::Engine::Event<bool> onBallRollingCollide;
  // Raised after every main-table step.
  static inline ::Engine::Event<> OnFrameEnd;
  // The friction branch of the ball-bed response.
  static inline PoolHitFriction m_poolHitFriction = PoolHitFriction::None;

  PhysicsSimulator();
  ~PhysicsSimulator() override;

  // ---- state of the table --------------------------------------------------------
  // False as soon as one registered ball is awake (in list order); true
  // otherwise, also without balls.
  bool IsAllBallsSleeping() const;
  // Whether the scripted break is set and armed; writing arms or disarms it
  // (nothing without one).
  bool firstCollision() const;
  void SetFirstCollision(bool value);
  bool Paused() const { return m_paused; }
  void SetPaused(bool value) { m_paused = value; }
  PoolEngine& Engine() { return m_mainEngine; }
  const PoolEngine& Engine() const { return m_mainEngine; }
  // The registered bodies themselves (no copies), sorted.
  const std::vector<Ball*>& GetBalls() const { return m_balls; }
  const std::vector<Cushion*>& GetCushions() const { return m_cushions; }
  const std::vector<Pocket*>& GetPockets() const { return m_pockets; }
  // The x coordinates that cut the table's hull into thirds; 0 until start-up.
  Fix64 TableX1() const { return m_tableX1; }
  Fix64 TableX2() const { return m_tableX2; }
  bool DrawSpatialGrid() const { return m_drawSpatialGrid; }
  void SetDrawSpatialGrid(bool value) { m_drawSpatialGrid = value; }
  // The simulator's own trace, made empty with it.
  BallTraceComplete& Traces() { return m_traces; }

  // The table scene's cushions and pockets, handed over as scene data before
  // the simulator starts (they join the main engine at start-up); each list
  // is sorted by collision index.
  void SetTableObjects(std::vector<Cushion*> cushions, std::vector<Pocket*> pockets);

  // ---- the mirror pools --------------------------------------------------------------
  // The mirror tagged with the key, made on first use; with resetToCurrent it
  // is reset to the table (ResetPool) before it is returned. A null key
  // raises ArgumentException ("Key for ObjectBank cannot be null.").
  MirrorPool* GetMirror(const std::string& key, bool resetToCurrent);
  MirrorPool* GetMirror(const char* key, bool resetToCurrent);
  // An untagged mirror, reset to the table.
  MirrorPool* GetMirror();
  // False for null; else the mirror's release (its ghosts go back) and the
  // bank's answer to taking it back.
  bool ReleaseMirror(MirrorPool* mp);
  // The aim lines' mirror ("aimMirror") and the warm-up's ("mainMirror"),
  // without a reset.
  MirrorPool* AimPool() { return GetMirror("aimMirror", false); }
  MirrorPool* GhostMirrorPool() { return GetMirror("mainMirror", false); }
  MirrorBank& Mirrors() { return m_mirrors; }
  CloneableModifierManager& ModifierManager() { return modifierManager; }
  // The warm-up on a mirror holding the ghosts 0 and 1, a cushion and a
  // pocket (see the file comment); without them a warning and nothing else.
  // The mirror is left as the warm-up leaves it: its users reset it.
  virtual void PreLoad(MirrorPool& mirror);

  // ---- the scripted break ----------------------------------------------------------
  IPoolFakeBreaker* FakeBreakModifier() const { return fakeBreaker.get(); }
  // A different modifier replaces the current one: the current one (if any)
  // is uninstalled and dropped, the new one (if any) stored and installed on
  // the main engine.
  void SetFakeBreakModifier(std::unique_ptr<IPoolFakeBreaker> value);

  // ---- collision callbacks ------------------------------------------------------------
  // The callbacks of the forwarding modifier (null while it does not exist);
  // setting one makes it and installs it on the main engine on first use.
  CollidingCallback OnColliding() const;
  void SetOnColliding(CollidingCallback value);
  CollidingCallback OnColliding_EffectEvent() const { return OnColliding(); }
  void SetOnColliding_EffectEvent(CollidingCallback value) { SetOnColliding(std::move(value)); }
  CollidingCallback WaitForColliding() const;
  void SetWaitForColliding(CollidingCallback value);
  const ObjectCallback& OnAddObject() const { return onAddObject; }
  void SetOnAddObject(ObjectCallback value) { onAddObject = std::move(value); }
  const ObjectCallback& OnRemoveObject() const { return onRemoveObject; }
  void SetOnRemoveObject(ObjectCallback value) { onRemoveObject = std::move(value); }

  // ---- registration ---------------------------------------------------------------------
  // One ball; on success the balls are re-sorted by id. Called by a ball
  // switched onto (off) the fixed-point physics.
  bool AddBall(Ball* ball) override;
  bool RemoveBall(Ball* ball) override;
  // A ball being destroyed leaves the list, the potted-ball record and the
  // main engine, without the remove signal.
  void ForgetBall(Ball* ball) override;
  // A cushion or pocket being destroyed leaves its list, the main engine and
  // every mirror of the bank (spares included), without the remove signal; a
  // pocket also leaves the potted-ball record.
  void ForgetCushion(Cushion* cushion) override;
  void ForgetPocket(Pocket* pocket) override;
  bool IsRegisteredBall(const Ball* ball) const override;
  void RaiseBallInPocket() override;
  // Re-links every item of the main engine's grid.
  void ForceSpatialUpdate() override;

  // A ball, cushion or pocket into its list (sorted by collision index when
  // stored); false for null or any other kind, true for the three kinds
  // whether stored or not.
  bool AddObject(IPhysicsObject* item);
  // Each non-null ball, cushion or pocket; afterwards the balls sorted by id
  // and the cushions and pockets by index when one of that kind was stored.
  // The number stored.
  int AddObject(std::span<IPhysicsObject* const> items);
  template <std::ranges::input_range R>
    requires(!std::convertible_to<R, IPhysicsObject*> && !std::convertible_to<R, std::span<IPhysicsObject* const>>)
  int AddObject(R&& items) {
    std::vector<IPhysicsObject*> list;
    for (auto&& item : items) list.push_back(static_cast<IPhysicsObject*>(item));
    return AddObject(std::span<IPhysicsObject* const>(list));
  }
  // False for a null or destroyed body; else from the ball, then the
  // cushion, then the pocket list, true at the first that held it.
  bool RemoveObject(IPhysicsObject* item);
  // The number removed.
  int RemoveObject(std::span<IPhysicsObject* const> items);
  int RemoveObjects(std::span<PhysicsObject* const> items) override;
  // Re-numbering registration: the items with a negative collision index
  // are given the indices above the largest one present, in order; every
  // item is appended (without a duplicate test), the list sorted and every
  // item added to the main engine. Always true.
  bool RegisterCushions(std::span<Cushion* const> items);
  bool RegisterPockets(std::span<Pocket* const> items);
  // Re-numbers the cushions (Cushion::ArrangeIds) and gives pocket i the
  // index i; then the mirror re-sync hook.
  void PoolReinstate() override;

  // ---- ball in hand -----------------------------------------------------------------------
  // The ball may be dropped with its centre at centre: inside the constraint
  // (when given; a negative ContainsPoint refuses) and no other ball in game
  // closer in x and z than the two radii. False for no ball.
  bool CheckDropBall(IBall* mainBall, const Fix64Vec3& centre,
                     const FixedMath::Region3::IContainsPoint<Fix64Vec3>* centreConstraint) override;
  // The search for a droppable point (see the definition). okPos is written
  // in every case; false for no ball or no constraint.
  bool FindDroppablePos(IBall* mainBall, const Fix64Vec3& expectPos, Fix64Vec3& okPos, const IFixAABB3* constraint,
                        int loopTimes) override;

  // ---- responses, de-overlap and the potted-ball record --------------------------------
  CollisionResponses& Responses() { return m_responses; }
  const CollisionResponses& Responses() const { return m_responses; }
  void SingleCollisionSolve(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& normal) {
    m_responses.SingleCollisionSolve(main, vice, t, normal);
  }
  DeoverlapModifier& DeoverlapModify() { return deoverlapModify; }
  // Pushes two overlapping balls apart, each by half the overlap; whether it
  // moved them.
  bool DeoverlapBallBall(IBall* ball1, IBall* ball2);
  // Pushes a ball out of a cushion; false when their bounds do not overlap.
  bool DeoverlapBallCushion(IBall* ball, ICushion* cushion);
  const CollisionResponses::PottedBallMap& BeingPottedBalls() const { return m_beingPottedBalls; }
  // Forgets the ball's pocket.
  void MakeBallInStorage(Ball* ball) { m_beingPottedBalls.Remove(ball); }
  void ClearPocketCorrections() { m_beingPottedBalls.Clear(); }

  // The engine's sorting rule: layer rank (ball 0, cushion 1, pocket 2,
  // anything else or null 999), then collision index; -1, 0 or 1.
  static int SortingRule(IPhysicsObject* lhs, IPhysicsObject* rhs);

  // ---- tuning values -------------------------------------------------------
  Fix64 BallDragFactor() const override { return ball_drag_factor; }
  // Stores the value and hands it to the rolling table of every mirror of
  // the bank (spare ones included).
  void SetBallDragFactor(Fix64 value);
  Fix64 BallRollingDrag() const override { return ball_rolling_drag; }
  void SetBallRollingDrag(Fix64 value) { ball_rolling_drag = value; }
  Fix64 SlidingFrictionLinear() const override { return sliding_friction_linear; }
  void SetSlidingFrictionLinear(Fix64 value) { sliding_friction_linear = value; }
  Fix64 PoolHitFrictionFactor() const { return poolhit_friction_factor; }
  void SetPoolHitFrictionFactor(Fix64 value) { poolhit_friction_factor = value; }
  Fix64 CushionHorStandardVelocity() const { return cushion_horizontal_standard_velocity; }
  void SetCushionHorStandardVelocity(Fix64 value) { cushion_horizontal_standard_velocity = value; }
  Fix64 CushionOvercollisionStandardVelocity() const { return standard_velocity; }
  void SetCushionOvercollisionStandardVelocity(Fix64 value) { standard_velocity = value; }
  Fix64 CushionElasticity() const { return cushion_elasticity; }
  void SetCushionElasticity(Fix64 value) { cushion_elasticity = value; }
  Fix64 CushionStick() const { return cushion_stick; }
  void SetCushionStick(Fix64 value) { cushion_stick = value; }
  Fix64 CushionDragFactor() const { return cushion_drag_factor; }
  void SetCushionDragFactor(Fix64 value) { cushion_drag_factor = value; }
  Fix64 CushionDragCross() const { return cushion_drag_cross; }
  void SetCushionDragCross(Fix64 value) { cushion_drag_cross = value; }
  Fix64 CushionHeight() const { return cushion_height; }
  void SetCushionHeight(Fix64 value) { cushion_height = value; }
  Fix64 BallElasticity() const { return ball_elasticity; }
  void SetBallElasticity(Fix64 value) { ball_elasticity = value; }
  Fix64 BallGravity() const override { return ball_gravity; }
  // ball_gravity / REAL_BALL_GRAVITY; writing sets ball_gravity to
  // value x REAL_BALL_GRAVITY.
  Fix64 BallGravityFactor() const { return ball_gravity / PhysicsConstants::REAL_BALL_GRAVITY; }
  void SetBallGravityFactor(Fix64 value) { ball_gravity = value * PhysicsConstants::REAL_BALL_GRAVITY; }
  Fix64 GroundFriction0() const { return ground_friction_0; }
  void SetGroundFriction0(Fix64 value) { ground_friction_0 = value; }
  Fix64 GroundFriction1() const { return ground_friction_1; }
  void SetGroundFriction1(Fix64 value) { ground_friction_1 = value; }
  Fix64 GroundDrag0() const { return ground_drag_0; }
  void SetGroundDrag0(Fix64 value) { ground_drag_0 = value; }
  Fix64 GroundDrag1() const { return ground_drag_1; }
  void SetGroundDrag1(Fix64 value) { ground_drag_1 = value; }
  Fix64 GroundRotateDecay0() const { return ground_rotate_decay_0; }
  void SetGroundRotateDecay0(Fix64 value) { ground_rotate_decay_0 = value; }
  Fix64 GroundRotateDecay1() const { return ground_rotate_decay_1; }
  void SetGroundRotateDecay1(Fix64 value) { ground_rotate_decay_1 = value; }
  Fix64 GroundElasticityDecay0() const { return ground_elasticity_decay_0; }
  void SetGroundElasticityDecay0(Fix64 value) { ground_elasticity_decay_0 = value; }
  Fix64 GroundElasticityDecay1() const { return ground_elasticity_decay_1; }
  void SetGroundElasticityDecay1(Fix64 value) { ground_elasticity_decay_1 = value; }
  Fix64 BallFriction0() const { return ball_friction_0; }
  void SetBallFriction0(Fix64 value) { ball_friction_0 = value; }
  Fix64 BallFriction1() const { return ball_friction_1; }
  void SetBallFriction1(Fix64 value) { ball_friction_1 = value; }
  Fix64 BallElasticDecay0() const { return ball_elasticity_decay_0; }
  void SetBallElasticDecay0(Fix64 value) { ball_elasticity_decay_0 = value; }
  Fix64 BallElasticDecay1() const { return ball_elasticity_decay_1; }
  void SetBallElasticDecay1(Fix64 value) { ball_elasticity_decay_1 = value; }
  Fix64 CushionFriction0() const { return cushion_friction_0; }
  void SetCushionFriction0(Fix64 value) { cushion_friction_0 = value; }
  Fix64 CushionFriction1() const { return cushion_friction_1; }
  void SetCushionFriction1(Fix64 value) { cushion_friction_1 = value; }
  Fix64 CushionElasticDecay0() const { return cushion_elastic_decay_0; }
  void SetCushionElasticDecay0(Fix64 value) { cushion_elastic_decay_0 = value; }
  Fix64 CushionElasticDecay1() const { return cushion_elastic_decay_1; }
  void SetCushionElasticDecay1(Fix64 value) { cushion_elastic_decay_1 = value; }
  Fix64 CushionFriction0_VerAdv() const { return verAdv_cushion_friction_0; }
  Fix64 CushionFrictionCross_VerAdv() const { return verAdv_cushion_friction_cross; }
  Fix64 CushionDrag_1_VerAdv() const { return verAdv_cushion_drag_1; }
  Fix64 CushionDrag_OverDrag_Startpoint_VerAdv() const { return verAdv_cushion_overdrag_startpoint; }
  Fix64 CushionDrag_Cross_VerAdv() const { return verAdv_cushion_drag_cross; }
  Fix64 CushionElasticReduce_1_LowSpeedLimit_VerAdv() const {
    return verAdv_cushion_elastic_reduce_1_lowSpeedLimit;
  }
  Fix64 CushionElasticReduce_1_HighSpeedLimit_VerAdv() const {
    return verAdv_cushion_elastic_reduce_1_highSpeedLimit;
  }
  Fix64 CushionElasticReduce_1_TransformSpeed_VerAdv() const {
    return verAdv_cushion_elastic_reduce_1_criticleSpeed;
  }

  // The values of two ball-ball modifiers.
  Fix64 BallStickyEffect_StartNormalSpeed() const { return m_responses.staticSticker().SpeedHiLimit(); }
  void SetBallStickyEffect_StartNormalSpeed(Fix64 v) { m_responses.staticSticker().SetSpeedHiLimit(v); }
  Fix64 BallStickyEffect_EndingNormalSpeed() const { return m_responses.staticSticker().SpeedLoLimit(); }
  void SetBallStickyEffect_EndingNormalSpeed(Fix64 v) { m_responses.staticSticker().SetSpeedLoLimit(v); }
  Fix64 BallStickyEffect_LargestExtraReflectionRate() const { return m_responses.staticSticker().ReflectRateBonus(); }
  void SetBallStickyEffect_LargestExtraReflectionRate(Fix64 v) { m_responses.staticSticker().SetReflectRateBonus(v); }
  Fix64 BallStickyEffect_LowestTransmitSpeedRate() const { return m_responses.staticSticker().TransRateFinal(); }
  void SetBallStickyEffect_LowestTransmitSpeedRate(Fix64 v) { m_responses.staticSticker().SetTransRateFinal(v); }
  Fix64 HSER_Criticle_Speed_Difference() const {
    return m_responses.highSpeedElasticReducer().CriticalSpeedDifferent();
  }
  void SetHSER_Criticle_Speed_Difference(Fix64 v) { m_responses.highSpeedElasticReducer().SetCriticalSpeedDifferent(v); }
  Fix64 HSER_Excess_Trans_Rate() const { return m_responses.highSpeedElasticReducer().ExcessTransRate(); }
  void SetHSER_Excess_Trans_Rate(Fix64 v) { m_responses.highSpeedElasticReducer().SetExcessTransRate(v); }
  Fix64 HSER_Criticle_SpeedTrendRate_begin() const {
    return m_responses.highSpeedElasticReducer().SpeedNormalRateBegin();
  }
  void SetHSER_Criticle_SpeedTrendRate_begin(Fix64 v) { m_responses.highSpeedElasticReducer().SetSpeedNormalRateBegin(v); }
  Fix64 HSER_Criticle_SpeedTrendRate_complete() const {
    return m_responses.highSpeedElasticReducer().SpeedNormalRateComplete();
  }
  void SetHSER_Criticle_SpeedTrendRate_complete(Fix64 v) {
    m_responses.highSpeedElasticReducer().SetSpeedNormalRateComplete(v);
  }
  Fix64 HSER_Final_TransRate() const { return m_responses.highSpeedElasticReducer().FinalSpeedRate(); }
  void SetHSER_Final_TransRate(Fix64 v) { m_responses.highSpeedElasticReducer().SetFinalSpeedRate(v); }

  // ---- operations the match does not use ----
  // (PhysicsSimulatorOperations.cpp.) The ball-bed response for the record's
  // moving body, when it is a ball: woken, given the record's time factor,
  // the record marked unused, then SolveBallPoolCollision. Nothing for any
  // other body.
  void BallPoolCollisionSolver(Collision& collision);
  // SolveBallPoolCollision for every ball of the list, in order (nulls
  // skipped).
  void BallPoolCollisionSolver(std::span<Ball* const> ballList);
  // A ball that reaches the bed within the frame while moving down gets the
  // bed's normal impulse, and with m_poolHitFriction Real also the bed's
  // friction impulse and its spin.
  void SolveBallPoolCollision(IBall& ball);
  // The cushion elasticity for a speed: the high-speed limit from the
  // critical speed up, below it the linear blend from the low-speed limit.
  Fix64 GetElasticReduce_VerAdv(Fix64 _refSpeed) const;
  // A point at p moving by v in one frame against a sphere of radius r at the
  // origin (with a pre-check in the table plane): when it meets the sphere
  // earlier than t, t becomes that time and the result is true. A motion of
  // zero squared length never meets it.
  static bool FindSqrtRoot(const Fix64Vec3& p, const Fix64Vec3& v, Fix64 r, Fix64& t);
  // The same against a circle in the table plane.
  static bool FindSqrtRoot2D(Fix64 px, Fix64 pz, Fix64 vx, Fix64 vz, Fix64 r, Fix64& t);
  // A ray from p along v against a circle of radius r at the origin in the
  // table plane: true with the distance in units of |v| when it enters the
  // circle ahead; false (t = 1) for no direction in the plane, a miss, a ray
  // pointing away or a start inside.
  static bool FindSqrtRootAim(const Fix64Vec3& p, const Fix64Vec3& v, Fix64 r, Fix64& t);
  // Whether the two balls touch within the frame earlier than t (t lowered
  // to the contact), with the normal from ball0 to ball1 at the contact;
  // otherwise false and a zero normal.
  static bool BallBallInsertTest(IBall* ball0, IBall* ball1, Fix64& t, Fix64Vec3& normal);
  // Casts a ball of the standard radius from pos along direction over the
  // registered balls and, unless isOnlyCheckBall, the cushions; true with
  // the nearest body hit, false with null for none (also for a zero
  // direction).
  bool CustomSphereCast(const Fix64Vec3& pos, const Fix64Vec3& direction, IPhysicsObject*& aimedObject,
                        bool isOnlyCheckBall) const;
  // The sum of x + z of every ball's position (nulls skipped); 0 for none.
  static Fix64 GetPositionCheckSum(std::span<Ball* const> poolBalls);
  // Forgets the cushions and pockets and clears the main engine's "Cushion"
  // and "Pocket" layers.
  void ClearOutLine();
  // A modifier under a key, on the main engine and copied into every mirror,
  // and its removal (CloneableModifierManager::AddModifier, RemoveModifier).
  // The modifier stays the caller's and must stay alive while registered.
  bool AddCloneableModifiers(std::string_view key, PoolModifier* modifier) {
    return modifierManager.AddModifier(key, modifier);
  }
  bool RemoveCloneableModifiers(std::string_view key) { return modifierManager.RemoveModifier(key); }

 protected:
  // Wake-up: the scene's instance and the bodies' simulator; the scene's
  // table balls registered; the lists sorted.
  void OnCreate() override;
  // Start-up (see the file comment).
  void OnStart() override;
  // One main-table step unless paused, then OnFrameEnd.
  void OnFixedUpdate() override;
  // Clears the cloneable-modifier manager; the simulator stops being the
  // bodies' simulator.
  void OnDestroy() override;

 private:
  using PC = PhysicsConstants;

  template <class T>
  bool AddToList(std::vector<T*>& list, T* item);
  template <class T>
  bool RemoveFromList(std::vector<T*>& list, T* item);
  void SortBalls();
  void SortCushions();
  void SortPockets();
  EventSet& EnsureEvents();
  // Every mirror in use re-reads the balls, cushions and pockets.
  void ResyncMirrors();
  // The bank's creator: a mirror of this simulator's table, registered with
  // the cloneable-modifier manager.
  std::unique_ptr<MirrorPool> MakeMirror();

  // The main engine is declared before everything installed on it, so that
  // those go first when the simulator is destroyed.
  PoolEngine m_mainEngine;

  ObjectCallback onAddObject;
  ObjectCallback onRemoveObject;
  std::unique_ptr<EventSet> events;

  // The 37 tuning values, copied from the constants.
  Fix64 ball_drag_factor = PC::BALL_DRAG_FACTOR;
  Fix64 ball_rolling_drag = PC::BALL_ROLLING_DRAG;
  Fix64 sliding_friction_linear = PC::SLIDING_FRICTION_LINEAR;
  Fix64 poolhit_friction_factor = PC::POOLHIT_FRICTION_FACTOR_0;
  Fix64 cushion_horizontal_standard_velocity = PC::CUSHION_HORIZONTAL_STANDARD_V;
  Fix64 standard_velocity = PC::CUSHION_OVERCOLLISION_STANDARD_V;
  Fix64 cushion_elasticity = PC::CUSHION_ELASTICITY;
  Fix64 cushion_stick = PC::CUSHION_STICK;
  Fix64 cushion_drag_factor = PC::CUSHION_DRAG_FACTOR;
  Fix64 cushion_drag_cross = PC::CUSHION_DRAG_CROSS;
  Fix64 cushion_height = PC::CUSHION_HEIGHT;
  Fix64 ball_elasticity = PC::BALL_ELASTICITY;
  Fix64 ball_gravity = PC::REAL_BALL_GRAVITY;
  Fix64 ground_friction_0 = PC::REAL_GROUND_FRICTION_0;
  Fix64 ground_friction_1 = PC::REAL_GROUND_FRICTION_1;
  Fix64 ground_drag_0 = PC::REAL_GROUND_DRAG_0;
  Fix64 ground_drag_1 = PC::REAL_GROUND_DRAG_1;
  Fix64 ground_rotate_decay_0 = PC::REAL_GROUND_ROTATION_DECAY_0;
  Fix64 ground_rotate_decay_1 = PC::REAL_GROUND_ROTATION_DECAY_1;
  Fix64 ground_elasticity_decay_0 = PC::REAL_GROUND_ELASTICITY_DECAY_0;
  Fix64 ground_elasticity_decay_1 = PC::REAL_GROUND_ELASTICITY_DECAY_1;
  Fix64 ball_friction_0 = PC::REAL_BALL_FRICTION_0;
  Fix64 ball_friction_1 = PC::REAL_BALL_FRICTION_1;
  Fix64 ball_elasticity_decay_0 = PC::REAL_BALL_NORMAL_REDUCE_0;
  Fix64 ball_elasticity_decay_1 = PC::REAL_BALL_NORMAL_REDUCE_1;
  Fix64 cushion_friction_0 = PC::REAL_CUSHION_FRICTION_0;
  Fix64 cushion_friction_1 = PC::REAL_CUSHION_FRICTION_1;
  Fix64 cushion_elastic_decay_0 = PC::REAL_CUSHION_REDUCE_0;
  Fix64 cushion_elastic_decay_1 = PC::REAL_CUSHION_REDUCE_1;
  Fix64 verAdv_cushion_friction_0 = PC::VerAdv_CUSHION_FRICTION_0;
  Fix64 verAdv_cushion_friction_cross = PC::VerAdv_CUSHION_FRICTION_CROSS;
  Fix64 verAdv_cushion_drag_1 = PC::VerAdv_CUSHION_DRAG_1;
  Fix64 verAdv_cushion_overdrag_startpoint = PC::VerAdv_CUSHION_OVERDRAG_StartPoint;
  Fix64 verAdv_cushion_drag_cross = PC::VerAdv_CUSHION_DRAG_CROSS;
  Fix64 verAdv_cushion_elastic_reduce_1_lowSpeedLimit = PC::VerAdv_CUSHION_REDUCE_1_LowerLimit;
  Fix64 verAdv_cushion_elastic_reduce_1_highSpeedLimit = PC::VerAdv_CUSHION_REDUCE_1_UpperLimit;
  Fix64 verAdv_cushion_elastic_reduce_1_criticleSpeed = PC::VerAdv_CUSHION_REDUCE_1_CriticleSpeed;

  // Ball potted during play -> the pocket that took it (declared before the
  // responses, which record into it).
  CollisionResponses::PottedBallMap m_beingPottedBalls;
  CollisionResponses m_responses{*this, m_beingPottedBalls};
  std::unique_ptr<IPoolFakeBreaker> fakeBreaker;
  DeoverlapModifier deoverlapModify;

  std::vector<Ball*> m_balls;
  std::vector<Cushion*> m_cushions;
  std::vector<Pocket*> m_pockets;
  Fix64 m_tableX1 = Fix64::Zero;
  Fix64 m_tableX2 = Fix64::Zero;
  bool m_drawSpatialGrid = false;
  bool m_paused = false;
  BallTraceComplete m_traces;
  // Keyed modifiers copied into the mirrors. Declared before the bank, whose
  // mirrors it lists, and after the main engine it installs on.
  CloneableModifierManager modifierManager{m_mainEngine, this};
  // The mirror pools, by key. Declared last: the mirrors go first.
  MirrorBank m_mirrors{[this] { return MakeMirror(); }};
};

}  // namespace Orvane::PoolPhysics
