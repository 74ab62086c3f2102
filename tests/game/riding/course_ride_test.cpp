// Whole rides on the test course, headless, with the keyboard axes held as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "tests/game/riding/ride_fixture.h"

namespace riding_test {
namespace {

class CourseRide : public RideTest {
 protected:
  void SetUp() override {
    RideTest::SetUp();
    load_scene("test_course");
    engine::GameObject* object = engine::GameObject::find_with_tag("Player");
    ASSERT_NE(object, nullptr);
    bike = object->get_component<game::BikeControl>();
    ASSERT_NE(bike, nullptr);
    ride_seconds(0.5f);  // settle on the springs
  }
  // Moves the bike to a lane start, at rest.
  void place(engine::Vec3 position, float yaw = 0.0f) {
    bike->myRigidbody->set_velocity(engine::Vec3{0.0f});
    bike->myRigidbody->set_angular_velocity(engine::Vec3{0.0f});
    bike->transform().set_position_and_rotation(position, engine::euler(0.0f, yaw, 0.0f));
    ride_seconds(0.5f);
  }
  bool airborne() const {
    return !bike->wheels[0].collider->is_grounded() && !bike->wheels[1].collider->is_grounded();
  }
  engine::Transform& body() const { return bike->transform(); }

  game::BikeControl* bike = nullptr;
};

TEST_F(CourseRide, FullThrottleOnTheStraightShiftsUpInOrderAndStaysUpright) {
  hold_throttle(1.0f);
  std::vector<int> gears{bike->currentGear};
  float worst_roll = 0.0f, worst_pitch = 0.0f;
  for (int frame = 0; frame < 600; ++frame) {
    step();
    if (bike->currentGear != gears.back()) gears.push_back(bike->currentGear);
    worst_roll = std::max(worst_roll, std::fabs(roll_of(body())));
    worst_pitch = std::max(worst_pitch, std::fabs(pitch_of(body())));
  }
  // From rest in reverse: first, then one gear at a time, never back down.
  ASSERT_GE(gears.size(), 5u);
  for (size_t i = 0; i < gears.size(); ++i) EXPECT_EQ(gears[i], int(i)) << "gear change " << i;
  EXPECT_GT(bike->speed, 100.0f);
  EXPECT_LT(bike->speed, bike->bikeSetting.LimitForwardSpeed);
  EXPECT_LT(worst_roll, 1.0f);
  EXPECT_LT(worst_pitch, 10.0f);
  EXPECT_NEAR(body().position().x, 0.0f, 0.5f);  // straight along the road
}

TEST_F(CourseRide, BrakingFromSpeedStopsTheBikeWithoutReversing) {
  hold_throttle(1.0f);
  ride_seconds(6.0f);
  const float from = bike->speed;
  ASSERT_GT(from, 80.0f);
  hold_throttle(-1.0f);
  int frames = 0;
  while (bike->speed > 0.5f && frames < 600) {
    step();
    ++frames;
  }
  const float stop_z = body().position().z;
  EXPECT_LT(frames, 360) << "from a speed of " << from;  // well under 6 s
  EXPECT_TRUE(bike->Backward);                           // at rest: the latch is set
  release_all();
  ride_seconds(1.0f);
  EXPECT_LT(bike->speed, 1.0f);
  EXPECT_NEAR(body().position().z, stop_z, 0.5f);
}

// On the starter bike and on the strongest one, whose wheelie control must not spoil a take-off.
class LargeRampJump : public CourseRide, public testing::WithParamInterface<const char*> {};

TEST_P(LargeRampJump, LandsUprightAndRidesOn) {
  if (std::string(GetParam()) != "bike0") {
    bike->game_object().set_active(false);
    bike = spawn_bike(GetParam());
    ASSERT_NE(bike, nullptr);
    ride_seconds(0.5f);
  }
  place({56.0f, 0.9f, 210.0f});
  hold_throttle(1.0f);
  float peak = 0.0f, takeoff_z = 0.0f, landing_z = 0.0f;
  int air_frames = 0;
  bool flew = false, landed = false;
  for (int frame = 0; frame < 1200 && !landed; ++frame) {
    step();
    if (airborne()) {
      if (!flew) takeoff_z = body().position().z;
      flew = true;
      ++air_frames;
      peak = std::max(peak, body().position().y);
    } else if (flew && air_frames > 20) {
      landed = true;
      landing_z = body().position().z;
    }
  }
  ASSERT_TRUE(landed);
  EXPECT_GT(takeoff_z, 290.0f);  // off the large kicker
  EXPECT_GT(peak, 3.5f);         // above the kicker's lip
  EXPECT_GT(landing_z - takeoff_z, 10.0f);
  ride_seconds(2.0f);
  EXPECT_LT(std::fabs(roll_of(body())), 1.0f);
  EXPECT_LT(std::fabs(pitch_of(body())), 10.0f);
  EXPECT_GT(bike->speed, 40.0f);
  EXPECT_TRUE(bike->grounded);
}

INSTANTIATE_TEST_SUITE_P(StarterAndStrongest, LargeRampJump, testing::Values("bike0", "bike9"));

TEST_F(CourseRide, BumpyStretchShakesTheBikeButKeepsItOnItsWheels) {
  place({28.0f, 0.9f, 0.0f});
  hold_throttle(0.6f);
  float worst_roll = 0.0f, lowest = 10.0f;
  while (body().position().z < 120.0f && bike->speed < 200.0f) {
    step();
    worst_roll = std::max(worst_roll, std::fabs(roll_of(body())));
    lowest = std::min(lowest, body().position().y);
  }
  EXPECT_GT(body().position().z, 120.0f);  // through all twenty ridges
  EXPECT_LT(worst_roll, 1.0f);
  EXPECT_GT(lowest, 0.5f);  // never on its belly
  EXPECT_NEAR(body().position().x, 28.0f, 1.0f);
  EXPECT_TRUE(bike->grounded);
}

TEST_F(CourseRide, SteadyTurnHoldsItsLine) {
  place({-45.0f, 0.9f, 40.0f});  // the dirt pad
  hold_throttle(0.3f);
  ride_seconds(2.0f);
  hold_steer(0.6f);
  ride_seconds(3.0f);
  // Over the next 6 s the bike keeps one circle: every sample lies on the circle through the
  // first, middle and last ones, and it stays upright.
  std::vector<engine::Vec2> path;
  for (int i = 0; i < 13; ++i) {
    ride_seconds(0.5f);
    path.push_back({body().position().x, body().position().z});
    EXPECT_LT(std::fabs(roll_of(body())), 1.0f);
  }
  const engine::Vec2 a = path.front(), b = path[path.size() / 2], c = path.back();
  const float d = 2.0f * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  ASSERT_GT(std::fabs(d), 1e-3f) << "the path is straight";
  const auto sq = [](engine::Vec2 p) { return p.x * p.x + p.y * p.y; };
  const engine::Vec2 centre{(sq(a) * (b.y - c.y) + sq(b) * (c.y - a.y) + sq(c) * (a.y - b.y)) / d,
                            (sq(a) * (c.x - b.x) + sq(b) * (a.x - c.x) + sq(c) * (b.x - a.x)) / d};
  const float radius = glm::length(a - centre);
  EXPECT_GT(radius, 3.0f);
  EXPECT_LT(radius, 120.0f);  // grip-limited at this speed, but a real turn
  for (const engine::Vec2& p : path)
    EXPECT_NEAR(glm::length(p - centre), radius, 0.05f * radius) << "at " << p.x << ", " << p.y;
  EXPECT_GT(bike->speed, 20.0f);
}

// The garage's rating bars promise more speed, torque and brakes from bike 0 to bike 9: the
// tunings must keep that promise on the road.
TEST_F(RideTest, GarageBikesRankByTheirRatings) {
  float last_speed = 0.0f, last_stop = 1e9f;
  for (const char* prefab : {"bike0", "bike4", "bike9"}) {
    SetUp();  // a fresh runtime per bike
    make_ground();
    game::BikeControl* b = spawn_bike(prefab);
    ASSERT_NE(b, nullptr);
    ride_seconds(0.5f);
    hold_throttle(1.0f);
    ride_seconds(8.0f);
    const float speed = b->speed;
    EXPECT_GT(speed, last_speed) << prefab;
    // Brake from a common speed of 80.
    for (int i = 0; i < 600 && b->speed > 80.0f; ++i) {
      hold_throttle(0.0f);
      step();
    }
    hold_throttle(-1.0f);
    const float from_z = b->transform().position().z;
    for (int i = 0; i < 900 && b->speed > 0.5f; ++i) step();
    const float stop = b->transform().position().z - from_z;
    EXPECT_LT(stop, last_stop) << prefab;
    last_speed = speed;
    last_stop = stop;
    release_all();
  }
}

// Full throttle from a standstill, at once on a fresh bike (whose rear tyre starts with many times
// its grip), lifts the strong bikes' front wheels; the wheelie control eases the drive as the nose
// rises, so that no garage bike goes over backwards and every one of them gets away.
TEST_F(RideTest, EveryGarageBikeLaunchesFlatOutWithoutGoingOverBackwards) {
  for (int i = 0; i < 10; ++i) {
    const std::string prefab = "bike" + std::to_string(i);
    SCOPED_TRACE(prefab);
    SetUp();  // a fresh runtime per bike
    make_ground();
    game::BikeControl* b = spawn_bike(prefab);
    ASSERT_NE(b, nullptr);
    hold_throttle(1.0f);
    float nose_up = 0.0f;
    bool flipped = false;
    for (int frame = 0; frame < 360; ++frame) {
      step();
      nose_up = std::max(nose_up, -pitch_of(b->transform()));
      flipped = flipped || b->transform().up().y < 0.5f;
    }
    EXPECT_LT(nose_up, 30.0f);
    EXPECT_FALSE(flipped);
    EXPECT_FALSE(b->crash);
    EXPECT_GT(b->speed, 60.0f);
    release_all();
  }
}

}  // namespace
}  // namespace riding_test
