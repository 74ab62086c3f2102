#pragma once
#include "engine/physics/collider.h"

namespace engine {

// A ball around `center`; the largest axis of the object's scale scales it.
class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // m, before the object's scale

  template <class F>
  void fields(F& f) {
    collider_fields(f);
    f("radius", radius);
  }

 private:
  void describe(physics_detail::ShapeDesc& desc, Vec3 scale) const override;
  bool describes_as(const physics_detail::ShapeDesc& built, Vec3 scale) const override;
};

}  // namespace engine
