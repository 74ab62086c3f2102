#pragma once
// A runtime with every module the bike needs, the real prefabs and scenes, and the means to put a
// bike on the ground and ride it with scripted controls.
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "game/riding/bike_control.h"
#include "tests/support/runtime_fixture.h"

namespace riding_test {

class RideTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override;

  // A 400 m × 3000 m slab of ground, its top at y = 0, with this tag.
  engine::GameObject* make_ground(const std::string& tag = "street");
  // A bike from assets/prefabs/<prefab>.json standing at `position`, heading `yaw` degrees.
  game::BikeControl* spawn_bike(const std::string& prefab = "bike0",
                                engine::Vec3 position = {0.0f, 0.9f, 0.0f}, float yaw = 0.0f);
  // Loads assets/scenes/<name>.json into the active scene; fails the test on load errors.
  void load_scene(const std::string& name);

  // Keyboard axes held at a value, as a player holding the keys after their ramp.
  void hold_throttle(float value);
  void hold_steer(float value);
  void release_all();
  void ride_seconds(float seconds);

  // Roll of the body in degrees, −180 … 180 (0 upright).
  static float roll_of(const engine::Transform& t);
  static float pitch_of(const engine::Transform& t);
};

}  // namespace riding_test
