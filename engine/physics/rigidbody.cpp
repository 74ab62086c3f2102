/*
 * Keeps a body's settings in the component and passes its motion to and from Bullet. Enabling
 * creates the BodyState and adds the body to the PhysicsWorld; while it is registered, velocities
 * are read from and written to the Bullet body, and otherwise the component's own fields stand in.
 * Forces and move targets are only gathered in the BodyState, with flags to mark them as waiting.
 * Mass and centre of mass changes likewise just set a dirty flag there.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world.h"

namespace engine {

using namespace physics_detail;

// The inverse of from(). Freezing position x and rotation z gives 2 | 64 = 66.
RigidbodyConstraints FreezeAxes::flags() const {
  uint32_t f = 0;
  if (freeze_position_x) f |= uint32_t(RigidbodyConstraints::freeze_position_x);
  if (freeze_position_y) f |= uint32_t(RigidbodyConstraints::freeze_position_y);
  if (freeze_position_z) f |= uint32_t(RigidbodyConstraints::freeze_position_z);
  if (freeze_rotation_x) f |= uint32_t(RigidbodyConstraints::freeze_rotation_x);
  if (freeze_rotation_y) f |= uint32_t(RigidbodyConstraints::freeze_rotation_y);
  if (freeze_rotation_z) f |= uint32_t(RigidbodyConstraints::freeze_rotation_z);
  return RigidbodyConstraints(f);
}

FreezeAxes FreezeAxes::from(RigidbodyConstraints c) {
  FreezeAxes a;
  a.freeze_position_x = has_all(c, RigidbodyConstraints::freeze_position_x);
  a.freeze_position_y = has_all(c, RigidbodyConstraints::freeze_position_y);
  a.freeze_position_z = has_all(c, RigidbodyConstraints::freeze_position_z);
  a.freeze_rotation_x = has_all(c, RigidbodyConstraints::freeze_rotation_x);
  a.freeze_rotation_y = has_all(c, RigidbodyConstraints::freeze_rotation_y);
  a.freeze_rotation_z = has_all(c, RigidbodyConstraints::freeze_rotation_z);
  return a;
}

Rigidbody::Rigidbody() = default;
// Defined here because BodyState is only declared in the header, and unique_ptr needs the complete
// type to delete it.
Rigidbody::~Rigidbody() = default;

// Created on first use, so forces and moves given before the body is enabled have somewhere to
// wait.
BodyState& Rigidbody::state() {
  if (!state_) state_ = std::make_unique<BodyState>();
  return *state_;
}

namespace {
// A BodyState alone is not enough, since state() can make one before the body is registered. Check
// this before touching state_->body.
bool live(const std::unique_ptr<BodyState>& s) { return s && s->registered; }
}  // namespace

void Rigidbody::on_enable() {
  state();
  PhysicsWorld::get().add_body(*this);
}

void Rigidbody::on_disable() {
  if (!state_) return;
  // Either lookup may come back null, in which case there is no world to leave.
  if (Runtime* r = Runtime::current_or_null())
    if (PhysicsWorld* w = r->find_system<PhysicsWorld>()) w->remove_body(*this);
}

void Rigidbody::set_mass(float kg) {
  // The negated test also catches NaN.
  if (!(kg > 0.0f)) {
    log::error("Rigidbody on '" + game_object().path() + "': mass must be above 0 kg, not " +
               std::to_string(kg) + "; keeping " + std::to_string(mass_));
    return;
  }
  if (kg == mass_) return;
  mass_ = kg;
  if (state_) state_->mass_dirty = true;
}

void Rigidbody::set_drag(float per_second) { drag_ = per_second; }
void Rigidbody::set_angular_drag(float per_second) { angular_drag_ = per_second; }

void Rigidbody::set_use_gravity(bool on) {
  use_gravity_ = on;
  // A sleeping body is not simulated, so without this it would ignore the change.
  wake_up();
}

// Only stores the wish. The velocity setters and sleep() test state_->kinematic_mode, which does
// not change here.
void Rigidbody::set_is_kinematic(bool on) { is_kinematic_ = on; }

void Rigidbody::set_constraints(RigidbodyConstraints c) {
  // Going through FreezeAxes drops bits that name no axis, so they cannot count as a change.
  const FreezeAxes f = FreezeAxes::from(c);
  if (f == constraints_) return;
  constraints_ = f;
  wake_up();
}

Vec3 Rigidbody::center_of_mass() const {
  // Before a BodyState exists there is no computed centre, and the stored one is returned.
  if (automatic_center_of_mass_ && state_) return state_->com;
  return center_of_mass_;
}

void Rigidbody::set_center_of_mass(Vec3 local) {
  // While the centre is automatic, even an equal value must go through, because it switches to the
  // manual mode.
  if (!automatic_center_of_mass_ && local == center_of_mass_) return;
  automatic_center_of_mass_ = false;
  center_of_mass_ = local;
  if (state_) state_->mass_dirty = true;
}

void Rigidbody::reset_center_of_mass() {
  if (automatic_center_of_mass_) return;
  automatic_center_of_mass_ = true;
  if (state_) state_->mass_dirty = true;
}

Vec3 Rigidbody::world_center_of_mass() const {
  if (live(state_)) return to_vec(state_->body->getCenterOfMassPosition());
  // Without a live body the local centre is turned and moved by the object's pose, leaving out
  // scale.
  return position() + rotation() * center_of_mass();
}

void Rigidbody::set_max_angular_velocity(float radians_per_second) {
  max_angular_velocity_ = radians_per_second;
}

Vec3 Rigidbody::velocity() const {
  if (live(state_)) return to_vec(state_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::set_velocity(Vec3 v) {
  if (live(state_)) {
    // Returns before the last line, so a kinematic body's stored velocity_ is not changed either.
    if (state_->kinematic_mode) return;
    // A factor of 0 cancels an axis: (3, 2, 1) with factors (1, 0, 1) becomes (3, 0, 1). The
    // stored copy below gets the reduced value too.
    v *= to_vec(state_->body->getLinearFactor());
    state_->body->setLinearVelocity(to_bt(v));
    // Setting a velocity does not wake a Bullet body by itself.
    state_->body->activate(true);
  }
  velocity_ = v;
}

Vec3 Rigidbody::angular_velocity() const {
  if (live(state_)) return to_vec(state_->body->getAngularVelocity());
  return angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  if (live(state_)) {
    if (state_->kinematic_mode) return;
    // The velocity goes in as given, with no per-axis factor as in set_velocity.
    state_->body->setAngularVelocity(to_bt(w));
    state_->body->activate(true);
  }
  angular_velocity_ = w;
}

// Adds the spin's share, angular velocity × offset from the centre of mass: (0, 2, 0) rad/s at
// offset (3, 0, 0) adds (0, 0, -6) m/s.
Vec3 Rigidbody::point_velocity(Vec3 world_point) const {
  return velocity() + glm::cross(angular_velocity(), world_point - world_center_of_mass());
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

// A later call replaces the waiting target. position() still reads the Transform and does not show
// the target.
void Rigidbody::move_position(Vec3 p) {
  BodyState& s = state();
  s.has_target_position = true;
  s.target_position = p;
}

void Rigidbody::move_rotation(Quat q) {
  BodyState& s = state();
  s.has_target_rotation = true;
  s.target_rotation = q;
}

// Each mode has its own sums because mass and step length affect them differently; nothing is
// scaled here. Calls add up: forces of 10 N and 5 N wait as 15 N.
void Rigidbody::accumulate(Vec3 linear, Vec3 angular, ForceMode mode) {
  BodyState& s = state();
  switch (mode) {
    case ForceMode::force:
      s.force += linear;
      s.torque += angular;
      break;
    case ForceMode::acceleration:
      s.acceleration += linear;
      s.angular_acceleration += angular;
      break;
    case ForceMode::impulse:
      s.impulse += linear;
      s.angular_impulse += angular;
      break;
    case ForceMode::velocity_change:
      s.velocity_change += linear;
      s.angular_velocity_change += angular;
      break;
  }
  s.pending = true;
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) { accumulate(force, Vec3{0.0f}, mode); }
// Turned to world axes with the rotation at the time of the call.
void Rigidbody::add_relative_force(Vec3 f, ForceMode mode) { add_force(rotation() * f, mode); }
void Rigidbody::add_torque(Vec3 torque, ForceMode mode) { accumulate(Vec3{0.0f}, torque, mode); }
void Rigidbody::add_relative_torque(Vec3 t, ForceMode mode) { add_torque(rotation() * t, mode); }

void Rigidbody::add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode) {
  // The torque is offset × force: 10 N along z, 2 m along x from the centre, gives (0, -20, 0)
  // N·m.
  accumulate(force, glm::cross(world_point - world_center_of_mass(), force), mode);
}

bool Rigidbody::is_sleeping() const {
  // A kinematic body never sleeps; one with no shape only rests inside Bullet.
  return live(state_) && !state_->kinematic_mode && !state_->body->isActive();
}

void Rigidbody::sleep() {
  if (!live(state_) || state_->kinematic_mode) return;
  btRigidBody& b = *state_->body;
  // Cleared so that the body does not resume its old motion when woken.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  // A body set never to deactivate keeps that state, so it is stopped but not put to sleep.
  if (b.getActivationState() != DISABLE_DEACTIVATION) b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wake_up() {
  // Does nothing for a body that is not registered, and the request is not remembered.
  if (live(state_)) state_->body->activate(true);
}

}  // namespace engine
