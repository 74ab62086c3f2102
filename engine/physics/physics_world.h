#pragma once
// The physics of the loaded scene: a Bullet world that bodies and colliders
// join while they are enabled, stepped once per fixed step.
//
// A step, in order: bodies follow transforms that code moved (teleports) and
// their move_position / move_rotation targets; gravity, forces and drag change
// velocities; wheels push through their suspensions and tyres; Bullet resolves
// contacts and integrates; freezes are enforced; transforms take the new poses;
// then contact events go to the behaviours on both sides, in a fixed order (by
// collider creation), and the debug lines are rebuilt. The step allocates
// nothing once the scene has settled.
//
// Each loaded scene gets a fresh Bullet world (survivors of the load are put
// back in their order), so the same input gives the same ride.
#include <memory>
#include <vector>

#include "engine/core/system.h"
#include "engine/physics/debug_lines.h"
#include "engine/physics/detail/ordered_list.h"
#include "engine/physics/raycast_hit.h"

class btConvexShape;
class btTypedConstraint;

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;
namespace physics_detail {
struct Pose;
struct ShapeDesc;
struct ColliderState;
}  // namespace physics_detail

class PhysicsWorld final : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The current runtime's physics (made on first use).
  static PhysicsWorld& get();

  Vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s²
  // Whether queries that say QueryTriggers::use_global report trigger volumes.
  bool queries_hit_triggers = true;
  // Rebuild debug_lines() after every step (contacts and wheel casts).
  bool debug_draw = false;
  const std::vector<DebugLine>& debug_lines() const { return debug_lines_; }

  // Closest hit along a ray (direction need not be unit), up to max_distance m.
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance = kMaxQueryDistance,
               LayerMask layers = kAllLayers, QueryTriggers triggers = QueryTriggers::use_global);
  // Every collider along the ray, one hit each (its nearest), nearest first.
  std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction,
                                      float max_distance = kMaxQueryDistance,
                                      LayerMask layers = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::use_global);
  // A ball of `radius` m swept along the ray; shapes it starts inside are missed.
  bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                   float max_distance = kMaxQueryDistance, LayerMask layers = kAllLayers,
                   QueryTriggers triggers = QueryTriggers::use_global);
  std::vector<RaycastHit> sphere_cast_all(Vec3 origin, float radius, Vec3 direction,
                                          float max_distance = kMaxQueryDistance,
                                          LayerMask layers = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::use_global);

  // Brings the simulation up to date with transforms moved since the last
  // step (queries do this themselves).
  void sync_transforms();

  // Numbers for tests and benchmarks.
  size_t body_count() const { return bodies_.size(); }
  size_t collider_count() const { return colliders_.size(); }
  size_t contact_pair_count() const;

  static constexpr float kMaxQueryDistance = 10000.0f;  // m: what "unlimited" means for a cast

  // Joints (engine/physics/joint.h) put their Bullet constraints in and take them out here. A
  // constraint in the world carries kConstraintInWorld as its user id; one the world took out
  // itself (a body left, the scene changed) carries kConstraintOut.
  static constexpr int kConstraintInWorld = 1;
  static constexpr int kConstraintOut = -1;
  void add_joint(btTypedConstraint& constraint, bool disable_collisions);
  void remove_joint(btTypedConstraint& constraint);

  // The module's own working data (defined where only its sources see it).
  struct Impl;
  struct Bullet;

  // --- engine hooks
  void fixed_step(float dt) override;
  void scene_unloading() override;
  void scene_loaded() override;

 private:
  friend class Rigidbody;
  friend class Collider;

  void add_body(Rigidbody& body);
  void remove_body(Rigidbody& body);
  void add_collider(Collider& collider);
  void remove_collider(Collider& collider);

  // Structure and poses: transforms → simulation. A query's sync leaves out the poses of
  // kinematic bodies with no shape, which no query can meet; the step's sync puts them in place.
  void sync(bool for_query = false);
  void sync_body_mode(Rigidbody& body);
  struct ParentRotation;
  void sync_body_pose(Rigidbody& body, ParentRotation& parent);
  void teleport(Rigidbody& body, const physics_detail::Pose& pose, bool stop_kinematic_motion);
  void sync_collider(Collider& collider);
  bool scenery_settled() const;
  void sync_and_settle_colliders();
  bool scenery_unchanged(const Collider& collider,
                         const physics_detail::ColliderState& state) const;
  void attach(Collider& collider, Rigidbody* body);
  void detach(Collider& collider);
  void make_own_object(Collider& collider);
  void build_shape(Collider& collider, const physics_detail::ShapeDesc& desc);
  void rebuild_body_shape(Rigidbody& body);

  // The step.
  void prepare_body(Rigidbody& body, float dt);
  void solve_wheels(Rigidbody& body, float dt);
  void finish_prepare(Rigidbody& body);
  void write_back(Rigidbody& body, float dt);
  void collect_contacts();
  void dispatch_contacts();
  void end_contacts(Collider& collider);
  void wake_touching(const Collider& collider);
  void build_debug_lines();
  bool wheel_sweep(const btConvexShape& ball, Vec3 from, Vec3 to, const Rigidbody* own,
                   Collider*& collider, Vec3& point, Vec3& normal, float& fraction);

  std::unique_ptr<Impl> impl_;
  physics_detail::OrderedList<Rigidbody> bodies_;      // in the order they joined
  physics_detail::OrderedList<Collider> colliders_;    // shaped colliders, by creation
  physics_detail::OrderedList<WheelCollider> wheels_;  // by creation
  uint64_t bodies_joined_ = 0;                         // the key of the last body to join
  std::vector<DebugLine> debug_lines_;
};

}  // namespace engine
