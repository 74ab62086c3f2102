#pragma once
// What a collider asks the world to build: its kind, its dimensions with the
// object's scale applied, and for meshes the data and its version. The world
// keeps the description a shape was built from and rebuilds when it changes, so
// a collider's settings can be changed at any time.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine::physics_detail {

enum class ShapeKind { none, box, sphere, capsule, convex_mesh, triangle_mesh };

struct ShapeDesc {
  ShapeKind kind = ShapeKind::none;
  Vec3 half_extents{0.0f};  // m, box
  float radius = 0.0f;      // m, sphere and capsule
  float height = 0.0f;      // m, capsule: end to end, caps included
  int axis = 1;             // capsule: 0 x, 1 y, 2 z
  Vec3 scale{1.0f};         // meshes: applied to the vertices
  const std::vector<Vec3>* vertices = nullptr;
  const std::vector<uint32_t>* triangles = nullptr;
  uint64_t mesh_version = 0;

  bool operator==(const ShapeDesc& o) const {
    return kind == o.kind && half_extents == o.half_extents && radius == o.radius &&
           height == o.height && axis == o.axis && scale == o.scale && vertices == o.vertices &&
           triangles == o.triangles && mesh_version == o.mesh_version;
  }
};

}  // namespace engine::physics_detail
