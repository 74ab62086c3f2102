#pragma once
// The base of every collider. A collider belongs to the nearest Rigidbody on
// its object or above it and moves with that body; with none above it is
// static scenery (it may still be moved by code: it is then put where its
// transform says at the next physics step).
//
// Its settings may be changed at any time: the world rebuilds what they change at
// the next step. They change only through their setters, which count every
// change, so the step can pass over standing scenery without reading each
// collider while no setter has been called. Enabling and disabling work at run
// time; a collider that is disabled or destroyed ends its contacts with exit events.
#include <cstdint>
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
  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool trigger) { edit(is_trigger_, trigger); }
  // m, offset of the shape in the object's frame (scaled with it).
  Vec3 center() const { return center_; }
  void set_center(Vec3 center) { edit(center_, center); }
  // Coulomb coefficient; a contact uses the mean of its two sides.
  float friction() const { return friction_; }
  void set_friction(float friction) { edit(friction_, friction); }
  // Restitution 0 … 1; a contact uses the mean of its two sides.
  float bounciness() const { return bounciness_; }
  void set_bounciness(float bounciness) { edit(bounciness_, bounciness); }

  // The body this collider moves with as of the last physics step, null when static.
  Rigidbody* attached_rigidbody() const;

  // Changes made through the setters of every collider so far.
  static uint64_t edit_count() { return edits_; }

 protected:
  Collider();
  template <class F>
  void collider_fields(F& f) {
    f("is_trigger", is_trigger_);
    f("center", center_);
    f("friction", friction_);
    f("bounciness", bounciness_);
  }
  // Every setter of a collider's settings writes through here.
  template <class T>
  void edit(T& field, const T& value) {
    field = value;
    ++edits_;
  }
  void on_enable() override;
  void on_disable() override;

  bool is_trigger_ = false;
  Vec3 center_{0.0f};
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  static inline uint64_t edits_ = 0;  // see edit_count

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
