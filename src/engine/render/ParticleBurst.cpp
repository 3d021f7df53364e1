/*
 * Simulates short-lived particles on the CPU and streams each one as a camera-facing quad. Emit
 * adds particles in world space, Advance ages, moves and removes them, and Collect turns the
 * survivors into vertices. Randomness comes from a single state that Next01 steps, so the same
 * seed and the same calls give the same burst.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"

namespace Engine {

ParticleBurst::ParticleBurst() {
  material_.blend = BlendMode::Additive;
  material_.lit = false;
  sizeOverLife_ = Curve::Constant(0.0f, 1.0f, 1.0f);
}

// The state must never be 0, since shifts and xors of 0 stay 0 for good; SetSeed therefore turns a
// seed of 0 into 1.
float ParticleBurst::Next01() {
  // xorshift32: small, fast and the same everywhere.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits over 2^24 fit a float exactly, so the result lies in [0, 1): the largest is
  // 16777215 / 16777216, never 1.
  return static_cast<float>(state_ >> 8) / 16777216.0f;
}

void ParticleBurst::Emit(int count) {
  const Transform* t = GetTransform();
  const Vector3 origin = t != nullptr ? t->Position() : Vector3::Zero();
  const Quaternion rotation = t != nullptr ? t->Rotation() : Quaternion::Identity();
  const float cone = coneAngle_ * Quaternion::DEG_TO_RAD;
  for (int i = 0; i < count; ++i) {
    // A direction uniform over the cone's cap: cos of the angle from the axis
    // uniform between cos(cone) and 1.
    const float cosA = 1.0f - Next01() * (1.0f - std::cos(cone));
    // Rounding can bring cosA * cosA slightly above 1, and the max keeps the square root from
    // giving NaN. For a cone of 60 degrees cosA runs from 0.5 to 1.
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const float around = Next01() * 6.2831853f;
    const Vector3 local{sinA * std::cos(around), cosA, sinA * std::sin(around)};
    // Third draw for this particle, after the cap angle and the turn around the axis. Reordering
    // or adding draws changes every burst that a given seed produces.
    const float speed = minSpeed_ + (maxSpeed_ - minSpeed_) * Next01();
    // Position and velocity are stored in world space, so particles already emitted don't follow
    // the object when it moves or turns.
    particles_.push_back({origin, rotation * local * speed, 0.0f});
  }
}

// Velocity is updated before position, so the new speed already counts in this step: from rest,
// gravity of -10 over 0.1 s gives a velocity of -1 and a move of -0.1.
void ParticleBurst::Advance(float seconds) {
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity += gravity_ * seconds;
    p.position += p.velocity * seconds;
  }
  // A particle exactly at its lifetime goes too, which keeps the age fraction below 1 for those
  // still drawn. The survivors keep their emission order.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [this](const Particle& p) { return p.age >= lifetime_; }),
                   particles_.end());
}

void ParticleBurst::OnUpdate() { Advance(Time::DeltaTime()); }

float ParticleBurst::SizeAt(const Particle& p) const { return startSize_ * sizeOverLife_.Evaluate(p.age / lifetime_); }

Color ParticleBurst::ColorAt(const Particle& p) const { return colorOverLife_.Evaluate(p.age / lifetime_); }

void ParticleBurst::Collect(DrawList& list, const Camera& camera, std::uint64_t order) const {
  if (particles_.empty()) return;
  const Transform* ct = camera.GetTransform();
  // The quad is spanned by the camera's own right and up axes, which is what makes it face the
  // camera; without a transform the world axes serve.
  const Vector3 right = ct != nullptr ? ct->Right() : Vector3::Right();
  const Vector3 up = ct != nullptr ? ct->Up() : Vector3::Up();
  list.BeginStream(material_, order);
  for (const Particle& p : particles_) {
    const float h = SizeAt(p) * 0.5f;
    const Color c = ColorAt(p);
    // Read again for each particle, since the previous one added four vertices.
    const std::uint32_t base = list.BaseVertex();
    const Vector3 corners[4] = {p.position - right * h - up * h, p.position + right * h - up * h,
                                p.position + right * h + up * h, p.position - right * h + up * h};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      DrawVertex v;
      v.position = corners[i];
      v.uv = uvs[i];
      v.color = c;
      list.AddVertex(v);
    }
    list.AddQuad(base, base + 1, base + 2, base + 3);
  }
}

}  // namespace Engine
