#pragma once
// The Bullet side of bodies and colliders, and the world's working data. Only
// the physics module's .cpp files include this.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <glm/mat3x3.hpp>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/detail/body_dynamics.h"
#include "engine/physics/detail/shape_desc.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class Collider;
class WheelCollider;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat to_quat(const btQuaternion& q) { return Quat{q.w(), q.x(), q.y(), q.z()}; }
inline glm::mat3 to_glm(const btMatrix3x3& m) {
  glm::mat3 out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[c][r] = m[r][c];
  return out;
}
inline btMatrix3x3 to_bt(const glm::mat3& m) {
  return btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2],
                     m[2][2]);
}

// A rigid pose: where an object is and how it is turned (no scale).
struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const Pose& o) const { return position == o.position && rotation == o.rotation; }
  // This pose followed by a pose given in its frame.
  Pose operator*(const Pose& local) const {
    return {position + rotation * local.position, rotation * local.rotation};
  }
  Pose inverse() const {
    const Quat inv = glm::inverse(rotation);
    return {inv * -position, inv};
  }
};
inline btTransform to_bt(const Pose& p) {
  return btTransform(to_bt(p.rotation), to_bt(p.position));
}
inline Pose to_pose(const btTransform& t) {
  return {to_vec(t.getOrigin()), to_quat(t.getRotation())};
}

// What a Bullet object's user index says it stands for.
enum ObjectKind : int { kNotOurs = -1, kBodyObject = 1, kColliderObject = 2 };

struct ColliderState {
  uint64_t id = 0;  // creation order: fixes the order of contact events
  bool registered = false;
  bool wheel = false;            // a WheelCollider, which never changes
  bool resolved = false;         // attachment found since the hierarchy last changed
  uint64_t chain_signature = 0;  // parents and body epoch when it was found
  Rigidbody* body = nullptr;     // the body it moves with, or null for scenery
  bool attached_as_trigger = false;
  ShapeDesc built;  // what `shape` was made from
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_interface;
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  bool warned_concave_on_body = false;
  // Its own Bullet object: scenery and triggers. Solids on a body are children
  // of the body's compound instead.
  std::unique_ptr<btCollisionObject> object;
  int child_index = -1;  // in the body's compound
  Pose local;            // relative to the body object's pose, centre offset included
  Pose world;            // own object's pose as last given to Bullet
  // The transform's change count and the collider centre `world` and `scale`
  // were worked out for: scenery that stays put costs no transform walk.
  uint64_t pose_stamp = ~uint64_t(0);
  Vec3 posed_center{0.0f};
  // Scenery found unmoved: the top of its hierarchy with that top's subtree count, and the
  // hierarchy and body epochs, as they stood. While all of them stand, nothing at or above the
  // collider has moved or been reparented and no body has joined or left, so the next sync knows
  // it unmoved without walking its parents.
  const Transform* root = nullptr;
  uint64_t root_changes = 0, hierarchy_epoch = 0, body_epoch = 0;
  // The material last given to its own Bullet object.
  float friction_set = 0.0f, bounciness_set = 0.0f;
  Vec3 scale{1.0f};         // absolute lossy scale
  float volume = 0.0f;      // m³, for the body's mass distribution
  Vec3 unit_inertia{0.0f};  // kg·m² per kg, principal, in the collider's frame
};

struct BodyState {
  uint64_t id = 0;
  bool registered = false;
  uint64_t join_key = 0;  // its place in the world's list of bodies
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  bool in_world = false;
  bool kinematic_mode = false;      // kinematic in Bullet: kinematic, or every axis frozen
  std::vector<Collider*> solids;    // by collider id
  std::vector<Collider*> children;  // the solids that have a shape: the compound's children
  std::vector<Collider*> triggers;  // by collider id
  std::vector<WheelCollider*> wheels;
  bool compound_dirty = true;
  bool children_dirty = false;
  bool mass_dirty = true;
  bool mass_warned = false;
  Pose synced;  // the object's pose when physics and transform last agreed
  // The transform chain's change count and make-up when `synced` was last read from it: while
  // both stay, the object has not moved and the sync need not work out its pose again.
  uint64_t synced_changes = 0, synced_chain = 0;
  bool synced_read = false;
  Vec3 com{0.0f};           // m, in the body's frame
  glm::mat3 inertia{1.0f};  // kg·m², about com, body axes
  glm::mat3 inverse_inertia{1.0f};
  FreezeAxes applied_freeze;
  bool held_dirty = true;
  Vec3 held_euler{0.0f};     // degrees: the frozen Euler angles keep these
  Vec3 held_position{0.0f};  // m: the frozen world coordinates of the centre of mass keep these

  // Waiting for the next step.
  Vec3 force{0.0f}, torque{0.0f};                             // N, N·m
  Vec3 acceleration{0.0f}, angular_acceleration{0.0f};        // m/s², rad/s²
  Vec3 impulse{0.0f}, angular_impulse{0.0f};                  // N·s, N·m·s
  Vec3 velocity_change{0.0f}, angular_velocity_change{0.0f};  // m/s, rad/s
  bool pending = false;
  bool has_target_position = false, has_target_rotation = false;
  Vec3 target_position{0.0f};
  Quat target_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool moved_kinematically = false;

  BodyDynamics dyn;  // velocities while wheels push, this step
  Vec3 pre_velocity{0.0f}, pre_angular_velocity{0.0f}, pre_center{0.0f};  // before the solver

  // Kinematic with no solid of its own (the rider's limbs while riding): it can touch nothing,
  // so it rests in Bullet and no query needs its pose.
  bool shapeless_kinematic() const { return kinematic_mode && children.empty(); }
  // Its compound, its children or its mass distribution wait to be built again.
  bool needs_rebuild() const { return compound_dirty || children_dirty || mass_dirty; }
};

// The collider a Bullet object (and compound child) stands for.
Collider* resolve_collider(const btCollisionObject* object, int child_index);

// Bullet's broadphase groups.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

inline bool all_frozen(const FreezeAxes& f) {
  return f.freeze_position_x && f.freeze_position_y && f.freeze_position_z && f.freeze_rotation_x &&
         f.freeze_rotation_y && f.freeze_rotation_z;
}
inline bool any_rotation_frozen(const FreezeAxes& f) {
  return f.freeze_rotation_x || f.freeze_rotation_y || f.freeze_rotation_z;
}
inline bool any_frozen(const FreezeAxes& f) {
  return any_rotation_frozen(f) || f.freeze_position_x || f.freeze_position_y ||
         f.freeze_position_z;
}
// 0 on the world axes whose position is frozen.
inline Vec3 linear_factor(const FreezeAxes& f) {
  return {f.freeze_position_x ? 0.0f : 1.0f, f.freeze_position_y ? 0.0f : 1.0f,
          f.freeze_position_z ? 0.0f : 1.0f};
}

inline Pose transform_pose(const Transform& t) { return {t.position(), t.rotation()}; }
// The object's pose when its body's centre of mass is at `bt` (com in the body frame).
inline Pose object_pose(const btTransform& bt, Vec3 com) {
  const Quat q = to_quat(bt.getRotation());
  return {to_vec(bt.getOrigin()) - q * com, q};
}
inline btTransform body_transform(const Pose& object, Vec3 com) {
  return to_bt(Pose{object.position + object.rotation * com, object.rotation});
}

}  // namespace engine::physics_detail

namespace engine {

// The world's way into the components' private state.
struct PhysicsAccess {
  static physics_detail::BodyState& body(Rigidbody& rb) { return *rb.state_; }
  static physics_detail::ColliderState& collider(Collider& c) { return *c.state_; }
  static void describe(const Collider& c, physics_detail::ShapeDesc& desc, Vec3 scale) {
    c.describe(desc, scale);
  }
  static bool describes_as(const Collider& c, const physics_detail::ShapeDesc& built, Vec3 scale) {
    return c.describes_as(built, scale);
  }
  static bool is_wheel(const Collider& c) { return c.is_wheel(); }
};

namespace physics_detail {

inline BodyState& body_state(Rigidbody& rb) { return PhysicsAccess::body(rb); }
inline ColliderState& collider_state(Collider& c) { return PhysicsAccess::collider(c); }

// A body's own lists of colliders are kept in creation order, so that its compound shape
// is built the same way on every run. Colliders mostly join newest last.
template <class T>
void insert_by_id(std::vector<T*>& list, T* item) {
  const uint64_t id = collider_state(*item).id;
  if (list.empty() || collider_state(*list.back()).id < id) return list.push_back(item);
  auto it = std::lower_bound(list.begin(), list.end(), id,
                             [](T* x, uint64_t key) { return collider_state(*x).id < key; });
  list.insert(it, item);
}
template <class T>
void erase_item(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace physics_detail
}  // namespace engine

namespace engine {

// Bullet keeps pools of contact manifolds and pair algorithms, every entry written when made, so
// the whole pool is resident. Its default of 4096 each (some 4 MB) is far more than a course
// keeps in touch at once; past the pool Bullet takes from the heap, with the same results.
inline btDefaultCollisionConstructionInfo pool_sizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config{pool_sizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

struct PhysicsWorld::Impl {
  std::unique_ptr<Bullet> bullet;
  uint64_t next_id = 1;
  uint64_t body_epoch = 1;  // moves on whenever a body joins or leaves
  uint64_t collider_epoch = 1;  // moves on whenever a collider joins or leaves

  // The colliders as the last full pass of the sync left them: the scenery it found standing
  // (see ColliderState::root) is known by the tops of its hierarchies, with their subtree
  // counts, and every other collider is listed in `unsettled`, in the colliders' order. While no
  // collider setter has been called, no collider, body or parent has changed and no top has
  // moved, all that scenery still stands and the sync visits only `unsettled`.
  struct Settled {
    bool valid = false;
    uint64_t edits = 0, hierarchy_epoch = 0, body_epoch = 0, collider_epoch = 0;
    std::vector<std::pair<const Transform*, uint64_t>> tops;
    std::vector<Collider*> unsettled;
  } settled;
  bool unloading = false;   // between scene_unloading and scene_loaded: no callbacks

  // Contacts found in a step, one entry per touching point.
  struct RawContact {
    uint64_t a_id, b_id;  // a_id < b_id
    uint64_t order;       // Bullet's order, to keep sorting stable
    Collider* a;
    Collider* b;
    Vec3 point, normal;  // normal from b towards a
    float separation, impulse;
  };
  // A pair of colliders in touch, as remembered from one step to the next.
  struct Pair {
    uint64_t a_id, b_id;
    Collider* a;
    Collider* b;
    bool trigger;
  };
  enum class EventKind { enter, stay, exit };
  struct Event {
    EventKind kind;
    Pair pair;
    uint32_t first_point = 0, point_count = 0;
    Vec3 impulse{0.0f};  // on a, N·s
    bool cancelled = false;
  };
  std::vector<RawContact> raw;
  std::vector<ContactPoint> points;   // a's view, grouped by event
  std::vector<ContactPoint> flipped;  // b's view of one event
  std::vector<Pair> pairs;            // touching after the last step, by (a_id, b_id)
  std::vector<Pair> next_pairs;
  std::vector<Event> events;
  size_t dispatch_index = 0;  // the event being delivered; events.size() when none is

  // One wheel's working values for a step.
  struct WheelWork {
    WheelCollider* wheel = nullptr;
    physics_detail::Pose mount;    // world: the wheel's centre at full compression, mount axes
    Vec3 up{0.0f}, forward{0.0f};  // world, forward already steered
    bool contact = false;
    float travel = 0.0f;  // m below the mount, may be negative when bottomed out
    Vec3 center{0.0f};    // m, world wheel centre
    Vec3 point{0.0f}, normal{0.0f};
    Collider* ground = nullptr;
    physics_detail::BodyDynamics* ground_dyn = nullptr;  // the ground's body, when it has one
    float inertia = 1.0f;                                // kg·m²
    float spin = 0.0f;                                   // rad/s
    float spring_impulse = 0.0f, stop_impulse = 0.0f;    // N·s accumulated
    Vec3 forward_dir{0.0f}, sideways_dir{0.0f};
    float forward_limit = 0.0f, sideways_limit = 0.0f, brake_limit = 0.0f;  // N·s, N·m·s
    // How fast the contact gives per N·s of push (both bodies), along the suspension, the
    // rolling and the sideways direction (m/s per N·s): the impulses change only velocities, so
    // these hold through the solver's iterations.
    float up_inverse_mass = 0.0f, forward_inverse_mass = 0.0f, sideways_inverse_mass = 0.0f;
    float forward_impulse = 0.0f, sideways_impulse = 0.0f, brake_impulse = 0.0f;
    float forward_slip = 0.0f, sideways_slip = 0.0f;
  };
  std::vector<WheelWork> wheel_work;

  btSphereShape query_sphere{0.5f};
};

}  // namespace engine
