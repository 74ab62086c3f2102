#pragma once
// A wheel on a suspension, for vehicles. It has no shape of its own: every
// physics step it sweeps a ball of the wheel's radius from its mount down the
// mount's own down axis, across the suspension travel, and pushes the body it
// belongs to (the nearest Rigidbody above it) through the suspension and the
// tyre's friction.
//
// The mount is `center` in the wheel object's frame: the wheel's centre with
// the suspension fully compressed. Forward is the object's +z turned by
// `steer_angle` about its +y; the wheel spins about the turned +x.
//
// The suspension is an implicit spring-damper (stable for stiff springs at the
// physics rate). The tyre passes at most friction-curve value × load along and
// across its rolling direction, solved as clamped impulses together with the
// brake and the wheel's spin; slips are measured against at least a floor
// speed, and a slow contact with no motor torque holds instead of creeping.
// A body on wheels never falls asleep.
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/wheel_friction_curve.h"

namespace engine {

struct JointSpring {
  float spring = 35000.0f;  // N/m: force per metre of compression beyond the rest point
  float damper = 4500.0f;   // N·s/m: force per m/s of compression speed
  // Where along the travel the spring force is zero, 1 fully extended to 0
  // fully compressed (no unit); under load the wheel sits load / spring higher.
  float target_position = 0.5f;

  template <class F>
  void fields(F& f) {
    f("spring", spring);
    f("damper", damper);
    f("target_position", target_position);
  }
};

struct WheelHit {
  Vec3 point{0.0f};         // m, world: where the tyre touches
  Vec3 normal{0.0f};        // unit, world: the surface normal there
  Vec3 forward_dir{0.0f};   // unit, world: rolling direction in the ground plane
  Vec3 sideways_dir{0.0f};  // unit, world: to the wheel's right in the ground plane
  float force = 0.0f;       // N: the suspension's push, i.e. the tyre's load
  // (ground speed − tyre surface speed) / speed along forward_dir: positive
  // while braking (1 with the wheel locked), negative with wheelspin.
  float forward_slip = 0.0f;
  // Ground speed along sideways_dir / speed along forward_dir (the tangent of
  // the slip angle): positive while the tyre slides to the right.
  float sideways_slip = 0.0f;
  Handle<Collider> collider;  // what the tyre touches
};

class WheelCollider final : public Collider {
 public:
  float radius = 0.5f;               // m
  float mass = 20.0f;                // kg; the spin inertia is ½ · mass · radius²
  float suspension_distance = 0.3f;  // m of travel below the mount
  JointSpring suspension_spring;
  WheelFrictionCurve forward_friction = default_forward_friction();
  WheelFrictionCurve sideways_friction = default_sideways_friction();
  float wheel_damping_rate = 0.25f;  // N·m·s/rad: spin damping torque per rad/s
  float motor_torque = 0.0f;         // N·m on the axle; positive drives forward
  float brake_torque = 0.0f;         // N·m; at most this much holds the spin towards 0
  float steer_angle = 0.0f;          // degrees about the mount's up axis; positive turns right

  // Spin in revolutions per minute; positive rolling forward.
  float rpm() const { return rpm_; }
  // Stops the wheel's spin at once (a bike put back on the course starts from rest).
  void stop_spin() { rpm_ = 0.0f; }
  // Whether the tyre touched something in the last physics step.
  bool is_grounded() const { return grounded_; }
  // The last step's contact; false (and `hit` untouched) when airborne.
  bool get_ground_hit(WheelHit& hit) const;
  // Where the wheel is drawn: its centre on the suspension, and its rotation
  // with steering and spin.
  void get_world_pose(Vec3& position, Quat& rotation) const;
  // Current extension of the suspension below the mount, m (0 … suspension_distance).
  float suspension_travel() const { return travel_; }

  template <class F>
  void fields(F& f) {
    f("center", center_);
    f("radius", radius);
    f("mass", mass);
    f("suspension_distance", suspension_distance);
    f("suspension_spring", suspension_spring);
    f("forward_friction", forward_friction);
    f("sideways_friction", sideways_friction);
    f("wheel_damping_rate", wheel_damping_rate);
    f("motor_torque", motor_torque);
    f("brake_torque", brake_torque);
    f("steer_angle", steer_angle);
    f("rpm", rpm_);
  }

 private:
  friend class PhysicsWorld;
  void describe(physics_detail::ShapeDesc& desc, Vec3 scale) const override;
  bool is_wheel() const override { return true; }

  float rpm_ = 0.0f;
  float spin_angle_ = 0.0f;  // degrees, 0 … 360, for the drawn wheel
  float travel_ = 0.0f;      // m
  bool grounded_ = false;
  WheelHit hit_;
};

}  // namespace engine
