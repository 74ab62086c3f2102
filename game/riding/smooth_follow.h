#pragma once
// The level's chase camera. Every frame, after the bike has moved, it finds the bike by its tag,
// swings round behind it with damped yaw and height at a fixed horizontal distance and looks at
// it. It also carries the entry points that the heads-up display's pedals and buttons call to
// drive the current bike.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace game {

class SmoothFollow : public engine::Behaviour {
 public:
  engine::Handle<engine::Transform> target;  // refreshed every frame from the tag "Player"
  float distance = 10.0f;                    // horizontal distance behind the target (m)
  float height = 5.0f;           // height above the target's origin the camera seeks (m)
  float rotationDamping = 0.0f;  // yaw catch-up rate (1/s); 0 never turns
  float heightDamping = 0.0f;    // height catch-up rate (1/s); 0 never climbs

  template <class F>
  void fields(F& f) {
    f("target", target);
    f("distance", distance);
    f("height", height);
    f("rotationDamping", rotationDamping);
    f("heightDamping", heightDamping);
  }

  // Stores the transform of the active object tagged "Player"; keeps the old target and answers
  // false if there is none.
  bool find_target();

  // On-screen control entry points; each overwrites one field of BikeControl::instance and
  // does nothing while no bike is registered.
  void BikeAccelForward(float amount);
  void BikeAccelBack(float amount);
  void BikeSteer(float amount);
  void BikeHandBrake(bool HBrakeing);
  void BikeShift(bool Shifting);

  // The display's buttons call the entry points by name, with the value as text ("1", "-1",
  // "0", "true", "false").
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void late_update() override;
};

}  // namespace game
