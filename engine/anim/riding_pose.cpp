#include "engine/anim/riding_pose.h"

#include <algorithm>

namespace engine {

namespace {

// Forward lean of the spine from upright (degrees): sitting at walking pace, tucked at speed,
// bent over the bars while standing, sitting up while backing up (the left hand stays on the
// bar, which sets how far up).
constexpr float kSeatedLean = 38.0f;
constexpr float kTuckedLean = 52.0f;
constexpr float kTuckFullSpeed = 150.0f;  // speed of the full tuck
constexpr float kStandingLean = 48.0f;
constexpr float kReverseLean = 34.0f;
// Off the seat while standing: up and a little back (m).
constexpr Vec3 kStandLift{0.0f, 0.12f, -0.04f};
// Into a turn: the spine rolls this far (degrees) and the hips slide this far (m) at full lean.
constexpr float kTurnRoll = 14.0f;
constexpr float kTurnSlide = 0.05f;
// Backing up, the head turns this far (degrees) to look back over the right shoulder.
constexpr float kLookBack = 65.0f;
// Where the right hand rests on the thigh while backing up.
constexpr Vec3 kHandOnThigh{0.2f, 0.06f, 0.22f};

Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }

}  // namespace

Vec3 RidingPose::spine_base() const { return hips + pelvis * Vec3{0.0f, build->pelvis, 0.0f}; }

Vec3 RidingPose::neck() const { return spine_base() + torso * Vec3{0.0f, build->torso, 0.0f}; }

Vec3 RidingPose::limb_root(Limb limb) const {
  const float side = (limb == Limb::right_foot || limb == Limb::right_hand) ? 1.0f : -1.0f;
  if (limb == Limb::left_hand || limb == Limb::right_hand) {
    // Shoulders sit a little below the neck, across the top of the torso.
    const Vec3 shoulder{side * build->shoulder_width * 0.5f, build->torso - 0.05f, 0.0f};
    return spine_base() + torso * shoulder;
  }
  return hips + pelvis * Vec3{side * build->hip_width * 0.5f, 0.0f, 0.0f};
}

RidingPose riding_pose(const RiderBuild& b, const RidingPoseInput& in) {
  RidingPose p;
  p.build = &b;
  const float stand = std::clamp(in.stand, 0.0f, 1.0f);
  const float reverse = std::clamp(in.reverse, 0.0f, 1.0f);
  const float lean = std::clamp(in.lean, -1.0f, 1.0f) * (1.0f - reverse);
  const float tuck = std::clamp(in.speed / kTuckFullSpeed, 0.0f, 1.0f);

  float forward = kSeatedLean + (kTuckedLean - kSeatedLean) * tuck;
  forward += (kStandingLean - forward) * stand;
  forward += (kReverseLean - forward) * reverse;

  p.hips = kStandLift * stand + Vec3{lean * kTurnSlide, 0.0f, 0.0f};
  p.pelvis = euler(forward * 0.3f, 0.0f, 0.0f);
  p.torso = euler(forward, 0.0f, -lean * kTurnRoll);
  // The head stays nearly level, eyes on the road, tilting a little against the lean; backing
  // up it turns to look behind.
  p.head = euler(forward * 0.35f, kLookBack * reverse, lean * kTurnRoll * 0.5f);

  const Vec3 right_grip = b.right_grip;
  const Vec3 left_grip = mirror(b.right_grip);
  p.effector[int(Limb::right_hand)] = right_grip + (kHandOnThigh - right_grip) * reverse;
  p.effector[int(Limb::left_hand)] = left_grip;
  const Vec3 right_foot = b.right_peg + (b.right_foot_down - b.right_peg) * reverse;
  p.effector[int(Limb::right_foot)] = right_foot;
  p.effector[int(Limb::left_foot)] = mirror(right_foot);

  // Elbows bend out and back, more so while standing to take a landing; knees bend forward
  // and out, hugging the tank.
  for (Limb limb : {Limb::left_hand, Limb::right_hand}) {
    const float side = limb == Limb::right_hand ? 1.0f : -1.0f;
    const Vec3 root = p.limb_root(limb);
    p.pole[int(limb)] = root + Vec3{side * (0.35f + 0.2f * stand), -0.25f, -0.2f};
  }
  for (Limb limb : {Limb::left_foot, Limb::right_foot}) {
    const float side = limb == Limb::right_foot ? 1.0f : -1.0f;
    const Vec3 root = p.limb_root(limb);
    p.pole[int(limb)] = root + Vec3{side * 0.15f, 0.1f, 0.6f};
  }
  return p;
}

}  // namespace engine
