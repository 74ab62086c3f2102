#pragma once
// A collider made of triangles, in the object's frame (scaled with it).
//
// A convex mesh collider uses the hull of its vertices and may move with a
// body. A non-convex one is exact but only for scenery: under a Rigidbody it is
// used as its hull (with a warning), as a moving triangle soup has no inside.
#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider final : public Collider {
 public:
  bool convex() const { return convex_; }
  void set_convex(bool convex) { edit(convex_, convex); }

  const std::vector<Vec3>& vertices() const { return vertices_; }        // m
  const std::vector<uint32_t>& triangles() const { return triangles_; }  // 3 indices each
  // Replaces the mesh; it is rebuilt at the next physics step.
  void set_mesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles);

  template <class F>
  void fields(F& f) {
    collider_fields(f);
    f("convex", convex_);
    f("vertices", vertices_);
    f("triangles", triangles_);
  }

 private:
  void describe(physics_detail::ShapeDesc& desc, Vec3 scale) const override;
  bool describes_as(const physics_detail::ShapeDesc& built, Vec3 scale) const override;

  bool convex_ = false;
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> triangles_;
  uint64_t version_ = 0;
};

}  // namespace engine
