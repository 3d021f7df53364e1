#pragma once
// PhysicsConstants: the one static table of physical constants of the table
// simulation.
//
// The length unit is the ball diameter (the default ball radius is 0.5); the
// table is the XZ plane with y up, and a ball on the table has its centre at
// y = 0. Velocities are in length units per second of simulated time; one
// step lasts FIXED_DELTA_TIME.
//
// The raw values are what both peers of a match must hold bit for bit, so
// every value is built exactly as the table simulation has always built it:
// a single-precision literal goes through the Fix64 conversion from float
// (value times 2^32, truncated toward zero), the two double literals through
// the conversion from double, and each derived value is computed in Fix64
// arithmetic, in the order written here, after the values it is made from.
// A literal written as the decimal text of its value would give other bits:
// 0.01667 is raw 0x04447C30 from float, not the nearest raw 0x04447C31.
//
// The members are inline static constants initialised in declaration order.
// Any global initialised in a translation unit that includes this header
// after the include sees them already set.

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace Orvane::PoolPhysics {

class PhysicsConstants {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  PhysicsConstants() = default;

  // ---- geometry and time --------------------------------------------------
  static inline const Fix64 FIXED_DELTA_TIME = Fix64(0.01667f);
  static inline const Fix64 DEFAULT_RADIUS = Fix64(0.5f);
  static inline const Fix64 DEFAULT_2_RADIUS = DEFAULT_RADIUS * Fix64(2);
  static inline const Fix64 DEFAULT_4_RADIUS = DEFAULT_RADIUS * Fix64(4);
  static inline const Fix64 DEFAULT_SQUARED_RADIUS = DEFAULT_RADIUS * DEFAULT_RADIUS;
  static inline const Fix64 DEFAULT_SQUARED_2_RADIUS = DEFAULT_2_RADIUS * DEFAULT_2_RADIUS;
  static inline const Fix64 DEFAULT_INVERSE_RADIUS = Fix64::One / DEFAULT_RADIUS;
  static inline const Fix64Vec3 DEFAULT_RADIUS_VEC_Y = Fix64Vec3::UnitY * DEFAULT_RADIUS;
  static constexpr int MAX_INTEGRATION_COUNT = 25;
  static inline const Fix64 COLLISION_BACK_RATIO = Fix64(1.05f);
  static constexpr float RADIUS_FACTOR = 1.0f;
  static inline const Fix64 BALL_AABB = DEFAULT_2_RADIUS;
  static inline const Fix64 BALL_GAP_SCALAR = Fix64(1.015f);
  static inline const Fix64 MIN_GAP = Fix64(0.0f);
  static inline const Fix64 ESCAPE_TRAP = Fix64(0.01f);
  static inline const Fix64 SQRT_THREE = Fix64::Sqrt(Fix64(3));

  // ---- ball motion, sleep and contact -------------------------------------
  static inline const Fix64 BALL_DRAG_FACTOR = Fix64(9e-5f);
  static inline const Fix64 BALL_ROLLING_DRAG = Fix64(0.9945f);
  static inline const Fix64 BALL_VELOCITY_SLEEP_THRESHOLD = Fix64(0.24f);
  static inline const Fix64 BALL_VELOCITY_SLEEP_THRESHOLD_SQUARED =
      BALL_VELOCITY_SLEEP_THRESHOLD * BALL_VELOCITY_SLEEP_THRESHOLD;
  static inline const Fix64 BALL_ANG_VELOCITY_SLEEP_THRESHOLD = Fix64(0.24f);
  static inline const Fix64 BALL_ANG_VELOCITY_SLEEP_THRESHOLD_SQUARED =
      BALL_ANG_VELOCITY_SLEEP_THRESHOLD * BALL_ANG_VELOCITY_SLEEP_THRESHOLD;
  static constexpr int BALL_FORCE_STOP_STEP_COUNT = 1000;
  static inline const Fix64 MIN_CONTACT_VELOCITY = Fix64(0.23f);
  static inline const Fix64 MIN_CONTACT_VELOCITY_SQUARED = MIN_CONTACT_VELOCITY * MIN_CONTACT_VELOCITY;
  static inline const Fix64 SLIDING_FRICTION_LINEAR = Fix64(0.9f);
  static inline const Fix64 SLIDING_SPECIAL_FACTOR = Fix64(8);
  static inline const Fix64 SLIDING_FRICTION_ANGULAR = Fix64(150);
  static inline const Fix64 POOLHIT_FRICTION_FACTOR_0 = Fix64(0.9);
  static inline const Fix64 BALL_ELASTICITY = Fix64(0.9f);
  static inline const Fix64 BALL_ANGULAR_REDUCTION = Fix64(0.1f);
  // Contacts up to this fraction of a step before the start of the step are
  // still taken (the pair already overlapped a little).
  static inline const Fix64 BALL_CUSHION_REFLECTION_TIME_MIN = Fix64(-0.02f);
  static inline const Fix64 BALL_ON_GROUND_HEIGHT_THRESHOLD = Fix64(1e-6f);
  static inline const Fix64 SLIDING_FACTOR = Fix64(1.6);
  static inline const Fix64 SIGHT_BALL_SPIN_LIMIT = Fix64(1.0f) * Fix64::Pi;
  static inline const Fix64 MAX_STRIKE_IMPULSE_FACTOR = Fix64(1);

  // ---- cushions -----------------------------------------------------------
  static inline const Fix64 CUSHION_OVERCOLLISION_STANDARD_V = Fix64(50.0f);
  static inline const Fix64 CUSHION_HEIGHT = DEFAULT_RADIUS * Fix64(0.4f);
  static inline const Fix64 CUSHION_ELASTICITY = Fix64(0.875f);
  static inline const Fix64 CUSHION_STICK = Fix64(0.1f);
  static inline const Fix64 CUSHION_HORIZONTAL_STANDARD_V = Fix64(10.0f);
  static inline const Fix64 CUSHION_DRAG_FACTOR = Fix64(0.14f);
  static inline const Fix64 CUSHION_DRAG_CROSS = Fix64(0.03f);
  static inline const Fix64 CUSHION_FRICTION = Fix64(0.0f);
  static inline const Fix64 CUSHION_ANGULAR_REDUCTION = Fix64(0.5f);
  static inline const Fix64 CUSHION_SLIDING_FACTOR = Fix64(0.071f);

  // ---- "real" model values (initial tuning values of the simulator) --------
  static inline const Fix64 REAL_BALL_MASS = Fix64(1.0f);
  static inline const Fix64 REAL_BALL_GRAVITY = Fix64(100.0f);
  static inline const Fix64 REAL_BALL_GRAVITY_FACTOR = Fix64(1.0f);
  static inline const Fix64 REAL_BALL_RADIUS = Fix64(0.23f);
  static inline const Fix64 REAL_BALL_INERTIA = ((Fix64(0.4f) * REAL_BALL_MASS) * REAL_BALL_RADIUS) * REAL_BALL_RADIUS;
  static inline const Fix64 REAL_BALL_INVERSE_INERTIA = Fix64::One / REAL_BALL_INERTIA;
  static inline const Fix64 REAL_BALL_FRICTION_LINEAR_LIMIT_RATIO = Fix64(0.285714f);
  static inline const Fix64 REAL_GROUND_FRICTION_0 = Fix64(2.0f);
  static inline const Fix64 REAL_GROUND_FRICTION_1 = Fix64(0.45f);
  static inline const Fix64 REAL_GROUND_DRAG_0 = Fix64(1.0f);
  static inline const Fix64 REAL_GROUND_DRAG_1 = Fix64(0.01f);
  static inline const Fix64 REAL_GROUND_ROTATION_DECAY_0 = Fix64(0.1f);
  static inline const Fix64 REAL_GROUND_ROTATION_DECAY_1 = Fix64(0.01f);
  static inline const Fix64 REAL_GROUND_ELASTICITY_DECAY_0 = Fix64(10.0f);
  static inline const Fix64 REAL_GROUND_ELASTICITY_DECAY_1 = Fix64(0.14f);
  static inline const Fix64 REAL_BALL_FRICTION_0 = Fix64(5.0f);
  static inline const Fix64 REAL_BALL_FRICTION_1 = Fix64(0.0f);
  static inline const Fix64 REAL_BALL_NORMAL_REDUCE_0 = Fix64(0.0f);
  static inline const Fix64 REAL_BALL_NORMAL_REDUCE_1 = Fix64(0.0f);
  static inline const Fix64 REAL_CUSHION_HEIGHT = DEFAULT_RADIUS * Fix64(0.4f);
  static inline const Fix64 REAL_CUSHION_COMPRESS_1 = Fix64(0.0f);
  static inline const Fix64 REAL_CUSHION_FRICTION_0 = Fix64(0.14f);
  static inline const Fix64 REAL_CUSHION_FRICTION_1 = Fix64(0.0f);
  static inline const Fix64 REAL_CUSHION_REDUCE_0 = Fix64(0.3f);
  static inline const Fix64 REAL_CUSHION_REDUCE_1 = Fix64(0.14f);

  // ---- cushion response, advanced version ---------------------------------
  static inline const Fix64 VerAdv_CUSHION_FRICTION_0 = Fix64(0.14f);
  static inline const Fix64 VerAdv_CUSHION_FRICTION_CROSS = Fix64(0.0f);
  static inline const Fix64 VerAdv_CUSHION_DRAG_1 = Fix64(0.14f);
  static inline const Fix64 VerAdv_CUSHION_OVERDRAG_StartPoint = Fix64(0.0f);
  static inline const Fix64 VerAdv_CUSHION_DRAG_CROSS = Fix64(0.03f);
  static inline const Fix64 VerAdv_CUSHION_REDUCE_1_LowerLimit = Fix64(0.6f);
  static inline const Fix64 VerAdv_CUSHION_REDUCE_1_UpperLimit = Fix64(0.14f);
  static inline const Fix64 VerAdv_CUSHION_REDUCE_1_CriticleSpeed = Fix64(7.5f);

  // ---- ball-against-ball modifiers and the scripted break -----------------
  static inline const Fix64 BALL_ELASTIC_CriticleSpeed_Start = Fix64(1.0f);
  static inline const Fix64 BALL_ELASTIC_CriticleSpeed_Final = Fix64(0.05f);
  static inline const Fix64 Ball_Elastic_FinalTransRate_NormalVel = Fix64(0.05f);
  static inline const Fix64 Ball_Elastic_FinalMoreReflectRate_NormalVel = Fix64(0.05f);
  static inline const Fix64 HighSpeedElasticReduce_CriticalSpeedDifference = Fix64(45.0f);
  static inline const Fix64 HighSpeedElasticReduce_ExcessTransRate = Fix64(0.4f);
  static inline const Fix64 HighSpeedElasticReduce_CriticalSpeedNormalRate_begin = Fix64(3.0f);
  static inline const Fix64 HighSpeedElasticReduce_CriticalSpeedNormalRate_complete = Fix64(6.0f);
  static inline const Fix64 HighSpeedElasticReduce_FinalSpeedRate = Fix64(0.45f);
  static inline const Fix64 RANDOM_FAKE_POWER_FACTOR = Fix64(0.0f);
  static inline const Fix64 EIGHT_FAKE_POWER_FACTOR = Fix64(0.09f);
  static inline const Fix64 HIT_FAKE_POWER_FACTOR = Fix64(0.03f);
  static inline const Fix64 FAKE_POWER_FACTOR = Fix64(1.0f);
  static constexpr float DIRECTION_CORRECT_IMPULSE_RATIO = 0.5f;
  static constexpr float REGULAR_ATTRACTION_IMPULSE = 3.0f;

  // ---- fixed table positions ----------------------------------------------
  // Each converted component by component from a single-precision vector.
  static inline const Fix64Vec3 CUE_BALL_INIT_POSITION = Fix64Vec3(-3.88f, 0.0f, 0.0f);
  static inline const Fix64Vec3 NINE_BALL_INIT_POSITION = Fix64Vec3(4.758695f, 0.0f, 0.0f);
  static inline const Fix64Vec3 MC_CUEBALL_INIT_POSITION = Fix64Vec3(0.0f, 0.0f, 0.0f);
  static inline const Fix64Vec3 TUTORIAL_CUEBALL_INIT_POSITION = Fix64Vec3(-4.0f, 0.0f, 3.5f);
  static inline const Fix64Vec3 TUTORIAL_SKILL_CUEBALL_INIT_POSITION = Fix64Vec3(0.0f, 0.0f, 0.0f);
  static inline const Fix64Vec3 TUTORIAL_SIDING_CUEBALL_INIT_POSITION = Fix64Vec3(0.0f, 0.0f, 0.0f);
  static inline const Fix64Vec3 TUTORIAL_BALLONE_INIT_POSITION_FAR = Fix64Vec3(5.0f, 0.0f, 2.0f);
  static inline const Fix64Vec3 TUTORIAL_BALLONE_INIT_POSITION_CLOSE = Fix64Vec3(7.3f, 0.0f, 3.5f);
  static inline const Fix64Vec3 TUTORIAL_BALLTWO_INIT_POSITION = Fix64Vec3(-7.3f, 0.0f, 3.5f);
  static inline const Fix64Vec3 TUTORIAL_BALLTEN_INIT_POSITION = Fix64Vec3(7.0f, 0.0f, 2.6f);
  static inline const Fix64Vec3 TUTORIAL_BALLELEVEN_INIT_POSITION = Fix64Vec3(5.0f, 0.0f, 3.0f);
  static inline const Fix64Vec3 TUTORIAL_CUSHION_BANK_CUE_POSITION = Fix64Vec3(-2.2f, 0.0f, 1.53f);
  static inline const Fix64Vec3 TUTORIAL_CUSHION_KICK_CUE_POSITION = Fix64Vec3(-4.1f, 0.0f, 1.61f);
  static inline const Fix64Vec3 TUTORIAL_KICKSHOT_POSITION = Fix64Vec3(6.15f, 0.0f, 3.22f);
  static inline const Fix64Vec3 TUTORIAL_BANKSHOT_POSITION = Fix64Vec3(-2.2f, 0.0f, -0.85f);
  static inline const Fix64Vec3 TUTORIAL_CUEBALL_AIM_FAR_POSITION = Fix64Vec3(-5.0f, 0.0f, 3.0f);
  static inline const Fix64Vec3 TUTORIAL_BALLONE_AIM_FAR_POSITION = Fix64Vec3(3.0f, 0.0f, -1.0f);
};

}  // namespace Orvane::PoolPhysics
