#pragma once
// A half-line in world space: the camera's pick rays, and what ray casts take.
#include "engine/math/math.h"

namespace engine {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 get_point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
