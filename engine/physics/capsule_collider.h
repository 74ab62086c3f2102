#pragma once
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"

namespace engine {

enum class CapsuleDirection { x_axis = 0, y_axis = 1, z_axis = 2 };

// A cylinder with half-ball ends along one of the object's axes.
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;  // m, before scale (by the larger of the two other axes)
  float height = 2.0f;  // m, end to end with the caps, before scale along the axis
  CapsuleDirection direction = CapsuleDirection::y_axis;

  template <class F>
  void fields(F& f) {
    collider_fields(f);
    f("radius", radius);
    f("height", height);
    f("direction", direction);
  }

 private:
  void describe(physics_detail::ShapeDesc& desc, Vec3 scale) const override;
  bool describes_as(const physics_detail::ShapeDesc& built, Vec3 scale) const override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CapsuleDirection, {engine::CapsuleDirection::x_axis, "x_axis"},
                  {engine::CapsuleDirection::y_axis, "y_axis"},
                  {engine::CapsuleDirection::z_axis, "z_axis"});
