#pragma once
#include "engine/physics/collider.h"

namespace engine {

// A box around `center`, axis-aligned with the object.
class BoxCollider final : public Collider {
 public:
  // m, full edge lengths before the object's scale.
  Vec3 size() const { return size_; }
  void set_size(Vec3 size) { edit(size_, size); }

  template <class F>
  void fields(F& f) {
    collider_fields(f);
    f("size", size_);
  }

 private:
  Vec3 size_{1.0f};

  void describe(physics_detail::ShapeDesc& desc, Vec3 scale) const override;
  bool describes_as(const physics_detail::ShapeDesc& built, Vec3 scale) const override;
};

}  // namespace engine
