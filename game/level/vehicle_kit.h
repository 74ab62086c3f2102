#pragma once
// The two settings of a vehicle that the level's control-mode and camera switches change. On
// the phone they belong to a car-controller kit (steering by tilting the phone, an on-screen
// steering wheel, a set of camera placements); the bikes here steer with keys, stick and the
// on-screen buttons, so these hold the choice and nothing in the ride reads it yet.
#include "engine/core/behaviour.h"

namespace game {

class VehicleSteering : public engine::Behaviour {
 public:
  bool steer_by_tilt = false;   // steer by tilting the device
  bool steering_wheel = false;  // steer with an on-screen wheel
  template <class F>
  void fields(F& f) {
    f("steer_by_tilt", steer_by_tilt);
    f("steering_wheel", steering_wheel);
  }
};

class VehicleCameraConfig : public engine::Behaviour {
 public:
  int camera = 0;        // the placement in use
  int camera_count = 1;  // how many placements the vehicle offers
  void next_camera() { camera = camera_count > 0 ? (camera + 1) % camera_count : 0; }
  template <class F>
  void fields(F& f) {
    f("camera", camera);
    f("camera_count", camera_count);
  }
};

}  // namespace game
