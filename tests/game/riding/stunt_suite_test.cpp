// The test course's stunts ridden as a player would: each kicker at a slow, a brisk and a
// boosted run-up, and the banked half circle at three speeds. Every jump must come down on both
// wheels with the rider aboard, keep its heading without steering and ride on in its lane; the
// bank must carry the bike round. (The bumps, the steady turn and the crash into a wall have
// their own rides in course_ride_test.cpp and bike_animation_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/wheel_collider.h"
#include "tests/game/riding/ride_fixture.h"

namespace riding_test {
namespace {

struct Stunt {
  const char* ramp;
  float lip_z;   // m: where the kicker's lip lies along the ramp lane
  float run_up;  // m from the start to the lip
  bool boost;    // boost held up to the lip
  float min_lip_speed;
};

class StuntSuite : public RideTest, public testing::WithParamInterface<Stunt> {};

TEST_P(StuntSuite, KickerJumpLandsOnBothWheelsAndRidesOn) {
  const Stunt s = GetParam();
  constexpr float kLaneX = 56.0f;
  load_scene("test_course");
  auto* bike = engine::GameObject::find_with_tag("Player")->get_component<game::BikeControl>();
  ride_seconds(0.5f);
  bike->transform().set_position_and_rotation({kLaneX, 0.9f, s.lip_z - s.run_up},
                                              engine::kIdentity);
  ride_seconds(0.5f);
  hold_throttle(1.0f);
  if (s.boost) engine::Input::press_key("left shift");

  const engine::Transform& body = bike->transform();
  float lip_speed = 0.0f, worst_pitch = 0.0f, worst_heading = 0.0f;
  bool past_lip = false, flew = false, landed = false, thrown = false;
  int frames_after_landing = 0;
  for (int frame = 0; frame < 60 * 12 && frames_after_landing < 90; ++frame) {
    step();
    const bool airborne =
        !bike->wheels[0].collider->is_grounded() && !bike->wheels[1].collider->is_grounded();
    if (!past_lip && body.position().z > s.lip_z) {
      past_lip = true;
      lip_speed = bike->speed;
      engine::Input::release_key("left shift");
    }
    flew = flew || (past_lip && airborne);
    landed = landed || (flew && !airborne);
    thrown = thrown || bike->crash;
    if (!landed) continue;
    ++frames_after_landing;
    worst_pitch = std::max(worst_pitch, std::fabs(pitch_of(body)));
    worst_heading =
        std::max(worst_heading, std::fabs(engine::delta_angle(0.0f, body.euler_angles().y)));
    if (frames_after_landing == 30) hold_throttle(0.3f);
  }
  ASSERT_TRUE(landed) << s.ramp << " from " << s.run_up << " m";
  EXPECT_GT(lip_speed, s.min_lip_speed);
  EXPECT_FALSE(thrown);
  EXPECT_LT(worst_pitch, 25.0f);   // no flip over the front or onto the back
  EXPECT_LT(worst_heading, 5.0f);  // no swing without steering
  EXPECT_NEAR(body.position().x, kLaneX, 2.5f);
  EXPECT_LT(std::fabs(roll_of(body)), 1.0f);
  EXPECT_GT(bike->speed, 40.0f);
  EXPECT_TRUE(bike->grounded);
}

// Run-ups of 20 m, 45 m and (boosted) 110 m leave each lip at about 40, 65 and 90.
INSTANTIATE_TEST_SUITE_P(TestCourse, StuntSuite,
                         testing::Values(Stunt{"small", 62.5f, 20.0f, false, 35.0f},
                                         Stunt{"small", 62.5f, 45.0f, false, 60.0f},
                                         Stunt{"small", 62.5f, 110.0f, true, 85.0f},
                                         Stunt{"medium", 173.5f, 20.0f, false, 35.0f},
                                         Stunt{"medium", 173.5f, 45.0f, false, 60.0f},
                                         Stunt{"medium", 173.5f, 110.0f, true, 85.0f},
                                         Stunt{"large", 304.5f, 20.0f, false, 35.0f},
                                         Stunt{"large", 304.5f, 45.0f, false, 60.0f},
                                         Stunt{"large", 304.5f, 110.0f, true, 85.0f}),
                         [](const testing::TestParamInfo<Stunt>& info) {
                           return std::string(info.param.ramp) + "From" +
                                  std::to_string(int(info.param.run_up)) + "m";
                         });

class BankedTurn : public RideTest, public testing::WithParamInterface<float> {};

// The bank: 25 tilted slabs round a half circle of radius 30 m about (−45, 250), 12 m wide and
// banked 18°, entered heading +z at its inner edge. The rider holds a speed and steers to keep
// 27 m from the centre, as a player following the bank would.
TEST_P(BankedTurn, CarriesTheBikeRoundTheHalfCircle) {
  const float target_speed = GetParam();
  const engine::Vec2 centre{-45.0f, 250.0f};
  load_scene("test_course");
  auto* bike = engine::GameObject::find_with_tag("Player")->get_component<game::BikeControl>();
  ride_seconds(0.5f);
  bike->transform().set_position_and_rotation({-69.5f, 0.9f, 180.0f}, engine::kIdentity);
  ride_seconds(0.5f);
  const engine::Transform& body = bike->transform();
  bool on_bank = false;
  float nearest = 1e9f, furthest = 0.0f;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    hold_throttle(bike->speed < target_speed ? 1.0f
                                             : (bike->speed > target_speed + 5.0f ? -0.5f : 0.1f));
    step();
    const engine::Vec2 p{body.position().x, body.position().z};
    const float r = glm::length(p - centre);
    if (body.position().z > 250.0f) on_bank = true;
    if (on_bank && body.position().z < 230.0f) break;  // round and back onto the pad
    if (!on_bank) continue;
    if (body.position().x > -45.0f && body.position().z < 250.0f) {
      hold_steer(0.0f);  // round: straight back down the pad
      continue;
    }
    hold_steer(engine::clamp(0.25f + 0.15f * (r - 27.0f), -1.0f, 1.0f));
    nearest = std::min(nearest, r);
    furthest = std::max(furthest, r);
    EXPECT_LT(std::fabs(roll_of(body)), 1.0f);
  }
  ASSERT_TRUE(on_bank);
  EXPECT_LT(body.position().z, 230.0f) << "did not come round";
  EXPECT_GT(nearest, 23.0f);   // never off its inner edge …
  EXPECT_LT(furthest, 34.0f);  // … nor over its outer one
  EXPECT_NEAR(engine::delta_angle(body.euler_angles().y, 180.0f), 0.0f, 25.0f);
  EXPECT_FALSE(bike->crash);
  EXPECT_GT(bike->speed, target_speed - 10.0f);
}

INSTANTIATE_TEST_SUITE_P(TestCourse, BankedTurn, testing::Values(30.0f, 40.0f, 48.0f),
                         [](const testing::TestParamInfo<float>& info) {
                           return "AtSpeed" + std::to_string(int(info.param));
                         });

}  // namespace
}  // namespace riding_test
