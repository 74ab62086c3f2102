/*
 * Ties two bodies together with a Bullet cone-twist constraint that is made and dropped as the
 * bodies become ready or not. Each fixed_update releases it when either body is unfit, or engages
 * a new one when none is in the world. The constraint's user id is shared with PhysicsWorld, which
 * may take a constraint out itself; engaged() then turns false and the next update builds another.
 */
#include "engine/physics/joint.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

PhysicsWorld* current_world() {
  Runtime* r = Runtime::current_or_null();
  return r ? r->find_system<PhysicsWorld>() : nullptr;
}

bool ready(Rigidbody* rb) {
  // A registered body has its Bullet body made, which engage() dereferences unchecked.
  return rb && rb->is_active_and_enabled() && !rb->is_kinematic() && body_state(*rb).registered;
}

// The frame of the joint as seen from a body's centre of mass.
btTransform frame_in(const Rigidbody& rb, const Pose& joint_world) {
  // Bullet puts a body's origin at its centre of mass, so the frame is measured from there.
  const Pose com_world{rb.position() + rb.rotation() * rb.center_of_mass(), rb.rotation()};
  return to_bt(com_world.inverse() * joint_world);
}

}  // namespace

Joint::Joint() = default;
Joint::~Joint() { release(); }

bool Joint::engaged() const {
  return constraint_ && constraint_->getUserConstraintId() == PhysicsWorld::kConstraintInWorld;
}

void Joint::fixed_update() {
  Rigidbody* own = get_component<Rigidbody>();
  Rigidbody* other = connected_body.get();
  const bool wanted = ready(own) && ready(other) && own != other;
  if (!wanted) {
    release();
    return;
  }
  if (!engaged()) engage(*own, *other);
}

void Joint::engage(Rigidbody& own, Rigidbody& other) {
  PhysicsWorld* world = current_world();
  if (!world) return;
  release();
  // A near-zero axis falls back to local y, since normalizing it would give NaN.
  const Vec3 world_axis = glm::normalize(
      transform().transform_direction(glm::length(axis) > 1e-6f ? axis : Vec3{0.0f, 1.0f, 0.0f}));
  // Bullet twists about the frame's x axis.
  const Pose joint_world{transform().transform_point(anchor),
                         from_to_rotation(Vec3{1.0f, 0.0f, 0.0f}, world_axis)};
  auto cone = std::make_unique<btConeTwistConstraint>(
      *body_state(own).body, *body_state(other).body, frame_in(own, joint_world),
      frame_in(other, joint_world));
  // Negative limits count as 0; 45 degrees becomes about 0.785 rad.
  const float swing = glm::radians(std::max(0.0f, swing_limit));
  const float twist = glm::radians(std::max(0.0f, twist_limit));
  cone->setLimit(swing, swing, twist, 0.9f, 0.3f, 1.0f);
  constraint_ = std::move(cone);
  world->add_joint(*constraint_, !enable_collision);
}

void Joint::release() {
  if (!constraint_) return;
  // Bullet keeps a raw pointer, so a constraint still in the world must leave it before reset()
  // frees it.
  if (engaged())
    if (PhysicsWorld* world = current_world()) world->remove_joint(*constraint_);
  constraint_.reset();
}

void Joint::on_disable() { release(); }
void Joint::on_destroy() { release(); }

void set_collisions_ignored(Rigidbody& a, Rigidbody& b, bool ignored) {
  if (!a.is_active_and_enabled() || !b.is_active_and_enabled()) return;
  BodyState& sa = body_state(a);
  BodyState& sb = body_state(b);
  // The request is dropped, not kept for later, unless both Bullet bodies exist.
  if (!sa.body || !sb.body) return;
  sa.body->setIgnoreCollisionCheck(sb.body.get(), ignored);
  sb.body->setIgnoreCollisionCheck(sa.body.get(), ignored);
}

}  // namespace engine
