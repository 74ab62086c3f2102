/*
 * Turns collider settings into Bullet shapes in two stages. describe() reduces a collider and its
 * object's scale to a plain ShapeDesc, and describes_as() tests whether an earlier desc still
 * holds, so an unchanged collider can be recognised without building anything. build_shape() then
 * makes the Bullet shape from a desc and stores it in the collider's ColliderState, with the
 * volume and per-kilogram inertia that go with it. That state is created at the first enable and
 * outlives later disables. The accessors of Collision and RaycastHit at the end find the object
 * behind a contact or hit.
 */
#include <algorithm>
#include <cmath>

#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

using namespace physics_detail;

namespace {
float max3(Vec3 v) { return std::max({v.x, v.y, v.z}); }
// Collision margins (m): Bullet's default for boxes (inside them), and the
// rounding of hulls.
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;
}  // namespace

// ---------------------------------------------------------------- Collider

Collider::Collider() = default;
Collider::~Collider() = default;

// There is no state before the first enable, so a collider that was never enabled reports null,
// just as static scenery does.
Rigidbody* Collider::attached_rigidbody() const { return state_ ? state_->body : nullptr; }

void Collider::on_enable() {
  // A collider that is enabled again keeps its earlier state, including what was built and which
  // warnings were given.
  if (!state_) state_ = std::make_unique<ColliderState>();
  PhysicsWorld::get().add_collider(*this);
}

void Collider::on_disable() {
  if (!state_) return;
  // At shutdown the runtime or the world may be gone before the collider is. Looking both up
  // without creating them lets a late disable pass quietly.
  if (Runtime* r = Runtime::current_or_null())
    if (PhysicsWorld* w = r->find_system<PhysicsWorld>()) w->remove_collider(*this);
}

// The general answer for any kind: describe again from scratch and compare. A kind that overrides
// this must be kept in step with its own describe(), or a changed setting goes unnoticed or a
// standing shape looks changed.
bool Collider::describes_as(const ShapeDesc& built, Vec3 scale) const {
  ShapeDesc desc;
  describe(desc, scale);
  return desc == built;
}

// Each kind's describes_as() works out the fields its describe() fills in, in the same way, and
// compares them as ShapeDesc does; the other fields of `built` hold their defaults.
void BoxCollider::describe(ShapeDesc& desc, Vec3 scale) const {
  // Bullet takes half edge lengths, so size (2, 1, 1) at scale (1, 3, 1) gives (1, 1.5, 0.5). A
  // negative size counts by its absolute value.
  desc.kind = ShapeKind::box;
  desc.half_extents = 0.5f * glm::abs(size_) * scale;
}
bool BoxCollider::describes_as(const ShapeDesc& built, Vec3 scale) const {
  return built.kind == ShapeKind::box && built.half_extents == 0.5f * glm::abs(size_) * scale;
}

void SphereCollider::describe(ShapeDesc& desc, Vec3 scale) const {
  desc.kind = ShapeKind::sphere;
  // A ball cannot be stretched, so the largest scale component sets the radius: 0.5 at scale (1,
  // 3, 2) gives 1.5.
  desc.radius = std::fabs(radius_) * max3(scale);
}
bool SphereCollider::describes_as(const ShapeDesc& built, Vec3 scale) const {
  return built.kind == ShapeKind::sphere && built.radius == std::fabs(radius_) * max3(scale);
}

void CapsuleCollider::describe(ShapeDesc& desc, Vec3 scale) const {
  // The direction also indexes the scale vector below, so a value outside the enum is clamped to a
  // real axis first.
  const int axis = std::clamp(int(direction_), 0, 2);
  desc.kind = ShapeKind::capsule;
  desc.axis = axis;
  // Adding 1 and 2 modulo 3 picks the two axes across the capsule. For the y axis (1) these are z
  // and x: with scale (2, 3, 4), radius 0.5 and height 2, across is 4, the radius 2 and the height
  // 6.
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  desc.radius = std::fabs(radius_) * across;
  desc.height = std::fabs(height_) * scale[axis];
}
bool CapsuleCollider::describes_as(const ShapeDesc& built, Vec3 scale) const {
  const int axis = std::clamp(int(direction_), 0, 2);
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  return built.kind == ShapeKind::capsule && built.axis == axis &&
         built.radius == std::fabs(radius_) * across &&
         built.height == std::fabs(height_) * scale[axis];
}

void MeshCollider::describe(ShapeDesc& desc, Vec3 scale) const {
  desc.kind = convex_ ? ShapeKind::convex_mesh : ShapeKind::triangle_mesh;
  desc.scale = scale;
  // The desc points at the collider's own vectors and copies nothing, so their addresses stay the
  // same when the contents change. The version beside them is what tells one mesh from the next.
  desc.vertices = &vertices_;
  desc.triangles = &triangles_;
  desc.mesh_version = version_;
}
bool MeshCollider::describes_as(const ShapeDesc& built, Vec3 scale) const {
  return built.kind == (convex_ ? ShapeKind::convex_mesh : ShapeKind::triangle_mesh) &&
         built.scale == scale && built.vertices == &vertices_ && built.triangles == &triangles_ &&
         built.mesh_version == version_;
}

void MeshCollider::set_mesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ++version_;
  // The mesh is replaced without going through edit(), so the change is counted here by hand.
  // Without it a step that relies on edit_count() could pass over the new mesh.
  ++edits_;
}

void WheelCollider::describe(ShapeDesc& desc, Vec3) const {
  desc.kind = ShapeKind::sphere;  // the ball its suspension sweeps
  desc.radius = std::max(radius, 0.001f);
}

// ---------------------------------------------------------------- shapes

void PhysicsWorld::build_shape(Collider& c, const ShapeDesc& desc) {
  ColliderState& s = *c.state_;
  // The desc is stored before any early return, so a mesh that fails below is remembered as tried.
  s.built = desc;
  // The shape goes before the mesh interface because a triangle mesh shape keeps a plain pointer
  // to it.
  s.shape.reset();
  s.mesh_interface.reset();
  s.volume = 0.0f;
  s.unit_inertia = Vec3{0.0f};
  // Reported once: `built` keeps the desc, so the same data is not tried again.
  auto fail = [&](const std::string& why) {
    log::error("Collider on '" + c.game_object().path() + "': " + why);
  };
  // A trigger pushes nothing, so a concave trigger on a body may keep its triangles; only solid
  // colliders on a body are turned into hulls.
  const bool on_body = s.body && !c.is_trigger();

  switch (desc.kind) {
    case ShapeKind::none: return;
    case ShapeKind::box: {
      // A zero edge would give a degenerate shape, so each half extent is at least 0.1 mm. The
      // volume and inertia use the same raised values.
      const Vec3 h = glm::max(desc.half_extents, Vec3{1e-4f});
      auto box = std::make_unique<btBoxShape>(to_bt(h));
      // The margin lies inside a box; keep it well inside thin ones.
      box->setMargin(std::min(kBoxMargin, 0.2f * std::min({h.x, h.y, h.z})));
      s.shape = std::move(box);
      s.volume = 8.0f * h.x * h.y * h.z;
      // Inertia for a mass of 1 kg, to be multiplied by the real mass. A unit cube has h = 0.5 on
      // each axis, giving (0.25 + 0.25) / 3 = 0.167 about each.
      s.unit_inertia =
          Vec3{h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y} / 3.0f;
      return;
    }
    case ShapeKind::sphere: {
      const float r = std::max(desc.radius, 1e-4f);
      s.shape = std::make_unique<btSphereShape>(r);
      s.volume = 4.0f / 3.0f * kPi * r * r * r;
      // A solid ball has inertia 2/5 · r² per kilogram about any axis through its centre.
      s.unit_inertia = Vec3{0.4f * r * r};
      return;
    }
    case ShapeKind::capsule: {
      const float r = std::max(desc.radius, 1e-4f);
      // Bullet wants the length between the cap centres, while height runs end to end. Radius 0.5
      // and height 2 leave 1; a height below twice the radius leaves 0, which is a ball.
      const float cylinder = std::max(0.0f, desc.height - 2.0f * r);
      if (desc.axis == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (desc.axis == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      else
        s.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      s.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
      btVector3 inertia;
      // Asking for the inertia of mass 1 gives the per-kilogram value directly.
      s.shape->calculateLocalInertia(1.0f, inertia);
      s.unit_inertia = to_vec(inertia);
      return;
    }
    case ShapeKind::convex_mesh:
    case ShapeKind::triangle_mesh: break;
  }

  const std::vector<Vec3>& vertices = *desc.vertices;
  const std::vector<uint32_t>& triangles = *desc.triangles;
  if (vertices.empty()) return fail("the mesh has no vertices");
  Vec3 lo{1e30f}, hi{-1e30f};
  for (Vec3 v : vertices) {
    lo = glm::min(lo, v * desc.scale);
    hi = glm::max(hi, v * desc.scale);
  }
  // A flat mesh has no extent along one axis; the floor keeps its volume and inertia above zero.
  const Vec3 half = glm::max(0.5f * (hi - lo), Vec3{1e-4f});
  s.volume =
      8.0f * half.x * half.y * half.z;  // the hull's bounding box: close enough for a mass split
  s.unit_inertia = Vec3{half.y * half.y + half.z * half.z, half.x * half.x + half.z * half.z,
                        half.x * half.x + half.y * half.y} /
                   3.0f;

  const bool concave = desc.kind == ShapeKind::triangle_mesh;
  // The flag lives in the collider's state and is not cleared by a rebuild, so a body whose scale
  // keeps changing does not fill the log.
  if (concave && on_body && !s.warned_concave_on_body) {
    s.warned_concave_on_body = true;
    log::warning("MeshCollider on '" + c.game_object().path() +
                 "': a moving body needs a convex mesh; using the hull of its vertices");
  }
  if (!concave || on_body) {
    // Bullet rounds a hull by its margin outside the points; shrinking the hull
    // by the margin first keeps its surface where the mesh says.
    std::vector<float> points;
    points.reserve(vertices.size() * 3);
    for (Vec3 v : vertices)
      points.insert(points.end(), {v.x * desc.scale.x, v.y * desc.scale.y, v.z * desc.scale.z});
    // Shrinking moves the hull's faces inwards, and compute() returns how far it really went. That
    // distance becomes the margin, so the two cancel out.
    btConvexHullComputer hull_computer;
    const float shrunk =
        hull_computer.compute(points.data(), int(3 * sizeof(float)), int(vertices.size()),
                              kHullMargin, 0.25f);  // at most a quarter of the way in
    auto hull = std::make_unique<btConvexHullShape>();
    if (shrunk > 0.0f && hull_computer.vertices.size() > 0) {
      // Points are added without updating the bounds each time; recalcLocalAabb() below does it
      // once for both branches and must stay after them.
      for (int i = 0; i < hull_computer.vertices.size(); ++i)
        hull->addPoint(hull_computer.vertices[i], false);
      hull->setMargin(shrunk);
    } else {
      for (Vec3 v : vertices) hull->addPoint(to_bt(v * desc.scale), false);
      hull->setMargin(0.0f);  // too thin to shrink: a sharp hull
    }
    hull->recalcLocalAabb();
    s.shape = std::move(hull);
    return;
  }

  if (triangles.empty() || triangles.size() % 3 != 0)
    return fail("a triangle mesh needs a list of triangles, three vertex indices each (has " +
                std::to_string(triangles.size()) + ")");
  // Bullet does not check indices itself, so one past the end would read outside the vertex array.
  for (uint32_t i : triangles)
    if (i >= vertices.size())
      return fail("triangle index " + std::to_string(i) + " is past the " +
                  std::to_string(vertices.size()) + " vertices");
  // Bullet's index array refers to these buffers without copying them. They must stay in the
  // state, unresized, for as long as the shape lives, and are filled completely before their
  // addresses are taken.
  s.mesh_vertices.clear();
  for (Vec3 v : vertices) {
    const Vec3 p = v * desc.scale;
    s.mesh_vertices.insert(s.mesh_vertices.end(), {p.x, p.y, p.z});
  }
  s.mesh_indices.assign(triangles.begin(), triangles.end());
  s.mesh_interface = std::make_unique<btTriangleIndexVertexArray>(
      int(s.mesh_indices.size() / 3), s.mesh_indices.data(), int(3 * sizeof(int)),
      int(vertices.size()), s.mesh_vertices.data(), int(3 * sizeof(btScalar)));
  s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh_interface.get(), true);
  s.volume = 0.0f;  // scenery only: no mass
}

// ---------------------------------------------------------------- results

GameObject& Collision::game_object() const {
  // A compound body is met as one object: touching a collider on a child reports the object that
  // carries the Rigidbody.
  if (rigidbody) return rigidbody->game_object();
  return collider->game_object();
}

Transform& Collision::transform() const { return game_object().transform(); }

GameObject* RaycastHit::game_object() const {
  // A hit may be kept for later, so the collider is looked up through its handle and can be gone.
  // Unlike a Collision, this gives the collider's own object even when it has a body.
  Collider* c = collider.get();
  return c ? &c->game_object() : nullptr;
}

Transform* RaycastHit::transform() const {
  // The body's transform comes first, so for a collider on a child object this is not the
  // transform of game_object().
  if (Rigidbody* rb = rigidbody.get()) return &rb->transform();
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

}  // namespace engine
