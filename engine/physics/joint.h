#pragma once
// A ball-and-socket joint between this object's body and `connected_body`, with a cone of
// swing about its axis and a limited twist around it: the joints of a ragdoll. The joint holds
// the two bodies together at `anchor` in the pose they have when it engages, so its limits
// count from that pose.
//
// It engages while both bodies are live and dynamic and lets go while either is kinematic,
// disabled or gone: a figure can ride as kinematic bodies and fall as a jointed ragdoll
// without anything to switch on the joints themselves.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

class btTypedConstraint;

namespace engine {

class Rigidbody;

class Joint final : public Behaviour {
 public:
  Joint();
  ~Joint() override;

  Handle<Rigidbody> connected_body;
  Vec3 anchor{0.0f};              // m, in this object's frame
  Vec3 axis{0.0f, 1.0f, 0.0f};    // the twist axis, in this object's frame
  float swing_limit = 45.0f;      // degrees the axis may swing away from its rest direction
  float twist_limit = 20.0f;      // degrees of twist either way about the axis
  bool enable_collision = false;  // whether the two joined bodies still collide

  // Whether the joint holds its bodies together in the coming physics step.
  bool engaged() const;

  template <class F>
  void fields(F& f) {
    f("connected_body", connected_body);
    f("anchor", anchor);
    f("axis", axis);
    f("swing_limit", swing_limit);
    f("twist_limit", twist_limit);
    f("enable_collision", enable_collision);
  }

 protected:
  void fixed_update() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  void engage(Rigidbody& own, Rigidbody& other);
  void release();

  std::unique_ptr<btTypedConstraint> constraint_;
};

// Keeps two bodies from colliding with each other (or lets them again): a rider and the bike
// they sit on, whose shapes overlap where the rider is thrown off.
void set_collisions_ignored(Rigidbody& a, Rigidbody& b, bool ignored);

}  // namespace engine
