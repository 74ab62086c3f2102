#pragma once
// Debug shapes drawn flat over the picture through the main camera, for markers a developer
// switches on (a body's bounds, its centre of mass). Call them from a behaviour's on_gui; with
// no window, no main camera or outside that pass they draw nothing.
#include "engine/math/quaternion.h"

namespace engine {

struct Gizmos {
  // The edges of a box in the frame (origin, rotation): `centre` and `half_size` in that frame
  // (m); `width` in pixels.
  static void wire_box(Vec3 origin, Quat rotation, Vec3 centre, Vec3 half_size, Color colour,
                       float width = 2.0f);
  // A filled disc at a world point, as large as a ball of `radius` m looks there (at least
  // 2 pixels).
  static void ball(Vec3 centre, float radius, Color colour);
};

}  // namespace engine
