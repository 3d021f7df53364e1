#pragma once
// PhysicsSimulator: the one table simulation of a pool scene, a per-scene
// singleton reached through PhysicsSimulator::Instance().
//
// What stands so far: the main engine, the registered balls, the in-pocket
// signal, and the table's 37 tuning values. The tuning values are copied from
// PhysicsConstants when the simulator is made, so that a table can in
// principle be tuned per scene; the ball's friction step, the collision
// responses and the de-overlap read them from the scene's simulator.
//
// While it lives (from its creation hook to its destruction) the simulator is
// the installed ITableSimulatorService, through which the table bodies of the
// lower library reach it.
//
// Main thread only.

#include <string_view>
#include <vector>

#include "collections/InSceneSingleton.h"
#include "engine/Event.h"
#include "fixedmath/Fix64.h"
#include "poolphysics/Ball.h"
#include "poolphysics/ITableSimulatorService.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/PoolEngine.h"

namespace Orvane::PoolPhysics {

class PhysicsSimulator : public InSceneSingleton<PhysicsSimulator>, public ITableSimulatorService {
 public:
  using Fix64 = FixedMath::Fix64;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.PhysicsSimulator";

  // Raised (without arguments) when a registered ball is potted.
  static inline ::Engine::Event<> onBallInPocketCollide;

  PhysicsSimulator();
  ~PhysicsSimulator() override;

  // ---- the main engine and the registered balls ----------------------------
  PoolEngine& Engine() { return m_mainEngine; }
  // The registered balls, sorted by ball id.
  const std::vector<Ball*>& GetBalls() const { return m_balls; }
  // Registers a ball (and adds it to the main engine); false for a null or
  // destroyed ball or one already registered. On success the balls are
  // re-sorted by ball id.
  bool AddBall(Ball* ball) override;
  // Unregisters a ball (and removes it from the main engine); false for a
  // null or destroyed ball or one not registered.
  bool RemoveBall(Ball* ball) override;
  // Drops a ball that is being destroyed from the list and the main engine.
  void ForgetBall(Ball* ball) override;
  bool IsRegisteredBall(const Ball* ball) const override;
  void RaiseBallInPocket() override;
  // Re-links every item of the main engine's grid.
  void ForceSpatialUpdate() override;

  // ---- tuning values -------------------------------------------------------
  Fix64 BallDragFactor() const override { return ball_drag_factor; }
  void SetBallDragFactor(Fix64 value) { ball_drag_factor = value; }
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

 protected:
  // Registers this instance as the scene's simulator, then installs it as
  // the table bodies' simulator service.
  void OnCreate() override;
  void OnDestroy() override;

 private:
  using PC = PhysicsConstants;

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

  PoolEngine m_mainEngine;
  std::vector<Ball*> m_balls;
};

}  // namespace Orvane::PoolPhysics
