#pragma once
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"

namespace engine {

enum class CapsuleDirection { x_axis = 0, y_axis = 1, z_axis = 2 };

// A cylinder with half-ball ends along one of the object's axes.
class CapsuleCollider final : public Collider {
 public:
  // m, before scale (by the larger of the two other axes).
  float radius() const { return radius_; }
  void set_radius(float radius) { edit(radius_, radius); }
  // m, end to end with the caps, before scale along the axis.
  float height() const { return height_; }
  void set_height(float height) { edit(height_, height); }
  CapsuleDirection direction() const { return direction_; }
  void set_direction(CapsuleDirection direction) { edit(direction_, direction); }

  template <class F>
  void fields(F& f) {
    collider_fields(f);
    f("radius", radius_);
    f("height", height_);
    f("direction", direction_);
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::y_axis;

  void describe(physics_detail::ShapeDesc& desc, Vec3 scale) const override;
  bool describes_as(const physics_detail::ShapeDesc& built, Vec3 scale) const override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CapsuleDirection, {engine::CapsuleDirection::x_axis, "x_axis"},
                  {engine::CapsuleDirection::y_axis, "y_axis"},
                  {engine::CapsuleDirection::z_axis, "z_axis"});
