// The same ride at different frame rates ends in the same place: the physics runs in fixed
// steps, and the frame work (lean, wheelie, the upright hold) must not steer it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/riding/register.h"
#include "tests/game/riding/ride_fixture.h"

namespace riding_test {
namespace {

class FrameRate : public RideTest {
 protected:
  struct End {
    engine::Vec3 position;
    float yaw;
  };
  // Throttle from rest, a burst of boost, a right turn held for a second, straight on, then the
  // brakes to a stop.
  End ride(float frame_dt) {
    engine::RuntimeOptions o = base_options();
    o.frame_dt = frame_dt;
    start(o);
    game::register_riding_components();
    load_scene("test_course");
    auto* bike = engine::GameObject::find_with_tag("Player")->get_component<game::BikeControl>();
    auto seconds = [&](float s) { step(int(std::lround(s / frame_dt))); };
    seconds(1.0f);
    hold_throttle(1.0f);
    seconds(2.0f);
    engine::Input::press_key("left shift");
    seconds(1.5f);
    engine::Input::release_key("left shift");
    seconds(0.5f);
    hold_steer(0.4f);
    seconds(1.0f);
    hold_steer(0.0f);
    seconds(3.0f);
    hold_throttle(-1.0f);  // and hard on the brakes to a stop
    seconds(6.0f);
    return {bike->transform().position(), bike->transform().euler_angles().y};
  }
};

TEST_F(FrameRate, SameRideEndsInTheSamePlaceAtTenToAHundredAndFortyFourFramesASecond) {
  const End reference = ride(1.0f / 60.0f);
  ASSERT_GT(reference.position.z, 150.0f);
  ASSERT_GT(reference.position.x, 20.0f);  // the turn took it well off the straight's line
  for (float fps : {10.0f, 30.0f, 144.0f}) {
    const End e = ride(1.0f / fps);
    // Within a step or two of travel at speed, and a couple of degrees of heading.
    EXPECT_LT(glm::length(e.position - reference.position), 2.5f) << fps << " fps";
    EXPECT_NEAR(engine::delta_angle(e.yaw, reference.yaw), 0.0f, 2.0f) << fps << " fps";
  }
}

}  // namespace
}  // namespace riding_test
