#pragma once
// ParticleBurst: a burst of camera-facing square particles.
//
// Emit(count) sends particles from the object's position into a cone about
// its +y (ConeAngle() degrees from the axis), each with a speed between the
// two given and the same lifetime. Every frame each particle falls with
// Gravity() and moves by its velocity; its size is StartSize() times the
// size curve at its age's fraction of the lifetime, its colour the gradient
// there times the material colour. A particle whose lifetime is over is
// gone. The directions and speeds come from the burst's own seeded
// sequence, so a burst repeats exactly.

#include <cstdint>
#include <vector>

#include "engine/Curve.h"
#include "engine/Gradient.h"
#include "engine/Vector3.h"
#include "engine/render/Renderer.h"

namespace Engine {

class ParticleBurst : public Renderer {
 public:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
  };

  ParticleBurst();

  float ConeAngle() const { return coneAngle_; }
  void SetConeAngle(float degrees) { coneAngle_ = degrees; }
  void SetSpeed(float minimum, float maximum) {
    minSpeed_ = minimum;
    maxSpeed_ = maximum;
  }
  float Lifetime() const { return lifetime_; }
  void SetLifetime(float seconds) { lifetime_ = seconds; }
  float StartSize() const { return startSize_; }
  void SetStartSize(float size) { startSize_ = size; }
  void SetSizeOverLife(Curve curve) { sizeOverLife_ = std::move(curve); }
  void SetColorOverLife(Gradient gradient) { colorOverLife_ = std::move(gradient); }
  Vector3 Gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity) { gravity_ = gravity; }
  void SetSeed(std::uint32_t seed) { state_ = seed != 0 ? seed : 1u; }

  void Emit(int count);
  // Advances every particle by seconds (the frame step does this with the
  // frame's game time).
  void Advance(float seconds);
  const std::vector<Particle>& Particles() const { return particles_; }
  std::size_t AliveCount() const { return particles_.size(); }
  float SizeAt(const Particle& p) const;
  Color ColorAt(const Particle& p) const;

  void Collect(DrawList& list, const Camera& camera, std::uint64_t order) const override;

 protected:
  void OnUpdate() override;

 private:
  float Next01();

  float coneAngle_ = 30.0f;
  float minSpeed_ = 1.0f;
  float maxSpeed_ = 2.0f;
  float lifetime_ = 1.0f;
  float startSize_ = 0.2f;
  Curve sizeOverLife_;
  Gradient colorOverLife_;
  Vector3 gravity_;
  std::uint32_t state_ = 0x9E3779B9u;
  std::vector<Particle> particles_;
};

}  // namespace Engine
