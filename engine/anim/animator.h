#pragma once
// The animator of a riding figure: named float and bool parameters drive a procedural riding
// pose (see riding_pose.h), and a reaching pass bends arms and legs so that hands and feet meet
// their goals. The engine evaluates every enabled animator once a frame, after update, routines
// and delayed calls; a disabled animator leaves its bones alone (a ragdoll may own them then).
//
// Each pass, in order: the pose is built from the parameters; every goal is reset to where the
// pose puts that hand or foot, with weights 0; the figure's goal callback runs (a behaviour
// that implements AnimatorIkReceiver, registered with set_ik_receiver, or on the animator's own
// object) and may set goals and weights; the limbs reach for the weighted goals and every bone
// takes its pose. Goals and weights therefore last for one pass only.
//
// Bones are the figure's segments. Each segment's local +y runs from its base joint (hips,
// spine base, neck, shoulder, elbow, hip joint, knee) to its tip, so a capsule of the segment's
// length sits centred half-way along +y.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/riding_pose.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Animator;
class Behaviour;
class Transform;

// Implemented by a behaviour that places the figure's hands and feet during the reaching pass.
class AnimatorIkReceiver {
 public:
  virtual void on_animator_ik(Animator& animator) = 0;

 protected:
  ~AnimatorIkReceiver() = default;
};

// The figure's segments, each an object under the animator's object.
struct AnimatorBones {
  Handle<Transform> pelvis, torso, head;
  Handle<Transform> left_upper_arm, left_lower_arm, right_upper_arm, right_lower_arm;
  Handle<Transform> left_upper_leg, left_lower_leg, right_upper_leg, right_lower_leg;

  template <class F>
  void fields(F& f) {
    f("pelvis", pelvis);
    f("torso", torso);
    f("head", head);
    f("left_upper_arm", left_upper_arm);
    f("left_lower_arm", left_lower_arm);
    f("right_upper_arm", right_upper_arm);
    f("right_lower_arm", right_lower_arm);
    f("left_upper_leg", left_upper_leg);
    f("left_lower_leg", left_lower_leg);
    f("right_upper_leg", right_upper_leg);
    f("right_lower_leg", right_lower_leg);
  }
};

// Which parameters drive the riding pose, and how fast it changes stance.
struct RidingController {
  std::string speed = "speed";        // float: the game's speed, negative backing up
  std::string lean = "right";         // float: −1 … 1, into a right turn
  std::string grounded = "grounded";  // bool: false stands the figure on its footrests
  float stand_rate = 6.0f;            // 1/s: seated to standing (and back) in 1/6 s
  float reverse_rate = 4.0f;          // 1/s: into and out of the backing-up pose
  float reverse_below = -1.0f;        // speed below which the figure backs up

  template <class F>
  void fields(F& f) {
    f("speed", speed);
    f("lean", lean);
    f("grounded", grounded);
    f("stand_rate", stand_rate);
    f("reverse_rate", reverse_rate);
    f("reverse_below", reverse_below);
  }
};

class Animator final : public Component {
 public:
  AnimatorBones bones;
  RiderBuild build;
  RidingController controller;

  // Parameters by name; reading one never set gives 0 or false.
  void set_float(std::string_view name, float value);
  float get_float(std::string_view name) const;
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;

  // Goals for the current reaching pass, in world space; weights 0 … 1.
  void set_ik_position(Limb limb, Vec3 world);
  void set_ik_rotation(Limb limb, Quat world);
  void set_ik_position_weight(Limb limb, float weight);
  void set_ik_rotation_weight(Limb limb, float weight);
  Vec3 get_ik_position(Limb limb) const { return goal(limb).position; }
  Quat get_ik_rotation(Limb limb) const { return goal(limb).rotation; }
  float get_ik_position_weight(Limb limb) const { return goal(limb).position_weight; }
  float get_ik_rotation_weight(Limb limb) const { return goal(limb).rotation_weight; }

  // The behaviour called in every reaching pass (besides any on this object); it must
  // implement AnimatorIkReceiver.
  void set_ik_receiver(Behaviour* receiver);

  // One pass of `dt` seconds: pose, goal callback, reaching, bones. The engine runs this every
  // frame for every enabled animator; tests may call it directly.
  void evaluate(float dt);

  // The stance blends of the last pass (0 … 1).
  float stand_weight() const { return stand_; }
  float reverse_weight() const { return reverse_; }
  // Where the last pass put each hand and foot (world) and whether it got there.
  Vec3 limb_end(Limb limb) const { return reached_[int(limb)].first; }
  bool limb_reached(Limb limb) const { return reached_[int(limb)].second; }

  template <class F>
  void fields(F& f) {
    f("bones", bones);
    f("build", build);
    f("controller", controller);
  }

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  struct Goal {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float position_weight = 0.0f;
    float rotation_weight = 0.0f;
  };
  const Goal& goal(Limb limb) const { return goals_[size_t(limb)]; }
  void call_receivers();
  // `figure_rotation` is the figure's world rotation, `figure_inverse` its inverse.
  void place_limb(const RidingPose& pose, Limb limb, Transform* upper, Transform* lower,
                  Quat figure_rotation, Quat figure_inverse);

  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, bool>> bools_;
  std::array<Goal, kLimbCount> goals_{};
  std::array<std::pair<Vec3, bool>, kLimbCount> reached_{};
  Handle<Behaviour> receiver_;
  float stand_ = 0.0f;
  float reverse_ = 0.0f;
  bool evaluated_ = false;  // the first pass takes the stance at once
};

}  // namespace engine
