#pragma once
// The velocity state of one rigid body as the wheel solver sees it: enough to
// ask how fast a point moves, how hard it is to push there, and to push.
#include <glm/mat3x3.hpp>

#include "engine/math/math.h"

namespace engine::physics_detail {

struct BodyDynamics {
  Vec3 velocity{0.0f};              // m/s, of the centre of mass
  Vec3 angular_velocity{0.0f};      // rad/s, world
  Vec3 center{0.0f};                // m, world centre of mass
  float inverse_mass = 0.0f;        // 1/kg; 0 for a body nothing moves
  Vec3 linear_factor{1.0f};         // 0 on world axes whose position is frozen
  glm::mat3 inverse_inertia{0.0f};  // 1/(kg·m²), world, frozen rotations projected out

  Vec3 point_velocity(Vec3 p) const { return velocity + glm::cross(angular_velocity, p - center); }

  // Change of the speed of point p along unit `dir` per N·s of impulse along
  // `dir` at p (the inverse of the mass the point feels).
  float inverse_mass_along(Vec3 p, Vec3 dir) const {
    const Vec3 rn = glm::cross(p - center, dir);
    return inverse_mass * glm::dot(dir * linear_factor, dir) + glm::dot(rn, inverse_inertia * rn);
  }

  void apply_impulse(Vec3 impulse, Vec3 p) {
    velocity += impulse * inverse_mass * linear_factor;
    angular_velocity += inverse_inertia * glm::cross(p - center, impulse);
  }
};

}  // namespace engine::physics_detail
