// Ray and sphere casts.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Decides which colliders a cast may report. The defaults let through every layer and triggers
// too.
struct Filter {
  LayerMask layers = kAllLayers;
  bool triggers = true;

  // A null collider is refused, so a Found made after this check has one to read. A layer outside
  // 0 to 31 has no bit in the mask and passes whatever the mask is; testing the range first also
  // keeps the shift defined. With layers = 4 (bit 2), layer 2 passes and layer 3 does not.
  bool accepts(const Collider* c) const {
    if (!c) return false;
    if (c->is_trigger() && !triggers) return false;
    const int layer = c->game_object().layer();
    return layer < 0 || layer > 31 || ((layers >> layer) & 1u) != 0;
  }
};

struct Found {
  Collider* collider;
  Vec3 point, normal;
  float fraction;
};

// -1 tells resolve_collider that Bullet gave no index with the hit.
int child_of(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

// Only the basis is applied, not the origin, because a normal is a direction. The unit length lets
// SweepCollector read a dot product with it as a cosine.
Vec3 world_normal(const btCollisionObject* o, const btVector3& n, bool in_world) {
  return glm::normalize(to_vec(in_world ? n : o->getWorldTransform().getBasis() * n));
}

// What both collectors do with an accepted hit: keep every one, or the closest.
struct HitKeeper {
  // Null selects closest-hit mode. Otherwise it points at the caller's vector, which must outlive
  // the query.
  std::vector<Found>* all;
  bool found = false;
  // Holds a hit only once `found` is true, and stays empty when `all` is set.
  Found best{};
  // True when the hit is now the closest (so the query may shorten itself to it).
  bool keep(const Found& f) {
    // Returning false leaves the query at full length, so colliders behind this one are still
    // reported.
    if (all) {
      all->push_back(f);
      return false;
    }
    // On equal fractions the hit that came first stays.
    if (!found || f.fraction < best.fraction) best = f;
    found = true;
    return true;
  }
};

// Collects hits along a ray: the closest one, or every one.
struct RayCollector : btCollisionWorld::RayResultCallback, HitKeeper {
  RayCollector(Filter f, Vec3 from, Vec3 to, std::vector<Found>* all)
      : HitKeeper{all}, filter(f), from(from), to(to) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    Collider* c = resolve_collider(r.m_collisionObject, child_of(r.m_localShapeInfo));
    // Returning the unchanged fraction makes a refused collider transparent: the ray goes on and
    // can still hit what lies behind it.
    if (!filter.accepts(c)) return m_closestHitFraction;
    // The fraction runs from 0 at `from` to 1 at `to`: 0.25 of a ray from x = 0 to x = 10 gives x
    // = 2.5.
    const Found f{c, glm::mix(from, to, float(r.m_hitFraction)),
                  world_normal(r.m_collisionObject, r.m_hitNormalLocal, normal_in_world),
                  float(r.m_hitFraction)};
    if (!keep(f)) return m_closestHitFraction;
    // Bullet skips whatever lies beyond this fraction, so later candidates have to be nearer.
    m_closestHitFraction = r.m_hitFraction;
    // The base class's hasHit() looks at this pointer.
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
  Filter filter;
  Vec3 from, to;
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback, HitKeeper {
  SweepCollector(Filter f, std::vector<Found>* all, const Rigidbody* ignore)
      : HitKeeper{all}, filter(f), ignore(ignore) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    Collider* c = resolve_collider(r.m_hitCollisionObject, child_of(r.m_localShapeInfo));
    if (!filter.accepts(c)) return m_closestHitFraction;
    // Needed besides needsCollision, because the hit's collider is known only here, after
    // resolve_collider.
    if (ignore && c->attached_rigidbody() == ignore) return m_closestHitFraction;
    // Bullet's "local" hit point of a sweep is in world space.
    const Found f{c, to_vec(r.m_hitPointLocal),
                  world_normal(r.m_hitCollisionObject, r.m_hitNormalLocal, normal_in_world),
                  float(r.m_hitFraction)};
    // A wall beside the path has a normal square to `facing`, a dot product of 0, and is passed
    // over; flat ground gives 1. The sweep is not shortened, so ground beyond the wall is still
    // found.
    if (facing && glm::dot(f.normal, *facing) < kMinFacing) return m_closestHitFraction;
    if (!keep(f)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
  // Objects every hit of which addSingleResult would turn away are not swept against at all
  // (the swept body's own hull lies along a wheel's path, and costs a penetration solve):
  // the ignored body, and a collider's own object that the filter refuses or that rides on it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Bullet's own group and mask test comes first.
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The user index says what type the user pointer has, so it must be checked before the cast
    // below.
    switch (o->getUserIndex()) {
      // Layers and triggers are not tested here: a body's shape can combine several colliders, and
      // one refused collider must not hide the others. addSingleResult filters them hit by hit.
      case kBodyObject: return !ignore || o->getUserPointer() != ignore;
      case kColliderObject: {
        const auto* c = static_cast<const Collider*>(o->getUserPointer());
        return filter.accepts(c) && !(ignore && c->attached_rigidbody() == ignore);
      }
      default: return true;
    }
  }
  // 0.01 corresponds to about 89.4 degrees between the normal and `facing`.
  static constexpr float kMinFacing = 0.01f;  // cos of the steepest surface a wheel stands on
  Filter filter;
  const Rigidbody* ignore;
  // Null turns the test off. The vector is not copied, so it must live until the sweep ends.
  const Vec3* facing = nullptr;  // surfaces must face this way
};

// `length` must be the length of the path that was cast, since the fraction is relative to it:
// 0.25 of 40 m is 10 m. The collider must not be null, which Filter::accepts has ensured.
RaycastHit to_hit(const Found& f, float length) {
  RaycastHit h;
  h.point = f.point;
  h.normal = f.normal;
  h.distance = f.fraction * length;
  h.collider = Handle<Collider>(f.collider);
  h.rigidbody = Handle<Rigidbody>(f.collider->attached_rigidbody());
  return h;
}

// One hit per collider (its nearest), nearest first.
std::vector<RaycastHit> to_hits(std::vector<Found>& found, float length) {
  // Sorting first makes a collider's first appearance its nearest hit. Hits on A at 0.6, B at 0.3
  // and A at 0.2 come out as A at 0.2, then B at 0.3. The caller's vector is reordered, and equal
  // fractions have no fixed order.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
  std::vector<RaycastHit> out;
  std::vector<const Collider*> seen;
  for (const Found& f : found) {
    if (std::find(seen.begin(), seen.end(), f.collider) != seen.end()) continue;
    seen.push_back(f.collider);
    out.push_back(to_hit(f, length));
  }
  return out;
}

// `global` counts only for use_global; collide gives true and ignore gives false.
Filter filter(LayerMask layers, QueryTriggers triggers, bool global) {
  return {layers,
          triggers == QueryTriggers::use_global ? global : triggers == QueryTriggers::collide};
}

// A direction shorter than about 1e-6 is refused because normalizing it would be meaningless. The
// comparisons are also false for NaN, so a NaN direction or distance is refused.
bool usable_direction(Vec3 direction, float max_distance) {
  return glm::dot(direction, direction) > 1e-12f && max_distance > 0.0f &&
         std::isfinite(max_distance);
}

}  // namespace

// Leaves `hit` untouched when it returns false.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance,
                           LayerMask layers, QueryTriggers triggers) {
  // An infinite distance becomes the cap here, before the finite check. The capped value is also
  // the length that turns fractions into metres.
  max_distance = std::min(max_distance, kMaxQueryDistance);
  if (!usable_direction(direction, max_distance)) return false;
  // Comes after the argument checks, so a refused call does no work, and before the world is
  // tested.
  sync(true);
  const Vec3 to = origin + glm::normalize(direction) * max_distance;
  const Filter f = filter(layers, triggers, queries_hit_triggers);
  RayCollector rc(f, origin, to, nullptr);
  impl_->bullet->world.rayTest(to_bt(origin), to_bt(to), rc);
  if (!rc.found) return false;
  hit = to_hit(rc.best, max_distance);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                                                  LayerMask layers, QueryTriggers triggers) {
  max_distance = std::min(max_distance, kMaxQueryDistance);
  if (!usable_direction(direction, max_distance)) return {};
  sync(true);
  const Vec3 to = origin + glm::normalize(direction) * max_distance;
  const Filter f = filter(layers, triggers, queries_hit_triggers);
  std::vector<Found> found;
  // Passing the vector switches the collector to keeping every hit; to_hits then reduces them to
  // one per collider.
  RayCollector rc(f, origin, to, &found);
  impl_->bullet->world.rayTest(to_bt(origin), to_bt(to), rc);
  return to_hits(found, max_distance);
}

bool PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                               float max_distance, LayerMask layers, QueryTriggers triggers) {
  max_distance = std::min(max_distance, kMaxQueryDistance);
  // Written as a negation so that a NaN radius is refused too.
  if (!usable_direction(direction, max_distance) || !(radius > 0.0f)) return false;
  sync(true);
  const Vec3 to = origin + glm::normalize(direction) * max_distance;
  const Filter f = filter(layers, triggers, queries_hit_triggers);
  SweepCollector sc(f, nullptr, nullptr);
  // Both sphere casts use this one shape, so the radius has to be set before each sweep.
  impl_->query_sphere.setUnscaledRadius(radius);
  impl_->bullet->world.convexSweepTest(&impl_->query_sphere,
                                       btTransform(btQuaternion::getIdentity(), to_bt(origin)),
                                       btTransform(btQuaternion::getIdentity(), to_bt(to)), sc);
  if (!sc.found) return false;
  // The distance is how far the ball's centre travelled, while the point is where it touched the
  // surface.
  hit = to_hit(sc.best, max_distance);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::sphere_cast_all(Vec3 origin, float radius, Vec3 direction,
                                                      float max_distance, LayerMask layers,
                                                      QueryTriggers triggers) {
  max_distance = std::min(max_distance, kMaxQueryDistance);
  if (!usable_direction(direction, max_distance) || !(radius > 0.0f)) return {};
  sync(true);
  const Vec3 to = origin + glm::normalize(direction) * max_distance;
  const Filter f = filter(layers, triggers, queries_hit_triggers);
  std::vector<Found> found;
  // No body is ignored, and every accepted hit along the whole sweep is collected.
  SweepCollector sc(f, &found, nullptr);
  impl_->query_sphere.setUnscaledRadius(radius);
  impl_->bullet->world.convexSweepTest(&impl_->query_sphere,
                                       btTransform(btQuaternion::getIdentity(), to_bt(origin)),
                                       btTransform(btQuaternion::getIdentity(), to_bt(to)), sc);
  return to_hits(found, max_distance);
}

// The wheels' sweep: solids only, never the wheel's own body.
bool PhysicsWorld::wheel_sweep(const btConvexShape& ball, Vec3 from, Vec3 to, const Rigidbody* own,
                               Collider*& collider, Vec3& point, Vec3& normal, float& fraction) {
  // Unlike the public casts, this one does not call sync.
  SweepCollector sc(Filter{kAllLayers, false}, nullptr, own);
  // Points back along the sweep: from (0, 1, 0) to (0, 0.5, 0) gives (0, 1, 0). The two ends must
  // differ, or there is no direction to normalize.
  const Vec3 up = glm::normalize(from - to);
  sc.facing = &up;
  impl_->bullet->world.convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), to_bt(from)),
                                       btTransform(btQuaternion::getIdentity(), to_bt(to)), sc);
  // On a miss the output arguments keep their old values.
  if (!sc.found) return false;
  collider = sc.best.collider;
  point = sc.best.point;
  normal = sc.best.normal;
  // A share of the way from `from` to `to`, not metres.
  fraction = sc.best.fraction;
  return true;
}

}  // namespace engine
