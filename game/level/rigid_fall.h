#pragma once
// A falling platform. It hangs where the scene put it (gravity off, every axis frozen, as the
// scene sets its body up) until the bike touches it; then it drops under gravity and stays
// down until reset_transform puts it back at its resting place. Every physics step in which
// another body touches it is logged as "coll".
#include "engine/core/behaviour.h"

namespace engine {
class Rigidbody;
struct Collision;
}  // namespace engine

namespace game {

class rigid_fall : public engine::Behaviour {
 public:
  // The resting position relative to the parent (m), where reset_transform puts it back.
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  template <class F>
  void fields(F& f) {
    f("x", x);
    f("y", y);
    f("z", z);
  }

  // Drops the platform: gravity on, every freeze off.
  void fall_obj();
  // Freezes every position and rotation axis of the body.
  void freez_rig();
  // Back at (x, y, z) unrotated, gravity off and frozen. The freeze holds it still.
  void reset_transform();

 protected:
  void on_collision_enter(const engine::Collision& c) override { touched(c); }
  void on_collision_stay(const engine::Collision& c) override { touched(c); }
  // The bike rolls on wheel casts that touch nothing, so a platform also feels it through a
  // trigger volume over its deck (the prefab's sensor). A sensor is no contact: no "coll".
  void on_trigger_enter(engine::Collider& other) override { sensed(other); }
  void on_trigger_stay(engine::Collider& other) override { sensed(other); }

 private:
  void touched(const engine::Collision& c);
  void sensed(const engine::Collider& other);
  // The body, or null after reporting once that the object has none.
  engine::Rigidbody* body();
  bool reported_ = false;
};

}  // namespace game
