#pragma once
// Rotations. Euler angles turn about z, then x, then y (so the matrix is
// Ry · Rx · Rz), in degrees; angles read back lie in 0 … 360. Axes follow the
// game's world: x right, y up, z forward.
#include <glm/gtc/quaternion.hpp>

#include "engine/math/math.h"

namespace engine {

using Quat = glm::quat;

inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

Quat euler(Vec3 degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
Vec3 to_euler(Quat q);  // each component in 0 … 360
Quat angle_axis(float degrees, Vec3 axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
Quat look_rotation(Vec3 forward, Vec3 up = Vec3{0, 1, 0});
Quat from_to_rotation(Vec3 from, Vec3 to);
float angle_between(Quat a, Quat b);  // degrees, 0 … 180
Quat slerp(Quat a, Quat b, float t);  // t clamped
Quat lerp(Quat a, Quat b, float t);   // normalised, t clamped
Quat rotate_towards(Quat from, Quat to, float max_degrees);
Quat inverse(Quat q);
Vec3 rotate(Quat q, Vec3 v);

}  // namespace engine
