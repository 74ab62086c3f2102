#pragma once
// The procedural pose of a figure riding a motorbike, in the figure's own frame (origin at the
// hips on the seat, +y up, +z forward, +x to the figure's right). A pose gives the spine and
// where each hand and foot wants to be; the limbs themselves are bent to reach those points.
//
// What drives it:
// - speed: the figure tucks behind the bars as the speed rises;
// - lean (−1 … 1): the upper body leans into the turn and the hips slide to its inside;
// - stand (0 … 1): off the ground the figure rises off the seat onto the footrests, knees and
//   elbows bent to take the landing;
// - reverse (0 … 1): backing up, the figure sits up, looks back over its right shoulder, takes
//   its right hand off the bar and puts its feet down beside the bike.
#include <array>

#include "engine/math/quaternion.h"

namespace engine {

// Sizes of the figure (m) and where its hands and feet rest on the machine, in the figure's
// frame. The left side is the right side mirrored in x.
struct RiderBuild {
  float pelvis = 0.14f;  // hip joints up to the base of the spine
  float torso = 0.5f;    // base of the spine to the neck
  float head = 0.3f;     // neck to the top of the helmet
  float shoulder_width = 0.38f;
  float hip_width = 0.24f;
  float upper_arm = 0.32f;                   // shoulder to elbow
  float lower_arm = 0.35f;                   // elbow to the middle of the fist
  float upper_leg = 0.44f;                   // hip to knee
  float lower_leg = 0.46f;                   // knee to the ball of the foot on the peg
  Vec3 right_grip{0.32f, 0.16f, 0.8f};       // the right fist on the bar
  Vec3 right_peg{0.2f, -0.5f, 0.25f};        // the right foot on its footrest
  Vec3 right_foot_down{0.34f, -0.9f, 0.1f};  // the right foot on the ground beside the bike

  template <class F>
  void fields(F& f) {
    f("pelvis", pelvis);
    f("torso", torso);
    f("head", head);
    f("shoulder_width", shoulder_width);
    f("hip_width", hip_width);
    f("upper_arm", upper_arm);
    f("lower_arm", lower_arm);
    f("upper_leg", upper_leg);
    f("lower_leg", lower_leg);
    f("right_grip", right_grip);
    f("right_peg", right_peg);
    f("right_foot_down", right_foot_down);
  }
};

struct RidingPoseInput {
  float speed = 0.0f;    // the game's speed unit; negative when backing up
  float lean = 0.0f;     // −1 … 1, positive into a right turn
  float stand = 0.0f;    // 0 seated … 1 standing on the footrests
  float reverse = 0.0f;  // 0 riding … 1 backing up
};

// Limbs, in the order the animator's goals use.
enum class Limb { left_foot = 0, right_foot = 1, left_hand = 2, right_hand = 3 };
inline constexpr int kLimbCount = 4;

struct RidingPose {
  Vec3 hips{0.0f};  // centre between the hip joints
  Quat pelvis{1.0f, 0.0f, 0.0f, 0.0f};
  Quat torso{1.0f, 0.0f, 0.0f, 0.0f};  // its +y runs up the spine
  Quat head{1.0f, 0.0f, 0.0f, 0.0f};
  // Per limb (Limb order): where its end wants to be, and a point its elbow or knee bends
  // towards.
  std::array<Vec3, kLimbCount> effector{};
  std::array<Vec3, kLimbCount> pole{};

  Vec3 spine_base() const;
  Vec3 neck() const;
  // The shoulder (hands) or hip joint (feet) a limb hangs from.
  Vec3 limb_root(Limb limb) const;
  const RiderBuild* build = nullptr;
};

// The pose for these inputs. `build` must outlive the result.
RidingPose riding_pose(const RiderBuild& build, const RidingPoseInput& in);

}  // namespace engine
