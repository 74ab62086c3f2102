// The bike ridden with the player's own bindings after a relaunch, and with a gamepad.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "tests/game/riding/ride_fixture.h"

namespace riding_test {
namespace {

using engine::Input;

class ReboundControls : public RideTest {};

TEST_F(ReboundControls, ARebindingKeptAcrossARelaunchDrivesTheBike) {
  ASSERT_TRUE(Input::rebind_key("throttle", 0, "i"));
  ASSERT_TRUE(Input::rebind_key("throttle", 1, ""));
  stop();
  SetUp();  // a new runtime on the same preference folder
  make_ground();
  game::BikeControl* bike = spawn_bike();
  ride_seconds(0.5f);
  Input::press_key("up");  // the old throttle key
  ride_seconds(2.0f);
  EXPECT_LT(bike->speed, 1.0f) << "the old key no longer drives";
  Input::release_key("up");
  Input::press_key("i");
  ride_seconds(2.0f);
  EXPECT_GT(bike->speed, 10.0f);
  EXPECT_GT(bike->accel, 0.9f);
}

TEST_F(ReboundControls, TheRightTriggerIsAnAnalogueThrottle) {
  make_ground();
  game::BikeControl* bike = spawn_bike();
  ride_seconds(0.5f);
  Input::set_gamepad_axis(engine::GamepadAxis::right_trigger, 0.4f);
  ride_seconds(0.2f);
  EXPECT_FLOAT_EQ(bike->accel, 0.4f);
  Input::set_gamepad_axis(engine::GamepadAxis::right_trigger, 1.0f);
  ride_seconds(2.0f);
  EXPECT_GT(bike->speed, 10.0f);
}

}  // namespace
}  // namespace riding_test
