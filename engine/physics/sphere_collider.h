#pragma once
#include "engine/physics/collider.h"

namespace engine {

// A ball around `center`; the largest axis of the object's scale scales it.
class SphereCollider final : public Collider {
 public:
  // m, before the object's scale.
  float radius() const { return radius_; }
  void set_radius(float radius) { edit(radius_, radius); }

  template <class F>
  void fields(F& f) {
    collider_fields(f);
    f("radius", radius_);
  }

 private:
  float radius_ = 0.5f;

  void describe(physics_detail::ShapeDesc& desc, Vec3 scale) const override;
  bool describes_as(const physics_detail::ShapeDesc& built, Vec3 scale) const override;
};

}  // namespace engine
