#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

using namespace physics_detail;

namespace {

// A contact's friction and restitution are the means of its two colliders'.
bool combine_materials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                       const btCollisionObjectWrapper* w1, int, int index1) {
  Collider* a = resolve_collider(w0->getCollisionObject(), index0);
  Collider* b = resolve_collider(w1->getCollisionObject(), index1);
  if (a && b) {
    cp.m_combinedFriction = 0.5f * (std::max(0.0f, a->friction()) + std::max(0.0f, b->friction()));
    cp.m_combinedRestitution =
        0.5f * (std::clamp(a->bounciness(), 0.0f, 1.0f) + std::clamp(b->bounciness(), 0.0f, 1.0f));
  }
  return true;
}

// The inverse inertia a body shows to impulses once its frozen rotations are
// taken out, and the matrix that takes an angular velocity into the allowed
// set (keeping the angular momentum it can keep).
//
// The free directions are the axes of the body's Euler angles (z, then x, then
// y): its heading turns about the world vertical, its pitch about its own x
// axis after the heading, its roll about its forward axis. With some of them
// frozen the angular velocity may only combine the others: for allowed
// directions P (3×k), the effective inverse inertia is P (Pᵀ I P)⁻¹ Pᵀ.
glm::mat3 constrained_inverse_inertia(const glm::mat3& inertia, const glm::mat3& inverse,
                                      Quat rotation, const FreezeAxes& f, glm::mat3* projection) {
  if (!any_rotation_frozen(f)) {
    if (projection) *projection = glm::mat3(1.0f);
    return inverse;
  }
  const Vec3 up{0.0f, 1.0f, 0.0f};
  const Vec3 forward = rotation * Vec3{0.0f, 0.0f, 1.0f};
  Vec3 heading{forward.x, 0.0f, forward.z};
  Vec3 pitch_axis;
  if (glm::dot(heading, heading) > 1e-8f) {
    pitch_axis = glm::cross(up, glm::normalize(heading));
  } else {
    const Vec3 right = rotation * Vec3{1.0f, 0.0f, 0.0f};
    pitch_axis = glm::normalize(Vec3{right.x, 0.0f, right.z});
  }
  Vec3 axes[3];
  int k = 0;
  if (!f.freeze_rotation_x) axes[k++] = pitch_axis;
  if (!f.freeze_rotation_y) axes[k++] = up;
  if (!f.freeze_rotation_z) axes[k++] = forward;
  glm::mat3 out(0.0f);
  if (k == 1) {
    const float d = glm::dot(axes[0], inertia * axes[0]);
    if (d > 0.0f) out = glm::outerProduct(axes[0], axes[0]) / d;
  } else if (k == 2) {
    const Vec3 ia = inertia * axes[0], ib = inertia * axes[1];
    const float m00 = glm::dot(axes[0], ia), m01 = glm::dot(axes[0], ib),
                m11 = glm::dot(axes[1], ib);
    const float det = m00 * m11 - m01 * m01;
    if (std::fabs(det) > 1e-12f) {
      const float i00 = m11 / det, i01 = -m01 / det, i11 = m00 / det;
      out = glm::outerProduct(axes[0], axes[0]) * i00 +
            (glm::outerProduct(axes[0], axes[1]) + glm::outerProduct(axes[1], axes[0])) * i01 +
            glm::outerProduct(axes[1], axes[1]) * i11;
    }
  } else if (k == 3) {
    out = inverse;
  }
  if (projection) *projection = out * inertia;
  return out;
}

std::unique_ptr<PhysicsWorld::Bullet> new_bullet_world() {
  auto b = std::make_unique<PhysicsWorld::Bullet>();
  b->world.setGravity(btVector3(0, 0, 0));  // gravity is ours, applied before the wheels push
  b->world.setForceUpdateAllAabbs(false);   // scenery updates its bounds when it moves
  // Pairs found once a step, the moving objects' tree against itself and against the resting
  // one, instead of one tree walk for every object that moves: the rider's limbs move each step.
  b->broadphase.m_deferedcollide = true;
  return b;
}

}  // namespace

// ---------------------------------------------------------------- set-up

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  gContactAddedCallback = combine_materials;
  impl_->bullet = new_bullet_world();
  impl_->raw.reserve(256);
  impl_->points.reserve(256);
  impl_->flipped.reserve(64);
  impl_->pairs.reserve(64);
  impl_->next_pairs.reserve(64);
  impl_->events.reserve(64);
  impl_->wheel_work.reserve(8);
  debug_lines_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
  // Components unregister before the runtime drops its systems; anything left
  // is taken out of Bullet before the Bullet world goes.
  for (Rigidbody* rb : bodies_) {
    BodyState& s = body_state(*rb);
    if (s.in_world) impl_->bullet->world.removeRigidBody(s.body.get());
    s.in_world = false;
    s.registered = false;
  }
  for (Collider* c : colliders_) {
    ColliderState& s = collider_state(*c);
    if (s.object) impl_->bullet->world.removeCollisionObject(s.object.get());
    s.object.reset();
    s.registered = false;
  }
}

PhysicsWorld& PhysicsWorld::get() { return Runtime::current().system<PhysicsWorld>(); }

size_t PhysicsWorld::contact_pair_count() const { return impl_->pairs.size(); }

// ---------------------------------------------------------------- registration

void PhysicsWorld::add_body(Rigidbody& rb) {
  BodyState& s = body_state(rb);
  if (s.registered) return;
  if (s.id == 0) s.id = impl_->next_id++;
  s.registered = true;
  if (!s.compound) s.compound = std::make_unique<btCompoundShape>(false);
  if (!s.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, s.compound.get(),
                                                  btVector3(1, 1, 1));
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserIndex(kBodyObject);
    s.body->setUserPointer(&rb);
    // No Bullet gravity or gyroscopic terms: both would bypass the freezes.
    s.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    s.body->setGravity(btVector3(0, 0, 0));
    s.body->setDamping(0.0f, 0.0f);
    s.body->setCollisionFlags(s.body->getCollisionFlags() |
                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  }
  s.synced = transform_pose(rb.transform());
  s.synced_read = false;
  s.body->setCenterOfMassTransform(body_transform(s.synced, s.com));
  s.body->setInterpolationWorldTransform(s.body->getWorldTransform());
  s.body->setLinearVelocity(to_bt(rb.velocity_));
  s.body->setAngularVelocity(to_bt(rb.angular_velocity_));
  s.compound_dirty = s.mass_dirty = s.held_dirty = true;
  s.in_world = false;
  s.join_key = ++bodies_joined_;
  bodies_.insert(&rb, s.join_key);
  impl_->body_epoch++;
}

void PhysicsWorld::remove_body(Rigidbody& rb) {
  BodyState& s = body_state(rb);
  if (!s.registered) return;
  rb.velocity_ = to_vec(s.body->getLinearVelocity());
  rb.angular_velocity_ = to_vec(s.body->getAngularVelocity());
  // Joints on a body that leaves let go first: Bullet would otherwise solve them against it.
  for (int i = s.body->getNumConstraintRefs() - 1; i >= 0; --i)
    remove_joint(*s.body->getConstraintRef(i));
  if (s.in_world) impl_->bullet->world.removeRigidBody(s.body.get());
  s.in_world = false;
  s.registered = false;
  // Its colliders look for a new owner (or become scenery) at the next sync.
  for (Collider* c : s.solids) {
    ColliderState& cs = collider_state(*c);
    cs.body = nullptr;
    cs.child_index = -1;
    cs.resolved = false;
  }
  for (Collider* c : s.triggers) {
    ColliderState& cs = collider_state(*c);
    if (cs.object) impl_->bullet->world.removeCollisionObject(cs.object.get());
    cs.object.reset();
    cs.body = nullptr;
    cs.resolved = false;
  }
  for (WheelCollider* w : s.wheels) {
    collider_state(*w).body = nullptr;
    collider_state(*w).resolved = false;
  }
  s.solids.clear();
  s.children.clear();
  s.triggers.clear();
  s.wheels.clear();
  while (s.compound->getNumChildShapes() > 0)
    s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
  s.body->setCollisionShape(s.compound.get());  // never a collider's shape, which may go first
  s.compound_dirty = true;
  bodies_.erase(s.join_key);
  impl_->body_epoch++;
}

void PhysicsWorld::add_collider(Collider& c) {
  ColliderState& s = collider_state(c);
  if (s.registered) return;
  if (s.id == 0) s.id = impl_->next_id++;
  s.registered = true;
  s.resolved = false;
  impl_->collider_epoch++;
  s.wheel = PhysicsAccess::is_wheel(c);
  if (s.wheel)
    wheels_.insert(static_cast<WheelCollider*>(&c), s.id);
  else
    colliders_.insert(&c, s.id);
}

void PhysicsWorld::remove_collider(Collider& c) {
  ColliderState& s = collider_state(c);
  if (!s.registered) return;
  wake_touching(c);  // what rested on it falls
  end_contacts(c);
  detach(c);
  s.registered = false;
  s.resolved = false;
  impl_->collider_epoch++;
  if (PhysicsAccess::is_wheel(c)) {
    auto* w = static_cast<WheelCollider*>(&c);
    w->grounded_ = false;
    wheels_.erase(s.id);
  } else {
    colliders_.erase(s.id);
  }
}

void PhysicsWorld::add_joint(btTypedConstraint& c, bool disable_collisions) {
  impl_->bullet->world.addConstraint(&c, disable_collisions);
  c.setUserConstraintId(kConstraintInWorld);
}

void PhysicsWorld::remove_joint(btTypedConstraint& c) {
  if (c.getUserConstraintId() != kConstraintInWorld) return;
  impl_->bullet->world.removeConstraint(&c);
  c.setUserConstraintId(kConstraintOut);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::fixed_step(float dt) {
  if (dt <= 0.0f) return;
  sync();
  for (Rigidbody* rb : bodies_) prepare_body(*rb, dt);
  for (Rigidbody* rb : bodies_) {
    BodyState& s = body_state(*rb);
    if (!s.wheels.empty()) solve_wheels(*rb, dt);
  }
  for (Rigidbody* rb : bodies_) finish_prepare(*rb);
  impl_->bullet->world.stepSimulation(dt, 0, dt);
  for (Rigidbody* rb : bodies_) write_back(*rb, dt);
  collect_contacts();
  dispatch_contacts();
  if (debug_draw) build_debug_lines();
}

void PhysicsWorld::prepare_body(Rigidbody& rb, float dt) {
  BodyState& s = body_state(rb);
  btRigidBody& b = *s.body;
  s.moved_kinematically = false;

  if (s.has_target_position || s.has_target_rotation) {
    Pose target = s.synced;
    if (s.has_target_position) target.position = s.target_position;
    if (s.has_target_rotation) target.rotation = glm::normalize(s.target_rotation);
    s.has_target_position = s.has_target_rotation = false;
    if (s.kinematic_mode) {
      // Bullet derives the body's velocity from where it was to where it goes.
      b.setInterpolationWorldTransform(b.getWorldTransform());
      b.setWorldTransform(body_transform(target, s.com));
      s.synced = target;
      s.synced_read = false;
      s.moved_kinematically = true;
    } else {
      teleport(rb, target, false);
    }
  } else if (s.kinematic_mode) {
    b.setInterpolationWorldTransform(b.getWorldTransform());  // standing still
  }
  if (s.kinematic_mode) {
    // A kinematic body with no shape that was only put in place (the rider's limbs, posed by
    // the animator) rests in Bullet, at rest: Bullet then neither works out its motion nor
    // refreshes its bounds every step. Moved by MovePosition, it is awake for its velocity.
    if (s.shapeless_kinematic() && !s.moved_kinematically) {
      if (b.getActivationState() != ISLAND_SLEEPING) b.forceActivationState(ISLAND_SLEEPING);
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
    } else if (b.getActivationState() != DISABLE_DEACTIVATION) {
      b.forceActivationState(DISABLE_DEACTIVATION);
      if (s.in_world) impl_->bullet->world.updateSingleAabb(&b);
    }
  }

  // What the freezes hold, read only by a body that has one: the rider's limbs, put in place
  // every step, would otherwise work out Euler angles nobody reads.
  if (s.held_dirty && any_frozen(rb.constraints_)) {
    s.held_euler = to_euler(s.synced.rotation);
    s.held_position = to_vec(b.getCenterOfMassPosition());
    s.held_dirty = false;
  }

  BodyDynamics& d = s.dyn;
  d = BodyDynamics{};
  d.center = to_vec(b.getCenterOfMassPosition());
  if (s.kinematic_mode) {
    d.velocity = to_vec(b.getLinearVelocity());
    d.angular_velocity = to_vec(b.getAngularVelocity());
    return;
  }
  if (!b.isActive()) {
    if (!s.pending) return;
    b.activate(true);
  }
  const float mass = rb.mass_ > 0.0f ? rb.mass_ : 1.0f;
  const glm::mat3 r = glm::mat3_cast(s.synced.rotation);
  const glm::mat3 inertia = r * s.inertia * glm::transpose(r);
  const glm::mat3 inverse = r * s.inverse_inertia * glm::transpose(r);
  glm::mat3 projection;
  d.inverse_mass = 1.0f / mass;
  d.linear_factor = linear_factor(rb.constraints_);
  d.inverse_inertia = constrained_inverse_inertia(inertia, inverse, s.synced.rotation,
                                                  rb.constraints_, &projection);

  Vec3 v = to_vec(b.getLinearVelocity());
  Vec3 w = to_vec(b.getAngularVelocity());
  if (rb.use_gravity_) v += gravity * dt;
  if (s.pending) {
    v += (s.force * d.inverse_mass + s.acceleration) * dt + s.impulse * d.inverse_mass +
         s.velocity_change;
    w += d.inverse_inertia * (s.torque * dt + s.angular_impulse) +
         projection * (s.angular_acceleration * dt + s.angular_velocity_change);
    s.force = s.torque = s.acceleration = s.angular_acceleration = Vec3{0.0f};
    s.impulse = s.angular_impulse = s.velocity_change = s.angular_velocity_change = Vec3{0.0f};
    s.pending = false;
  }
  v /= 1.0f + std::max(0.0f, rb.drag_) * dt;
  w /= 1.0f + std::max(0.0f, rb.angular_drag_) * dt;
  d.velocity = v * d.linear_factor;
  d.angular_velocity = projection * w;
}

void PhysicsWorld::finish_prepare(Rigidbody& rb) {
  BodyState& s = body_state(rb);
  btRigidBody& b = *s.body;
  if (!s.kinematic_mode && b.isActive()) {
    b.setLinearVelocity(to_bt(s.dyn.velocity));
    b.setAngularVelocity(to_bt(s.dyn.angular_velocity));
    // Bullet keeps no setter for the world inverse inertia; it recomputes it
    // from the diagonal after every integration, and the solver only reads it.
    // The step below must see the freezes, so the matrix is written in place.
    const_cast<btMatrix3x3&>(b.getInvInertiaTensorWorld()) = to_bt(s.dyn.inverse_inertia);
  }
  s.pre_velocity = to_vec(b.getLinearVelocity());
  s.pre_angular_velocity = to_vec(b.getAngularVelocity());
  s.pre_center = to_vec(b.getCenterOfMassPosition());
}

void PhysicsWorld::write_back(Rigidbody& rb, float) {
  BodyState& s = body_state(rb);
  btRigidBody& b = *s.body;
  if (s.kinematic_mode) {
    s.pre_velocity = to_vec(b.getLinearVelocity());
    s.pre_angular_velocity = to_vec(b.getAngularVelocity());
    if (!s.moved_kinematically) return;
    rb.transform().set_position_and_rotation(s.synced.position, s.synced.rotation);
    s.synced = transform_pose(rb.transform());
    s.synced_read = false;
    return;
  }
  if (!b.isActive()) return;

  btTransform t = b.getCenterOfMassTransform();
  Quat q = to_quat(t.getRotation());
  Vec3 c = to_vec(t.getOrigin());
  bool corrected = false;
  const FreezeAxes& f = rb.constraints_;
  if (any_rotation_frozen(f)) {
    // Hold the frozen Euler angles exactly (the step integrated along a
    // straight axis, which drifts a little off them). Near straight up or down
    // the angles are ill-defined and are left alone.
    Vec3 e = to_euler(q);
    const float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
    if (std::fabs(pitch) < 85.0f) {
      if (f.freeze_rotation_x) e.x = s.held_euler.x;
      if (f.freeze_rotation_y) e.y = s.held_euler.y;
      if (f.freeze_rotation_z) e.z = s.held_euler.z;
      q = euler(e);
      corrected = true;
    }
  }
  const Vec3 lf = linear_factor(f);
  for (int i = 0; i < 3; ++i)
    if (lf[i] == 0.0f && c[i] != s.held_position[i]) {
      c[i] = s.held_position[i];
      corrected = true;
    }
  if (corrected) {
    t = btTransform(to_bt(q), to_bt(c));
    b.setCenterOfMassTransform(t);
    b.setInterpolationWorldTransform(t);
  }
  Vec3 w = to_vec(b.getAngularVelocity());
  const float max_w = std::max(0.0f, rb.max_angular_velocity_);
  if (glm::dot(w, w) > max_w * max_w) {
    w *= max_w / glm::length(w);
    b.setAngularVelocity(to_bt(w));
  }
  const Pose object = object_pose(t, s.com);
  rb.transform().set_position_and_rotation(object.position, object.rotation);
  s.synced = transform_pose(rb.transform());
  s.synced_read = false;
  rb.velocity_ = to_vec(b.getLinearVelocity());
  rb.angular_velocity_ = w;
}

// ---------------------------------------------------------------- scenes

void PhysicsWorld::scene_unloading() { impl_->unloading = true; }

void PhysicsWorld::scene_loaded() {
  impl_->unloading = false;
  // Joints do not move to the new world; their owners engage them again at the next step.
  btDiscreteDynamicsWorld& old_world = impl_->bullet->world;
  while (old_world.getNumConstraints() > 0)
    remove_joint(*old_world.getConstraint(old_world.getNumConstraints() - 1));
  // A fresh Bullet world for the new scene; the survivors go back in in order.
  for (Rigidbody* rb : bodies_) {
    BodyState& s = body_state(*rb);
    if (s.in_world) impl_->bullet->world.removeRigidBody(s.body.get());
    s.in_world = false;
  }
  for (Collider* c : colliders_) {
    ColliderState& s = collider_state(*c);
    if (s.object) impl_->bullet->world.removeCollisionObject(s.object.get());
    s.object.reset();
    s.root = nullptr;  // not standing in the new world until it is put there again
  }
  impl_->collider_epoch++;
  impl_->pairs.clear();
  impl_->bullet = new_bullet_world();
  for (Rigidbody* rb : bodies_) body_state(*rb).compound_dirty = true;
  sync();
}

}  // namespace engine
