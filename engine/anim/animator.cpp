/*
 * Poses a jointed figure from named parameters each frame. AnimatorSystem calls evaluate(), which
 * eases the stand and reverse blends, asks riding_pose() for a pose in the figure's space and
 * resets the limb goals to it. Receivers may then move those goals, after which the trunk bones
 * are placed and place_limb() bends each arm and leg towards its goal with the two-bone solver.
 * Goals last for one evaluation, so they have to be set from within on_animator_ik().
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/two_bone_ik.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Every enabled animator, evaluated once a frame in the order they were enabled.
class AnimatorSystem final : public System {
 public:
  void add(Animator* a) {
    // Keeps an animator from being evaluated twice a frame, which would double its blend rates.
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end())
      animators_.push_back(a);
  }
  void remove(Animator* a) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), a), animators_.end());
  }

  void animate(float dt) override {
    // A goal callback may switch animators on or off: walk a copy.
    pass_.assign(animators_.begin(), animators_.end());
    // The handle yields null for an animator destroyed during the pass, and the enabled check
    // skips one switched off by an earlier callback.
    for (const Handle<Animator>& h : pass_)
      if (Animator* a = h.get(); a && a->is_active_and_enabled()) a->evaluate(dt);
  }

 private:
  // Plain pointers, valid because on_disable() takes an animator out.
  std::vector<Animator*> animators_;
  std::vector<Handle<Animator>> pass_;
};

// A segment's rotation: +y along `along`, +z as near `hint` as a right angle allows.
Quat segment_frame(Vec3 along, Vec3 hint) {
  const Vec3 y = glm::length(along) > 1e-6f ? glm::normalize(along) : Vec3{0.0f, 1.0f, 0.0f};
  // Removes the part of the hint that lies along the segment; what remains is at a right angle to
  // it.
  Vec3 z = hint - y * glm::dot(hint, y);
  if (glm::length(z) < 1e-5f) {
    // A hint parallel to the segment, or zero, leaves nothing to normalize, so a world axis stands
    // in. The 0.9 limit keeps that axis well away from y: for a segment along +z the x axis is
    // used, giving z = (1, 0, 0) and x = (0, 1, 0).
    const Vec3 other = std::fabs(y.z) < 0.9f ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{1.0f, 0.0f, 0.0f};
    z = other - y * glm::dot(other, y);
  }
  z = glm::normalize(z);
  const Vec3 x = glm::cross(y, z);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// A linear scan by name. The pointer holds only until the list grows, so callers use it at once.
template <class T>
T* find_value(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (auto& [n, v] : list)
    if (n == name) return &v;
  return nullptr;
}
template <class T>
const T* find_value(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (const auto& [n, v] : list)
    if (n == name) return &v;
  return nullptr;
}

}  // namespace

void Animator::on_enable() { Runtime::current().system<AnimatorSystem>().add(this); }

void Animator::on_disable() {
  if (Runtime* r = Runtime::current_or_null())
    if (AnimatorSystem* s = r->find_system<AnimatorSystem>()) s->remove(this);
}

// The first write to a name creates the parameter.
void Animator::set_float(std::string_view name, float value) {
  if (float* v = find_value(floats_, name))
    *v = value;
  else
    floats_.emplace_back(std::string(name), value);
}

// A name never set reads as 0, so a misspelt one goes unreported.
float Animator::get_float(std::string_view name) const {
  const float* v = find_value(floats_, name);
  return v ? *v : 0.0f;
}

void Animator::set_bool(std::string_view name, bool value) {
  if (bool* v = find_value(bools_, name))
    *v = value;
  else
    bools_.emplace_back(std::string(name), value);
}

// Unknown names read as false; a grounded flag that was never set therefore drives the stand blend
// towards 1.
bool Animator::get_bool(std::string_view name) const {
  const bool* v = find_value(bools_, name);
  return v ? *v : false;
}

// A goal has no effect until its weight is raised above 0, because evaluate() resets both weights
// before it calls the receivers.
void Animator::set_ik_position(Limb limb, Vec3 world) { goals_[size_t(limb)].position = world; }
void Animator::set_ik_rotation(Limb limb, Quat world) { goals_[size_t(limb)].rotation = world; }
void Animator::set_ik_position_weight(Limb limb, float weight) {
  // The limit keeps the blend between the animated position and the goal, never beyond either.
  goals_[size_t(limb)].position_weight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::set_ik_rotation_weight(Limb limb, float weight) {
  goals_[size_t(limb)].rotation_weight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::set_ik_receiver(Behaviour* receiver) { receiver_ = receiver; }

void Animator::call_receivers() {
  // The registered receiver goes first, then the components of this object in their order. All
  // write to the same goals, so a later one overrides an earlier one.
  Behaviour* registered = receiver_.get();
  if (registered && registered->is_active_and_enabled())
    if (auto* r = dynamic_cast<AnimatorIkReceiver*>(registered)) r->on_animator_ik(*this);
  for (const auto& c : game_object().components()) {
    auto* b = component_cast<Behaviour>(c.get());
    // The registered receiver may sit on this same object and has had its call already.
    if (!b || b == registered || !b->is_active_and_enabled()) continue;
    if (auto* r = dynamic_cast<AnimatorIkReceiver*>(b)) r->on_animator_ik(*this);
  }
}

void Animator::evaluate(float dt) {
  const Transform& figure = transform();
  const float speed = get_float(controller.speed);
  const float stand_target = get_bool(controller.grounded) ? 0.0f : 1.0f;
  const float reverse_target = speed < controller.reverse_below ? 1.0f : 0.0f;
  // The first evaluation jumps to the targets, so a figure does not start by easing out of a pose
  // it was never in. Later ones move by a step scaled with dt, which keeps the blend time
  // independent of the frame rate.
  if (!evaluated_) {
    stand_ = stand_target;
    reverse_ = reverse_target;
    evaluated_ = true;
  } else {
    stand_ = move_towards(stand_, stand_target, controller.stand_rate * dt);
    reverse_ = move_towards(reverse_, reverse_target, controller.reverse_rate * dt);
  }
  RidingPoseInput in;
  in.speed = speed;
  in.lean = get_float(controller.lean);
  in.stand = stand_;
  in.reverse = reverse_;
  const RidingPose pose = riding_pose(build, in);

  const Quat figure_rotation = figure.rotation();
  // Goals start at the pose's own hands and feet with weight 0. A limb that no receiver touches
  // keeps its animated place, and raising a weight alone holds it there.
  for (int i = 0; i < kLimbCount; ++i) {
    goals_[size_t(i)] =
        Goal{figure.transform_point(pose.effector[size_t(i)]), figure_rotation, 0.0f, 0.0f};
  }
  call_receivers();

  // Takes a position and rotation in the figure's space and sets them in world space. Bones that
  // are not assigned are skipped.
  auto place = [&](Transform* bone, Vec3 base, Quat local_rotation) {
    if (!bone) return;
    bone->set_position_and_rotation(figure.transform_point(base), figure_rotation * local_rotation);
  };
  // Runs from the pelvis outwards: moving a bone carries what hangs below it, so a lower bone has
  // to be set after the one above.
  place(bones.pelvis.get(), pose.hips, pose.pelvis);
  place(bones.torso.get(), pose.spine_base(), pose.torso);
  place(bones.head.get(), pose.neck(), pose.head);
  // The figure's rotation as the receivers left it, worked out once: placing a bone moves
  // nothing above it.
  const Quat limb_rotation = figure.rotation();
  // Brings goal rotations from world space into the figure's space, where the limbs are solved.
  const Quat limb_inverse = inverse(limb_rotation);
  place_limb(pose, Limb::left_hand, bones.left_upper_arm.get(), bones.left_lower_arm.get(),
             limb_rotation, limb_inverse);
  place_limb(pose, Limb::right_hand, bones.right_upper_arm.get(), bones.right_lower_arm.get(),
             limb_rotation, limb_inverse);
  place_limb(pose, Limb::left_foot, bones.left_upper_leg.get(), bones.left_lower_leg.get(),
             limb_rotation, limb_inverse);
  place_limb(pose, Limb::right_foot, bones.right_upper_leg.get(), bones.right_lower_leg.get(),
             limb_rotation, limb_inverse);
}

void Animator::place_limb(const RidingPose& pose, Limb limb, Transform* upper, Transform* lower,
                          Quat figure_rotation, Quat figure_inverse) {
  const Transform& figure = transform();
  const Goal& g = goals_[size_t(limb)];
  const bool arm = limb == Limb::left_hand || limb == Limb::right_hand;
  const float upper_length = arm ? build.upper_arm : build.upper_leg;
  const float lower_length = arm ? build.lower_arm : build.lower_leg;

  const Vec3 animated = pose.effector[size_t(limb)];
  // The world goal is first brought into the figure's space. With the hand at height 1, the goal
  // at 2 and a weight of 0.5, the target lies at 1.5.
  const Vec3 target =
      animated + (figure.inverse_transform_point(g.position) - animated) * g.position_weight;
  const Vec3 root = pose.limb_root(limb);
  const TwoBoneSolution s =
      solve_two_bone(root, target, upper_length, lower_length, pose.pole[size_t(limb)]);
  // Stores where the limb really ends, in world space, which can fall short of the goal. This
  // happens even when the limb has no bones assigned.
  reached_[size_t(limb)] = {figure.transform_point(s.end), s.reached};

  // Arms twist with the torso, legs face forward; a weighted goal rotation turns the hand or
  // foot segment towards the goal's forward direction.
  const Vec3 rest_hint = arm ? pose.torso * Vec3{0.0f, 0.0f, 1.0f} : Vec3{0.0f, 0.0f, 1.0f};
  // Only the goal's forward direction is used, so it twists the lower segment about its own length
  // and never changes where that segment points.
  const Vec3 goal_forward = figure_inverse * (g.rotation * Vec3{0.0f, 0.0f, 1.0f});
  // The blend is not of unit length; segment_frame() normalizes it. Opposite directions at weight
  // 0.5 cancel to zero, and its substitute axis then decides the twist.
  const Vec3 lower_hint = rest_hint + (goal_forward - rest_hint) * g.rotation_weight;
  if (upper)
    upper->set_position_and_rotation(figure.transform_point(root),
                                     figure_rotation * segment_frame(s.middle - root, rest_hint));
  // Set after the upper bone, which would otherwise drag a lower bone hanging from it out of
  // place.
  if (lower)
    lower->set_position_and_rotation(figure.transform_point(s.middle),
                                     figure_rotation * segment_frame(s.end - s.middle, lower_hint));
}

}  // namespace engine
