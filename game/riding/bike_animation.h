#pragma once
// The rider on the bike: feeds the rider's animator with the bike's speed, steering and ground
// contact, pins hands and feet to the grips and footrests, and throws the rider off as a
// ragdoll when a short probe from the front of the bike meets an obstacle at speed. After the
// rest time it puts the rider back in the saddle and rights the bike where it lies. This is the
// only place where the bike's `crash` is set or cleared.
//
// The component sits on an object under the bike's root: the probe ignores everything under
// its own root, and the righting takes this object's heading.
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/math/quaternion.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class BikeControl;

// The four pin targets: the handlebar grips and the footrests.
struct IKPointsClass {
  engine::Handle<engine::Transform> rightHand;
  engine::Handle<engine::Transform> leftHand;
  engine::Handle<engine::Transform> rightFoot;
  engine::Handle<engine::Transform> leftFoot;

  template <class F>
  void fields(F& f) {
    f("rightHand", rightHand);
    f("leftHand", leftHand);
    f("rightFoot", rightFoot);
    f("leftFoot", leftFoot);
  }
};

class BikeAnimation : public engine::Behaviour, public engine::AnimatorIkReceiver {
 public:
  // Objects tagged so never throw the rider: respawn markers, the finish, containers.
  static constexpr const char* kIgnoredTags[] = {"positionpoints", "LevelFinish", "Container"};
  // The probe throws the rider only above this bike `speed`, and reaches this far (m).
  static constexpr float kCrashSpeed = 50.0f;
  static constexpr float kProbeLength = 1.0f;

  bool ikActive = false;  // pin hands and feet to IKPoints
  float RestTime = 5.0f;  // seconds the rider lies before being put back
  IKPointsClass IKPoints;
  engine::Handle<engine::GameObject> myBike;
  engine::Handle<engine::GameObject> player;     // the rider object, with the animator
  engine::Handle<engine::Transform> eventPoint;  // origin and heading of the crash probe
  engine::Handle<engine::AudioSource> crashSound;
  engine::Handle<engine::Rigidbody> bikeRigidbody;
  engine::Handle<BikeControl> BikeScript;
  engine::Vec3 myPosition{0.0f};  // the rider's rest pose on the body (local)
  engine::Quat myRotation = engine::kIdentity;
  float timer = 0.0f;         // seconds left before the rider is put back; 0 while riding
  float steer = 0.0f;         // steering given to the animator, −1 … 1
  float speed = 0.0f;         // signed speed given to the animator
  float groundedTime = 0.0f;  // ground-contact hold, 2 … 0 (falls by 10 a second)
  bool grounded = true;       // ground contact given to the animator

  template <class F>
  void fields(F& f) {
    f("ikActive", ikActive);
    f("RestTime", RestTime);
    f("IKPoints", IKPoints);
    f("myBike", myBike);
    f("player", player);
    f("eventPoint", eventPoint);
    f("crashSound", crashSound);
    f("bikeRigidbody", bikeRigidbody);
    f("BikeScript", BikeScript);
    f("myPosition", myPosition);
    f("myRotation", myRotation);
    f("timer", timer);
    f("steer", steer);
    f("speed", speed);
    f("groundedTime", groundedTime);
    f("grounded", grounded);
  }

  void on_animator_ik(engine::Animator& animator) override;

  // The stages of a frame, in the order update runs them; public for the tests.
  void rest_countdown(float dt);
  // Casts the crash probe and throws the rider on a hit that counts; returns whether it did.
  bool crash_probe();
  void riding_pose();
  void animator_values(float dt);

 protected:
  // The animator on `player` (for derived classes).
  engine::Handle<engine::Animator> animator;

  void awake() override;
  void start() override;
  void fixed_update() override;
  void update() override;

 private:
  // Switches the ragdoll on (dynamic bodies, colliders on) or off (kinematic, colliders off).
  void DisableRagdoll(bool active);
  void throw_rider();
  void right_the_bike();

  // The rider's bodies and colliders, gathered once: the same set the riding pose would find
  // by walking the rider's children every frame.
  std::vector<engine::Handle<engine::Rigidbody>> ragdoll_bodies_;
  std::vector<engine::Handle<engine::Collider>> ragdoll_colliders_;
  int64_t probed_step_frame_ = -1;  // the frame whose first physics step last ran
};

}  // namespace game
