#include "engine/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Any unit vector at right angles to `v` (unit).
Vec3 any_perpendicular(Vec3 v) {
  const Vec3 other = std::fabs(v.y) < 0.9f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
  return glm::normalize(glm::cross(v, other));
}

}  // namespace

TwoBoneSolution solve_two_bone(Vec3 root, Vec3 target, float upper, float lower, Vec3 pole) {
  TwoBoneSolution out;
  upper = std::max(upper, 1e-4f);
  lower = std::max(lower, 1e-4f);
  const Vec3 to_target = target - root;
  const float distance = glm::length(to_target);
  const float reach = upper + lower;
  out.reached = distance <= reach + 1e-4f;

  Vec3 dir;
  if (distance > 1e-6f) {
    dir = to_target / distance;
  } else {
    const Vec3 to_pole = pole - root;
    dir = glm::length(to_pole) > 1e-6f ? glm::normalize(to_pole) : Vec3{0.0f, -1.0f, 0.0f};
  }
  // Keep the triangle proper: never quite straight (the bend direction must stay defined) and
  // never folded tighter than the two lengths allow.
  const float d = std::clamp(distance, std::fabs(upper - lower) + 1e-4f, reach * 0.9999f);

  Vec3 bend = (pole - root) - dir * glm::dot(pole - root, dir);
  bend = glm::length(bend) > 1e-6f ? glm::normalize(bend) : any_perpendicular(dir);

  // Law of cosines for the angle at the root.
  const float cos_root =
      std::clamp((upper * upper + d * d - lower * lower) / (2.0f * upper * d), -1.0f, 1.0f);
  const float sin_root = std::sqrt(std::max(0.0f, 1.0f - cos_root * cos_root));
  out.middle = root + dir * (upper * cos_root) + bend * (upper * sin_root);
  out.end = root + dir * d;
  return out;
}

}  // namespace engine
