// Keeping the simulation in step with the scene: which body each collider
// belongs to, the shapes built from the colliders' fields, bodies' mass
// distribution, and poses that code moved.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bodies with no solid collider still need a mass distribution: that of a ball
// of this radius (m).
constexpr float kDefaultInertiaRadius = 0.5f;

// The collider's pose in its body's frame, from the local transforms between
// them: it stays exactly the same while nothing between them moves, however
// the body moves in the world.
Pose pose_in_body(const Collider& c, const Transform& body) {
  Vec3 p = c.center();
  Quat q = kIdentity;
  const Transform* t = &c.transform();
  for (; t && t != &body; t = t->parent()) {
    p = t->local_rotation() * (t->local_scale() * p) + t->local_position();
    q = t->local_rotation() * q;
  }
  return {body.lossy_scale() * p, glm::normalize(q)};
}

// What a transform chain looks like now: which parents it has (with the body epoch mixed in),
// its change_count() and its top, found in one walk up the chain.
struct ChainStamp {
  uint64_t signature = 0, changes = 0;
  const Transform* root = nullptr;
};
ChainStamp chain_stamp(const Transform& from, uint64_t epoch) {
  ChainStamp c;
  uint64_t h = epoch * 0x9e3779b97f4a7c15ull;
  for (const Transform* t = &from; t; t = t->parent()) {
    h = (h ^ reinterpret_cast<uintptr_t>(t)) * 0x100000001b3ull;
    c.changes += t->own_change_count();
    c.root = t;
  }
  c.signature = h;
  return c;
}

// Remembers what stands while the scenery collider stays as it was just found (see
// ColliderState::root).
void note_unmoved(ColliderState& s, const Transform& root, uint64_t body_epoch) {
  s.root = &root;
  s.root_changes = root.subtree_change_count();
  s.hierarchy_epoch = Transform::hierarchy_epoch();
  s.body_epoch = body_epoch;
}
bool still_unmoved(const ColliderState& s, uint64_t body_epoch) {
  // With the hierarchy epoch standing the collider is still below `root`, so `root` is alive.
  return s.root && s.hierarchy_epoch == Transform::hierarchy_epoch() &&
         s.body_epoch == body_epoch && s.root_changes == s.root->subtree_change_count();
}

// The collider's friction and bounciness on its own Bullet object, written only when they change.
void apply_material(ColliderState& s, const Collider& c) {
  if (c.friction() == s.friction_set && c.bounciness() == s.bounciness_set) return;
  s.object->setFriction(c.friction());
  s.object->setRestitution(c.bounciness());
  s.friction_set = c.friction();
  s.bounciness_set = c.bounciness();
}

// A body with no shape (the rider's limbs while their colliders are off) can touch nothing:
// in a broadphase group of its own that meets no group, it costs no pairs and no tree walks.
void apply_body_filter(BodyState& s) {
  btBroadphaseProxy* proxy = s.body->getBroadphaseHandle();
  if (!proxy) return;
  const bool shapeless = s.children.empty();
  proxy->m_collisionFilterGroup = shapeless          ? 0
                                  : s.kinematic_mode ? kKinematicGroup
                                                     : kDynamicGroup;
  proxy->m_collisionFilterMask = shapeless ? 0 : kAllGroups;
}

// The nearest body that is taking part in the simulation, on the collider's
// object or above it.
Rigidbody* find_body(const Collider& c) {
  for (const GameObject* o = &c.game_object(); o; o = o->parent_object()) {
    if (Rigidbody* rb = o->get_component<Rigidbody>())
      if (rb->is_active_and_enabled()) return rb;
  }
  return nullptr;
}

}  // namespace

namespace physics_detail {
Collider* resolve_collider(const btCollisionObject* object, int child_index) {
  if (!object) return nullptr;
  switch (object->getUserIndex()) {
    case kBodyObject: {
      auto* rb = static_cast<Rigidbody*>(object->getUserPointer());
      const auto& children = PhysicsAccess::body(*rb).children;
      if (child_index >= 0 && size_t(child_index) < children.size())
        return children[size_t(child_index)];
      return children.size() == 1 ? children[0] : nullptr;
    }
    case kColliderObject: return static_cast<Collider*>(object->getUserPointer());
    default: return nullptr;
  }
}
}  // namespace physics_detail

// ---------------------------------------------------------------- attachment

void PhysicsWorld::detach(Collider& c) {
  ColliderState& s = collider_state(c);
  if (s.object) {
    impl_->bullet->world.removeCollisionObject(s.object.get());
    s.object.reset();
  }
  if (s.body) {
    BodyState& b = body_state(*s.body);
    if (PhysicsAccess::is_wheel(c)) {
      erase_item(b.wheels, static_cast<WheelCollider*>(&c));
    } else if (s.attached_as_trigger) {
      erase_item(b.triggers, &c);
    } else {
      erase_item(b.solids, &c);
      // Rebuilt now: the compound must not keep a shape its collider may free.
      b.compound_dirty = true;
      rebuild_body_shape(*s.body);
    }
  }
  s.body = nullptr;
  s.child_index = -1;
}

void PhysicsWorld::attach(Collider& c, Rigidbody* rb) {
  ColliderState& s = collider_state(c);
  s.body = rb;
  s.attached_as_trigger = c.is_trigger();
  if (!rb) return;  // scenery: its own object is made once it has a shape
  BodyState& b = body_state(*rb);
  if (PhysicsAccess::is_wheel(c)) {
    insert_by_id(b.wheels, static_cast<WheelCollider*>(&c));
    b.mass_dirty = true;  // the rebuild keeps a body on wheels awake
  } else if (c.is_trigger()) {
    insert_by_id(b.triggers, &c);
  } else {
    insert_by_id(b.solids, &c);
    b.compound_dirty = true;
  }
}

void PhysicsWorld::make_own_object(Collider& c) {
  ColliderState& s = collider_state(c);
  if (!s.shape) return;
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(s.shape.get());
  obj->setUserIndex(kColliderObject);
  obj->setUserPointer(&c);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c.is_trigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  int group = kStaticGroup, mask = kAllGroups ^ kStaticGroup;
  if (s.body) {
    // A trigger riding on a body: moved every step, always awake.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    obj->forceActivationState(DISABLE_DEACTIVATION);
    group = kKinematicGroup;
    mask = kAllGroups;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    // Asleep, as Bullet keeps its own static bodies: the world then neither refreshes its bounds
    // nor moves it in the broadphase every step. When code moves it, the sync does both.
    obj->forceActivationState(ISLAND_SLEEPING);
  }
  obj->setCollisionFlags(flags);
  obj->setFriction(c.friction());
  obj->setRestitution(c.bounciness());
  s.friction_set = c.friction();
  s.bounciness_set = c.bounciness();
  s.world = Pose{c.transform().transform_point(c.center()), c.transform().rotation()};
  obj->setWorldTransform(to_bt(s.world));
  obj->setInterpolationWorldTransform(obj->getWorldTransform());
  impl_->bullet->world.addCollisionObject(obj.get(), group, mask);
  s.object = std::move(obj);
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::sync_transforms() { sync(); }

// The world rotation of the parent of the last body synced: bodies that share a parent (the
// rider's limbs) join one after another, and nothing moves while the sync reads their poses.
struct PhysicsWorld::ParentRotation {
  const Transform* parent = nullptr;
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Scenery that nothing has moved or reparented since it was last put in place (see
// ColliderState::root), with its settings as they were then: the sync has nothing to do.
inline bool PhysicsWorld::scenery_unchanged(const Collider& c, const ColliderState& s) const {
  if (!s.resolved || !still_unmoved(s, impl_->body_epoch)) return false;
  if (c.is_trigger() != s.attached_as_trigger || !(c.center() == s.posed_center)) return false;
  if (c.friction() != s.friction_set || c.bounciness() != s.bounciness_set) return false;
  return PhysicsAccess::describes_as(c, s.built, s.scale);
}

void PhysicsWorld::sync(bool for_query) {
  for (Rigidbody* rb : bodies_) sync_body_mode(*rb);
  // Nothing in Bullet reads such a body's pose until the step (it rests there, meeting nothing);
  // once a collider joins it, it is put in place before its shape is built.
  auto unseen = [&](Rigidbody& rb) {
    const BodyState& s = body_state(rb);
    return for_query && s.shapeless_kinematic() && !s.compound_dirty;
  };
  ParentRotation parent;
  for (Rigidbody* rb : bodies_)
    if (!unseen(*rb)) sync_body_pose(*rb, parent);
  // Most of a course is scenery that stands as it was: while it is known to, only the other
  // colliders are visited; otherwise the test is made here, not in a call per collider.
  if (scenery_settled()) {
    for (Collider* c : impl_->settled.unsettled) {
      if (!scenery_unchanged(*c, collider_state(*c)))
        sync_collider(*c);
      else
        impl_->settled.valid = false;  // it stands now: the next sync settles it too
    }
  } else {
    sync_and_settle_colliders();
  }
  for (WheelCollider* w : wheels_)
    if (!scenery_unchanged(*w, collider_state(*w))) sync_collider(*w);
  if (for_query) {
    ParentRotation joined;
    for (Rigidbody* rb : bodies_) {
      const BodyState& s = body_state(*rb);
      if (s.shapeless_kinematic() && s.compound_dirty) sync_body_pose(*rb, joined);
    }
  }
  // Most syncs rebuild nothing: the test is made here, not in a call per body.
  for (Rigidbody* rb : bodies_)
    if (body_state(*rb).needs_rebuild()) rebuild_body_shape(*rb);
}

bool PhysicsWorld::scenery_settled() const {
  const Impl::Settled& st = impl_->settled;
  if (!st.valid || st.edits != Collider::edit_count() ||
      st.hierarchy_epoch != Transform::hierarchy_epoch() || st.body_epoch != impl_->body_epoch ||
      st.collider_epoch != impl_->collider_epoch)
    return false;
  // With the hierarchy epoch standing, every top is still the top of the scenery below it.
  for (const auto& [top, changes] : st.tops)
    if (top->subtree_change_count() != changes) return false;
  return true;
}

void PhysicsWorld::sync_and_settle_colliders() {
  Impl::Settled& st = impl_->settled;
  st.tops.clear();
  st.unsettled.clear();
  for (Collider* c : colliders_) {
    const ColliderState& s = collider_state(*c);
    bool standing = scenery_unchanged(*c, s);
    if (!standing) {
      sync_collider(*c);
      standing = scenery_unchanged(*c, s);  // put in place now, it may stand from here on
    }
    if (!standing) {
      st.unsettled.push_back(c);
    } else if (st.tops.empty() || st.tops.back().first != s.root) {
      // Scenery comes in runs under one top; a top listed twice is only checked twice.
      st.tops.emplace_back(s.root, s.root_changes);
    }
  }
  st.valid = true;
  st.edits = Collider::edit_count();
  st.hierarchy_epoch = Transform::hierarchy_epoch();
  st.body_epoch = impl_->body_epoch;
  st.collider_epoch = impl_->collider_epoch;
}

void PhysicsWorld::sync_body_mode(Rigidbody& rb) {
  BodyState& s = body_state(rb);
  btRigidBody& b = *s.body;
  const bool kinematic = rb.is_kinematic_ || all_frozen(rb.constraints_);
  if (!(rb.constraints_ == s.applied_freeze)) {
    s.applied_freeze = rb.constraints_;
    s.held_dirty = true;
    b.setLinearFactor(to_bt(linear_factor(rb.constraints_)));
  }
  if (rb.mass_ <= 0.0f && !s.mass_warned) {
    s.mass_warned = true;
    log::error("Rigidbody on '" + rb.game_object().path() +
               "': mass must be above 0 kg; using 1 kg");
  }
  if (s.in_world && kinematic == s.kinematic_mode) return;
  btDiscreteDynamicsWorld& world = impl_->bullet->world;
  const bool was_kinematic = s.in_world && s.kinematic_mode;
  if (s.in_world) world.removeRigidBody(&b);
  s.kinematic_mode = kinematic;
  // Bullet marks a body of mass 0 static; a kinematic body must not be, or the
  // world would neither move it nor derive its velocity.
  if (kinematic) {
    b.setMassProps(0.0f, btVector3(0, 0, 0));
    b.setCollisionFlags((b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                        ~btCollisionObject::CF_STATIC_OBJECT);
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.forceActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&b, kKinematicGroup, kAllGroups);
    apply_body_filter(s);
  } else {
    const float mass = rb.mass_ > 0.0f ? rb.mass_ : 1.0f;
    b.setMassProps(mass, btVector3(s.inertia[0][0], s.inertia[1][1], s.inertia[2][2]));
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    if (was_kinematic) {
      // Back to dynamic: from rest, where it was last put.
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0.0f);
    world.addRigidBody(&b, kDynamicGroup, kAllGroups);
    apply_body_filter(s);
  }
  b.setInterpolationWorldTransform(b.getWorldTransform());
  s.in_world = true;
  s.mass_dirty = true;
}

void PhysicsWorld::sync_body_pose(Rigidbody& rb, ParentRotation& parent) {
  BodyState& s = body_state(rb);
  const Transform& t = rb.transform();
  const ChainStamp now_stamp = chain_stamp(t, 0);
  const uint64_t changes = now_stamp.changes;
  const uint64_t chain = now_stamp.signature;
  if (s.synced_read && changes == s.synced_changes && chain == s.synced_chain) return;
  // As Transform::rotation works it out, with the parent's rotation shared.
  Pose now{t.position(), t.local_rotation()};
  if (const Transform* p = t.parent()) {
    if (parent.parent != p) parent = {p, p->rotation()};
    now.rotation = glm::normalize(parent.rotation * t.local_rotation());
  }
  if (!(now == s.synced)) teleport(rb, now, true);
  s.synced_changes = changes;
  s.synced_chain = chain;
  s.synced_read = true;
}

void PhysicsWorld::teleport(Rigidbody& rb, const Pose& pose, bool stop_kinematic_motion) {
  BodyState& s = body_state(rb);
  btRigidBody& b = *s.body;
  const btTransform t = body_transform(pose, s.com);
  b.setCenterOfMassTransform(t);
  if (stop_kinematic_motion) b.setInterpolationWorldTransform(t);
  s.synced = pose;
  s.synced_read = false;
  s.held_dirty = true;
  if (!s.kinematic_mode) b.activate(true);
}

void PhysicsWorld::sync_collider(Collider& c) {
  ColliderState& s = collider_state(c);
  const bool wheel = s.wheel;
  const Transform& transform = c.transform();
  const ChainStamp chain = chain_stamp(transform, impl_->body_epoch);
  const uint64_t sig = chain.signature;
  const uint64_t stamp = chain.changes;
  const bool unmoved = s.resolved && sig == s.chain_signature && stamp == s.pose_stamp;
  if (!s.resolved || sig != s.chain_signature ||
      (!wheel && c.is_trigger() != s.attached_as_trigger)) {
    Rigidbody* rb = find_body(c);
    if (!s.resolved || rb != s.body || (!wheel && c.is_trigger() != s.attached_as_trigger)) {
      detach(c);
      attach(c, rb);
    }
    s.resolved = true;
    s.chain_signature = sig;
    s.root = nullptr;  // found unmoved again only once its pose has been given
  }

  if (!unmoved) s.scale = glm::abs(transform.lossy_scale());
  const Vec3 scale = s.scale;
  if (!PhysicsAccess::describes_as(c, s.built, scale)) {
    ShapeDesc desc;
    PhysicsAccess::describe(c, desc, scale);
    build_shape(c, desc);
    if (s.object) {
      impl_->bullet->world.removeCollisionObject(s.object.get());
      s.object.reset();
    }
    if (s.body && !s.attached_as_trigger && !wheel) body_state(*s.body).compound_dirty = true;
  }

  if (s.body && (wheel || !s.attached_as_trigger)) {
    BodyState& b = body_state(*s.body);
    const Pose local = pose_in_body(c, s.body->transform());
    if (!(local == s.local)) {
      s.local = local;
      if (!wheel) {
        b.children_dirty = true;
        b.mass_dirty = true;
      }
    }
    return;
  }
  if (wheel) return;
  if (!s.object) {
    make_own_object(c);
    s.pose_stamp = ~uint64_t(0);
    s.root = nullptr;
    return;
  }
  if (unmoved && c.center() == s.posed_center) {
    if (!s.body) note_unmoved(s, *chain.root, impl_->body_epoch);
    apply_material(s, c);
    return;
  }
  s.pose_stamp = stamp;
  s.posed_center = c.center();
  const Pose world{transform.transform_point(c.center()), transform.rotation()};
  if (!(world == s.world)) {
    wake_touching(c);
    s.world = world;
    s.object->setWorldTransform(to_bt(world));
    s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
    impl_->bullet->world.updateSingleAabb(s.object.get());
  }
  if (!s.body) note_unmoved(s, *chain.root, impl_->body_epoch);
  apply_material(s, c);
}

void PhysicsWorld::rebuild_body_shape(Rigidbody& rb) {
  BodyState& s = body_state(rb);
  if (!s.registered) return;
  if (!s.needs_rebuild()) return;
  btRigidBody& b = *s.body;
  const Pose object = object_pose(b.getCenterOfMassTransform(), s.com);

  // Mass distribution: the mass spread over the solid colliders by volume.
  const float mass = rb.mass_ > 0.0f ? rb.mass_ : 1.0f;
  float volume = 0.0f;
  Vec3 weighted{0.0f};
  for (Collider* c : s.solids) {
    const ColliderState& cs = collider_state(*c);
    volume += cs.volume;
    weighted += cs.volume * cs.local.position;
  }
  const Vec3 automatic = volume > 0.0f ? weighted / volume : Vec3{0.0f};
  const Vec3 com = rb.automatic_center_of_mass_ ? automatic : rb.center_of_mass_;
  glm::mat3 inertia(0.0f);
  if (volume > 0.0f) {
    for (Collider* c : s.solids) {
      const ColliderState& cs = collider_state(*c);
      const float m = mass * cs.volume / volume;
      const glm::mat3 r = glm::mat3_cast(cs.local.rotation);
      glm::mat3 j(0.0f);
      for (int i = 0; i < 3; ++i) j[i][i] = cs.unit_inertia[i] * m;
      inertia += r * j * glm::transpose(r);
      const Vec3 d = cs.local.position - com;
      inertia += m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
  } else {
    inertia = glm::mat3(0.4f * mass * kDefaultInertiaRadius * kDefaultInertiaRadius);
  }
  for (int i = 0; i < 3; ++i) inertia[i][i] = std::max(inertia[i][i], 1e-6f * mass);
  s.inertia = inertia;
  s.inverse_inertia = glm::inverse(inertia);

  const bool com_moved = com != s.com;
  s.com = com;
  if (s.compound_dirty) {
    while (s.compound->getNumChildShapes() > 0)
      s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
    s.children.clear();
    for (Collider* c : s.solids) {
      ColliderState& cs = collider_state(*c);
      cs.child_index = -1;
      if (!cs.shape) continue;  // a broken mesh, already reported
      cs.child_index = int(s.children.size());
      s.children.push_back(c);
      s.compound->addChildShape(to_bt(Pose{-com, kIdentity} * cs.local), cs.shape.get());
    }
  } else if (s.children_dirty || com_moved) {
    for (size_t i = 0; i < s.children.size(); ++i) {
      const ColliderState& cs = collider_state(*s.children[i]);
      s.compound->updateChildTransform(int(i), to_bt(Pose{-com, kIdentity} * cs.local), false);
    }
    s.compound->recalculateLocalAabb();
  }
  // A body of one collider centred on its centre of mass uses that shape
  // itself: Bullet's compound wrapper costs time, and memory for every new
  // pair of bodies that meet.
  btCollisionShape* shape = s.compound.get();
  if (s.children.size() == 1) {
    const ColliderState& cs = collider_state(*s.children[0]);
    const bool centred = glm::length(cs.local.position - com) < 1e-5f &&
                         std::fabs(glm::dot(cs.local.rotation, kIdentity)) > 1.0f - 1e-7f;
    if (centred) shape = cs.shape.get();
  }
  if (shape != b.getCollisionShape() || s.compound_dirty) {
    b.setCollisionShape(shape);
    if (s.in_world) {
      apply_body_filter(s);
      // Contact points name compound children by index, and pairs keep the
      // algorithm made for the old shape.
      impl_->bullet->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
          b.getBroadphaseHandle(), &impl_->bullet->dispatcher);
    }
  }
  if (com_moved) {
    // The object stays where it is; the body's frame moves to the new centre.
    b.setCenterOfMassTransform(body_transform(object, com));
    b.setInterpolationWorldTransform(b.getWorldTransform());
  }
  if (!s.kinematic_mode) {
    b.setMassProps(mass, btVector3(inertia[0][0], inertia[1][1], inertia[2][2]));
    b.updateInertiaTensor();
  }
  if (s.in_world) impl_->bullet->world.updateSingleAabb(&b);
  if (!s.wheels.empty() && !s.kinematic_mode) b.forceActivationState(DISABLE_DEACTIVATION);
  s.compound_dirty = s.children_dirty = s.mass_dirty = false;
}

}  // namespace engine
