// The same ride at different frame rates ends in the same place: the physics runs in fixed
// steps, and the frame work (lean, wheelie, the upright hold) must not steer it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/register.h"
#include "engine/ui/ui_system.h"
#include "game/language/register.h"
#include "game/riding/bike_animation.h"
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
    engine::register_engine_components();  // what the bike is made of
    game::register_language_components();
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

// A wall met at a speed of about 88 throws the rider at any frame rate, though a frame of
// 1/10 s carries the bike three times the probe's reach.
TEST_F(FrameRate, WallThrowsTheRiderAtTenToAHundredAndFortyFourFramesASecond) {
  for (float fps : {10.0f, 30.0f, 60.0f, 144.0f}) {
    engine::RuntimeOptions o = base_options();
    o.frame_dt = 1.0f / fps;
    start(o);
    engine::register_engine_components();  // what the bike is made of
    game::register_language_components();
    game::register_riding_components();
    runtime->system<engine::ui::UiSystem>().set_headless_screen_size(1280, 720);
    make_ground();
    game::BikeControl* bike = spawn_bike();
    engine::GameObject* wall = engine::GameObject::create("Wall");
    wall->transform().set_position({0.0f, 1.5f, 120.0f});
    wall->add_component<engine::BoxCollider>()->set_size({20.0f, 3.0f, 1.0f});
    const auto frames = [&](float s) { return int(std::lround(s * fps)); };
    step(frames(0.5f));
    hold_throttle(1.0f);
    float top_speed = 0.0f;
    for (int i = 0; i < frames(12.0f) && !bike->crash; ++i) {
      step();
      top_speed = std::max(top_speed, bike->speed);
    }
    EXPECT_TRUE(bike->crash) << fps << " fps";
    EXPECT_GT(top_speed, 80.0f) << fps << " fps";
    release_all();
    step(frames(5.5f));
    auto* rider = bike->game_object().get_component_in_children<game::BikeAnimation>();
    EXPECT_FALSE(bike->crash) << fps << " fps";
    EXPECT_EQ(rider->player->transform().parent(), bike->bikeSetting.MainBody.get()) << fps;
  }
}

}  // namespace
}  // namespace riding_test
