#pragma once
#include "engine/physics/collider.h"

namespace engine {

// A box around `center`, axis-aligned with the object.
class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};  // m, full edge lengths before the object's scale

  template <class F>
  void fields(F& f) {
    collider_fields(f);
    f("size", size);
  }

 private:
  void describe(physics_detail::ShapeDesc& desc, Vec3 scale) const override;
  bool describes_as(const physics_detail::ShapeDesc& built, Vec3 scale) const override;
};

}  // namespace engine
