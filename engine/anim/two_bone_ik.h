#pragma once
// Two-bone reaching: where the middle joint of a limb (elbow, knee) goes so that the limb's end
// lands on a target, with the root joint (shoulder, hip) held where it is.
#include "engine/math/math.h"

namespace engine {

struct TwoBoneSolution {
  Vec3 middle{0.0f};     // the elbow or knee
  Vec3 end{0.0f};        // the wrist or ankle: the target, or as near as the limb reaches
  bool reached = false;  // the target lay within the limb's reach
};

// Bends the limb of segments `upper` and `lower` (m) from `root` towards `target`, in the plane
// that holds the target and the `pole` point, with the middle joint on the pole's side. A target
// beyond reach straightens the limb towards it; one closer than the segments allow folds it as
// far as it goes.
TwoBoneSolution solve_two_bone(Vec3 root, Vec3 target, float upper, float lower, Vec3 pole);

}  // namespace engine
