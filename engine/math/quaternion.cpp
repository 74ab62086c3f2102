#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  if (d == 0.0f) d = 0.0f;  // no "-0" in reports
  return d;
}
}  // namespace

Quat euler(Vec3 d) {
  const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3{1, 0, 0});
  const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3{0, 1, 0});
  const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3{0, 0, 1});
  return qy * qx * qz;
}

// With M = Ry(b) · Rx(a) · Rz(c): M[1][2] = -sin a, M[1][0] = cos a sin c,
// M[1][1] = cos a cos c, M[0][2] = sin b cos a, M[2][2] = cos b cos a (row, column).
Vec3 to_euler(Quat q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
  auto at = [&](int row, int col) { return m[col][row]; };
  const float s = clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(s);
  float y, z;
  if (std::fabs(s) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Looking straight up or down: roll and yaw share an axis; put it all in yaw.
    z = 0.0f;
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return Vec3{wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat angle_axis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  if (len < 1e-9f) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat look_rotation(Vec3 forward, Vec3 up) {
  const float flen = glm::length(forward);
  if (flen < 1e-9f) return kIdentity;
  const Vec3 f = forward / flen;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // up parallel to forward: pick any right axis.
    r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;  // columns: local x, y, z in world
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat from_to_rotation(Vec3 from, Vec3 to) {
  const Vec3 a = normalized(from);
  const Vec3 b = normalized(to);
  if (glm::length(a) == 0.0f || glm::length(b) == 0.0f) return kIdentity;
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return kIdentity;
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(Vec3{1, 0, 0}, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3{0, 1, 0}, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  const Vec3 c = glm::cross(a, b);
  return glm::normalize(Quat{1.0f + d, c.x, c.y, c.z});
}

float angle_between(Quat a, Quat b) {
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return d >= 1.0f ? 0.0f : 2.0f * std::acos(clamp(d, 0.0f, 1.0f)) * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

Quat lerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                             a.z + (b.z - a.z) * t});
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
  const float angle = angle_between(from, to);
  if (angle == 0.0f) return to;
  return glm::normalize(glm::slerp(from, to, std::min(1.0f, max_degrees / angle)));
}

Quat inverse(Quat q) { return glm::inverse(q); }
Vec3 rotate(Quat q, Vec3 v) { return q * v; }

}  // namespace engine
