#pragma once
// A body that the physics moves: mass, damping, gravity, kinematic control,
// per-axis freezes, forces. Colliders on its object and on its children (down
// to the next Rigidbody) are combined into its shape, and its mass is spread
// over them by volume for its inertia. The pose lives in the object's
// Transform; setting the transform from code teleports the body (keeping its
// velocity) at the next step.
//
// Forces, impulses and moves wait for the next physics step and act on that
// step only; velocities read between steps are those the last step left. A
// body frozen on every axis is held like a kinematic one and still hears its
// contacts.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"

namespace engine {

namespace physics_detail {
struct BodyState;
}

// How add_force and add_torque read their argument.
enum class ForceMode {
  force,            // N (N·m): spread over the next physics step, scaled by mass
  acceleration,     // m/s² (rad/s²): over the next step, whatever the mass
  impulse,          // N·s (N·m·s): at once, scaled by mass
  velocity_change,  // m/s (rad/s): at once, whatever the mass
};

// Freezes. Positions are frozen along the world axes. Rotations are frozen as
// the body's own Euler angles (the object turns about z, then x, then y):
// freezing z holds the roll about the body's forward axis while the body still
// pitches about its own x axis and turns about the vertical; x holds the pitch,
// y the heading.
enum class RigidbodyConstraints : uint32_t {
  none = 0,
  freeze_position_x = 1u << 1,
  freeze_position_y = 1u << 2,
  freeze_position_z = 1u << 3,
  freeze_rotation_x = 1u << 4,
  freeze_rotation_y = 1u << 5,
  freeze_rotation_z = 1u << 6,
  freeze_position = (1u << 1) | (1u << 2) | (1u << 3),
  freeze_rotation = (1u << 4) | (1u << 5) | (1u << 6),
  freeze_all = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr bool has_all(RigidbodyConstraints set, RigidbodyConstraints wanted) {
  return (uint32_t(set) & uint32_t(wanted)) == uint32_t(wanted);
}

// The freezes as a scene file writes them: "constraints": {"freeze_rotation_z": true}.
struct FreezeAxes {
  bool freeze_position_x = false;
  bool freeze_position_y = false;
  bool freeze_position_z = false;
  bool freeze_rotation_x = false;
  bool freeze_rotation_y = false;
  bool freeze_rotation_z = false;

  RigidbodyConstraints flags() const;
  static FreezeAxes from(RigidbodyConstraints c);
  bool operator==(const FreezeAxes&) const = default;

  template <class F>
  void fields(F& f) {
    f("freeze_position_x", freeze_position_x);
    f("freeze_position_y", freeze_position_y);
    f("freeze_position_z", freeze_position_z);
    f("freeze_rotation_x", freeze_rotation_x);
    f("freeze_rotation_y", freeze_rotation_y);
    f("freeze_rotation_z", freeze_rotation_z);
  }
};

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }  // kg
  void set_mass(float kg);
  // Linear drag, 1/s: every step the velocity is divided by (1 + drag · dt).
  float drag() const { return drag_; }
  void set_drag(float per_second);
  // Angular drag, 1/s: the same for the angular velocity.
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float per_second);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);

  // A kinematic body is moved only by code (transform, move_position,
  // move_rotation) and pushes dynamic bodies without being pushed. Turning it
  // dynamic again starts it from rest where it was last put.
  bool is_kinematic() const { return is_kinematic_; }
  void set_is_kinematic(bool on);

  RigidbodyConstraints constraints() const { return constraints_.flags(); }
  void set_constraints(RigidbodyConstraints c);

  // Centre of mass in the body's frame (m, unscaled). Until it is set it is the
  // volume-weighted centre of the body's colliders.
  Vec3 center_of_mass() const;
  void set_center_of_mass(Vec3 local);
  void reset_center_of_mass();
  Vec3 world_center_of_mass() const;

  // Largest angular speed the body may reach, rad/s.
  float max_angular_velocity() const { return max_angular_velocity_; }
  void set_max_angular_velocity(float radians_per_second);

  Vec3 velocity() const;          // m/s, of the centre of mass
  void set_velocity(Vec3 v);      // ignored while kinematic
  Vec3 angular_velocity() const;  // rad/s, world axes
  void set_angular_velocity(Vec3 w);
  // Velocity of a world point moving with the body, m/s.
  Vec3 point_velocity(Vec3 world_point) const;

  // The body's pose: its object's world position and rotation.
  Vec3 position() const;
  Quat rotation() const;
  // Take effect at the next physics step. A kinematic body travels there during
  // the step (and pushes what it meets); a dynamic body is put there and keeps
  // its velocity.
  void move_position(Vec3 position);
  void move_rotation(Quat rotation);

  void add_force(Vec3 force, ForceMode mode = ForceMode::force);
  void add_relative_force(Vec3 local_force, ForceMode mode = ForceMode::force);
  void add_torque(Vec3 torque, ForceMode mode = ForceMode::force);
  void add_relative_torque(Vec3 local_torque, ForceMode mode = ForceMode::force);
  // A force at a world point: the part off the centre of mass also turns the body.
  void add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode = ForceMode::force);

  bool is_sleeping() const;
  void sleep();
  void wake_up();

  template <class F>
  void fields(F& f) {
    f("mass", mass_);
    f("drag", drag_);
    f("angular_drag", angular_drag_);
    f("use_gravity", use_gravity_);
    f("is_kinematic", is_kinematic_);
    f("constraints", constraints_);
    // A scene sets a centre of mass with "automatic_center_of_mass": false.
    f("automatic_center_of_mass", automatic_center_of_mass_);
    f("center_of_mass", center_of_mass_);
    f("max_angular_velocity", max_angular_velocity_);
    f("velocity", velocity_);
    f("angular_velocity", angular_velocity_);
  }

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsAccess;
  physics_detail::BodyState& state();
  void accumulate(Vec3 linear, Vec3 angular, ForceMode mode);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  FreezeAxes constraints_;
  bool automatic_center_of_mass_ = true;
  Vec3 center_of_mass_{0.0f};
  float max_angular_velocity_ = 50.0f;
  // Mirrors of the simulation's values, so that scene files can start a body
  // moving and debug dumps show how it moves.
  Vec3 velocity_{0.0f};
  Vec3 angular_velocity_{0.0f};

  std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace engine
