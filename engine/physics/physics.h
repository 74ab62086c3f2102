/*
 * Static shorthand for the physics world of the current runtime. It keeps no state: each call
 * fetches the world again through PhysicsWorld::get(), so a current runtime must exist, and the
 * world's own settings and rules apply unchanged.
 */
#pragma once
// Queries of the current runtime's physics, for game code:
//   RaycastHit hit;
//   if (Physics::raycast(probe.position(), probe.forward(), hit, 1.0f)) ...
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

struct Physics {
  static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                      float max_distance = PhysicsWorld::kMaxQueryDistance,
                      LayerMask layers = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::use_global) {
    return PhysicsWorld::get().raycast(origin, direction, hit, max_distance, layers, triggers);
  }
  // Returns a new vector by value on each call, unlike the single-hit form that fills the caller's
  // `hit`.
  static std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction,
                                             float max_distance = PhysicsWorld::kMaxQueryDistance,
                                             LayerMask layers = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::use_global) {
    return PhysicsWorld::get().raycast_all(origin, direction, max_distance, layers, triggers);
  }
  static bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                          float max_distance = PhysicsWorld::kMaxQueryDistance,
                          LayerMask layers = kAllLayers,
                          QueryTriggers triggers = QueryTriggers::use_global) {
    return PhysicsWorld::get().sphere_cast(origin, radius, direction, hit, max_distance, layers,
                                           triggers);
  }
  static std::vector<RaycastHit> sphere_cast_all(
      Vec3 origin, float radius, Vec3 direction,
      float max_distance = PhysicsWorld::kMaxQueryDistance, LayerMask layers = kAllLayers,
      QueryTriggers triggers = QueryTriggers::use_global) {
    return PhysicsWorld::get().sphere_cast_all(origin, radius, direction, max_distance, layers,
                                               triggers);
  }
  static Vec3 gravity() { return PhysicsWorld::get().gravity; }
  // Takes effect at the next fixed step, where prepare_body adds gravity · dt to the velocity of
  // awake, non-kinematic bodies that use gravity: −9.81 over 0.02 s gives −0.1962 m/s. Setting it
  // wakes nothing, so a sleeping body stays at rest until something else activates it.
  static void set_gravity(Vec3 g) { PhysicsWorld::get().gravity = g; }
};

}  // namespace engine
