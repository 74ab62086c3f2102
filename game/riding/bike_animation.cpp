#include "game/riding/bike_animation.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/riding/bike_control.h"

namespace game {

namespace {

// In the air the probe looks forward and a little down (its own frame), so a nose-first
// landing into a ramp face counts as a hit.
constexpr engine::Vec3 kAirProbeDirection{0.0f, -0.25f, 1.0f};
// The upward push given to the bike as it is righted (N, for one physics step).
constexpr engine::Vec3 kRightingLift{0.0f, 10000.0f, 0.0f};
// The ground-contact hold: set to 2 on contact, falling by 10 a second to 0 (0.2 s).
constexpr float kGroundedHold = 2.0f;
constexpr float kGroundedHoldRate = 10.0f;
// Steering reaches the animator only above this speed; below it the lean fades at 10 a second.
constexpr float kSteerSpeed = 50.0f;
constexpr float kSteerFadeRate = 10.0f;
// The right hand and the feet stay pinned while the animator's speed is above this.
constexpr float kReversePinLimit = -1.0f;
// The left foot is pinned only above this bike speed; slower, the animation places it.
constexpr float kLeftFootPinSpeed = 30.0f;

bool ignored_tag(const std::string& tag) {
  return std::any_of(std::begin(BikeAnimation::kIgnoredTags), std::end(BikeAnimation::kIgnoredTags),
                     [&](const char* t) { return tag == t; });
}

}  // namespace

void BikeAnimation::awake() {
  engine::GameObject* bike = myBike.get();
  engine::GameObject* rider = player.get();
  if (bike) BikeScript = bike->get_component<BikeControl>();
  if (rider) {
    animator = rider->get_component<engine::Animator>();
    myPosition = rider->transform().local_position();
    myRotation = rider->transform().local_rotation();
    for (engine::Rigidbody* b : rider->get_components_in_children<engine::Rigidbody>(true))
      ragdoll_bodies_.emplace_back(b);
    for (engine::Collider* c : rider->get_components_in_children<engine::Collider>(true))
      ragdoll_colliders_.emplace_back(c);
  }
  DisableRagdoll(true);  // the first frame switches it off again, as the timer is 0
  if (bike) bikeRigidbody = bike->get_component<engine::Rigidbody>();
  if (engine::Animator* a = animator.get()) a->set_ik_receiver(this);
}

void BikeAnimation::start() {
  // The rider sits inside the bike's hull; thrown off, the two must not push each other apart.
  engine::Rigidbody* bike_body = bikeRigidbody.get();
  if (!bike_body) return;
  for (const auto& h : ragdoll_bodies_)
    if (engine::Rigidbody* b = h.get()) engine::set_collisions_ignored(*b, *bike_body, true);
}

void BikeAnimation::DisableRagdoll(bool active) {
  for (const auto& h : ragdoll_bodies_) {
    engine::Rigidbody* b = h.get();
    if (b && b->game_object().active_in_hierarchy() && b->is_kinematic() == active)
      b->set_is_kinematic(!active);
  }
  for (const auto& h : ragdoll_colliders_) {
    engine::Collider* c = h.get();
    if (c && c->game_object().active_in_hierarchy() && c->enabled() != active)
      c->set_enabled(active);
  }
}

void BikeAnimation::fixed_update() {
  // The probe looks 1 m ahead once a frame; a slow frame runs several physics steps and can
  // carry a fast bike further than that and into a wall between two looks. So every step after
  // the first of a frame is probed here too: each state of the physics is looked at once,
  // whatever the frame rate (at 50 frames a second and above nothing changes).
  const int64_t frame = engine::Time::frame_count();
  if (frame == probed_step_frame_) crash_probe();
  probed_step_frame_ = frame;
}

void BikeAnimation::update() {
  const float dt = engine::Time::delta_time();
  rest_countdown(dt);
  crash_probe();
  if (timer == 0.0f) riding_pose();
  animator_values(dt);
}

void BikeAnimation::rest_countdown(float dt) {
  if (timer != 0.0f) timer = engine::move_towards(timer, 0.0f, dt);
}

bool BikeAnimation::crash_probe() {
  BikeControl* bike = BikeScript.get();
  engine::Transform* probe = eventPoint.get();
  if (!bike || !probe) return false;
  const engine::Vec3 direction =
      bike->grounded ? probe->forward() : probe->transform_direction(kAirProbeDirection);
  // Trigger volumes (checkpoints, the bounds a bike must not linger in) are never obstacles:
  // the probe looks past them whatever the world's query setting.
  engine::RaycastHit hit;
  if (!engine::Physics::raycast(probe->position(), direction, hit, kProbeLength, engine::kAllLayers,
                                engine::QueryTriggers::ignore))
    return false;
  if (bike->speed <= kCrashSpeed) return false;
  engine::GameObject* other = hit.game_object();
  if (!other || other->transform().root() == transform().root()) return false;
  if (ignored_tag(other->tag())) return false;
  throw_rider();
  return true;
}

void BikeAnimation::throw_rider() {
  BikeControl* bike = BikeScript.get();
  engine::GameObject* rider = player.get();
  if (rider && rider->transform().parent()) {
    if (engine::AudioSource* s = crashSound.get()) s->play();
    rider->transform().set_parent(nullptr, true);
    DisableRagdoll(true);
    // The rider leaves with the bike's motion; a ragdoll that starts from rest would drop
    // straight down in front of the obstacle.
    if (engine::Rigidbody* body = bikeRigidbody.get()) {
      const engine::Vec3 v = body->velocity();
      for (const auto& h : ragdoll_bodies_)
        if (engine::Rigidbody* b = h.get()) b->add_force(v, engine::ForceMode::velocity_change);
    }
  } else {
    DisableRagdoll(true);
  }
  if (engine::Animator* a = animator.get()) a->set_enabled(false);
  if (bike) bike->crash = true;
  timer = RestTime;
}

void BikeAnimation::riding_pose() {
  BikeControl* bike = BikeScript.get();
  engine::GameObject* rider = player.get();
  if (engine::Animator* a = animator.get(); a && !a->enabled()) a->set_enabled(true);
  DisableRagdoll(false);
  if (rider && bike) {
    engine::Transform* seat = bike->bikeSetting.MainBody.get();
    engine::Transform& t = rider->transform();
    if (seat && t.parent() != seat) t.set_parent(seat, false);
    if (t.local_position() != myPosition) t.set_local_position(myPosition);
    if (t.local_rotation() != myRotation) t.set_local_rotation(myRotation);
  }
  if (bike && bike->crash) {
    right_the_bike();
    bike->crash = false;
  }
}

void BikeAnimation::right_the_bike() {
  engine::Rigidbody* body = bikeRigidbody.get();
  BikeControl* bike = BikeScript.get();
  if (!body || !bike) return;
  body->add_force(kRightingLift, engine::ForceMode::force);
  const float heading = transform().euler_angles().y;
  body->move_rotation(engine::euler(0.0f, heading, 0.0f));

  // The lift alone barely moves a bike of our mass: stand it on its wheels above the ground
  // under it, so that righting a bike that lies on its side does not sink its wheels into
  // the ground, and start it from rest.
  float hang = 0.0f;  // m from the bike's origin down to the tyres at full droop
  for (const WheelComponent& w : bike->wheels)
    if (const engine::WheelCollider* wc = w.collider.get())
      hang = std::max(hang,
                      -wc->transform().local_position().y + wc->radius + wc->suspension_distance);
  // From just above the fallen bike's origin, so that a platform or ramp over it is not taken
  // for the ground it lies on.
  const engine::Vec3 from = body->position() + engine::Vec3{0.0f, 0.5f, 0.0f};
  for (const engine::RaycastHit& hit : engine::Physics::raycast_all(
           from, {0.0f, -1.0f, 0.0f}, 10.0f, engine::kAllLayers, engine::QueryTriggers::ignore)) {
    engine::GameObject* other = hit.game_object();
    if (!other || other->transform().root() == transform().root()) continue;
    if (player && other->transform().root() == player->transform().root()) continue;
    body->move_position(hit.point + engine::Vec3{0.0f, hang, 0.0f});
    break;
  }
  body->set_velocity(engine::Vec3{0.0f});
  body->set_angular_velocity(engine::Vec3{0.0f});
}

void BikeAnimation::animator_values(float dt) {
  engine::Animator* a = animator.get();
  BikeControl* bike = BikeScript.get();
  if (!a || !a->enabled() || !bike) return;
  if (bike->speed > kSteerSpeed && grounded)
    steer = bike->steer;
  else
    steer = engine::move_towards(steer, 0.0f, dt * kSteerFadeRate);
  if (bike->grounded) {
    grounded = true;
    groundedTime = kGroundedHold;
  } else {
    groundedTime = engine::move_towards(groundedTime, 0.0f, dt * kGroundedHoldRate);
    if (groundedTime == 0.0f) grounded = false;
  }
  speed = bike->currentGear <= 0 && bike->Backward ? -bike->speed : bike->speed;
  a->set_float("speed", speed);
  a->set_float("right", steer);
  a->set_bool("grounded", grounded);
}

void BikeAnimation::on_animator_ik(engine::Animator& a) {
  using engine::Limb;
  if (!ikActive) {
    a.set_ik_position_weight(Limb::right_hand, 0.0f);
    a.set_ik_rotation_weight(Limb::right_hand, 0.0f);
    return;
  }
  for (Limb limb : {Limb::right_hand, Limb::left_hand, Limb::right_foot, Limb::left_foot}) {
    a.set_ik_position_weight(limb, 1.0f);
    a.set_ik_rotation_weight(limb, 1.0f);
  }
  auto pin = [&](Limb limb, const engine::Handle<engine::Transform>& target) {
    if (const engine::Transform* t = target.get()) {
      a.set_ik_position(limb, t->position());
      a.set_ik_rotation(limb, t->rotation());
    }
  };
  pin(Limb::left_hand, IKPoints.leftHand);
  if (speed > kReversePinLimit) {
    pin(Limb::right_hand, IKPoints.rightHand);
    pin(Limb::right_foot, IKPoints.rightFoot);
    const BikeControl* bike = BikeScript.get();
    if (bike && bike->speed > kLeftFootPinSpeed) pin(Limb::left_foot, IKPoints.leftFoot);
  }
}

}  // namespace game
