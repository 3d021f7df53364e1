#pragma once
// PhysicsMaterial: the surface of a collider. When two colliders touch, the
// contact takes the product of their frictions and of their bouncinesses;
// the rolling friction of the contact is
//   rollingA * frictionB + rollingB * frictionA,
// so a surface with no friction lets a ball roll on freely.

namespace Engine {

struct PhysicsMaterial {
  // Sliding friction coefficient.
  float friction = 0.5f;
  // Resistance to rolling (torque per unit of normal force and radius).
  float rollingFriction = 0.0f;
  // Restitution: 0 stops the normal motion at a contact, 1 returns all of it.
  float bounciness = 0.0f;
};

}  // namespace Engine
