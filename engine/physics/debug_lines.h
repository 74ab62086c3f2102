#pragma once
// What the physics wants to show while debugging: plain coloured segments in
// world space, rebuilt after every physics step while drawing is switched on.
// A renderer draws them as lines on top of the scene; nothing here knows how.
#include "engine/math/math.h"

namespace engine {

struct DebugLine {
  Vec3 from{0.0f};  // m, world
  Vec3 to{0.0f};    // m, world
  Color color{1.0f};
};

}  // namespace engine
