#pragma once
// The base of every collider. A collider belongs to the nearest Rigidbody on
// its object or above it and moves with that body; with none above it is
// static scenery (it may still be moved by code: it is then put where its
// transform says at the next physics step).
//
// Its fields may be written at any time: the world compares them with what it
// built and rebuilds at the next step. Enabling and disabling work at run time;
// a collider that is disabled or destroyed ends its contacts with exit events.
#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderState;
struct ShapeDesc;
}  // namespace physics_detail

class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger volume reports what enters, stays and leaves, and pushes nothing.
  bool is_trigger = false;
  Vec3 center{0.0f};        // m, offset of the shape in the object's frame (scaled with it)
  float friction = 0.6f;    // Coulomb coefficient; a contact uses the mean of its two sides
  float bounciness = 0.0f;  // restitution 0 … 1; a contact uses the mean of its two sides

  // The body this collider moves with as of the last physics step, null when static.
  Rigidbody* attached_rigidbody() const;

 protected:
  Collider();
  template <class F>
  void collider_fields(F& f) {
    f("is_trigger", is_trigger);
    f("center", center);
    f("friction", friction);
    f("bounciness", bounciness);
  }
  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsAccess;
  // The shape to build for an object of this lossy scale.
  virtual void describe(physics_detail::ShapeDesc& desc, Vec3 scale) const = 0;
  // Whether describe() would give `built` (made by this collider's describe()) again. The sync
  // asks it of every collider in every sync, so the common kinds answer from their own fields.
  virtual bool describes_as(const physics_detail::ShapeDesc& built, Vec3 scale) const;
  // Wheel colliders add no shape: they query the world instead.
  virtual bool is_wheel() const { return false; }

  std::unique_ptr<physics_detail::ColliderState> state_;
};

}  // namespace engine
