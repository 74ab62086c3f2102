#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/physics/detail/wheel_solver.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/wheel_friction_curve.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;
using engine::WheelCollider;
using engine::WheelHit;

TEST(WheelFrictionCurveTest, GivesTheCurveValuesForATableOfSlips) {
  engine::WheelFrictionCurve c;  // 0.4 → 1.0, 0.8 → 0.5
  c.stiffness = 2.0f;
  struct Case {
    float slip, value;
  };
  const Case cases[] = {
      {0.0f, 0.0f},
      {0.1f, 2.0f * 0.4375f},                   // t = 0.25: t (2 − t)
      {0.2f, 2.0f * 0.75f},                     // half way up
      {-0.2f, 2.0f * 0.75f},                    // the sign does not matter
      {0.4f, 2.0f * 1.0f},                      // the peak
      {0.6f, 2.0f * 0.75f},                     // half way down: smoothstep ½
      {0.5f, 2.0f * (1.0f - 0.5f * 0.15625f)},  // u = ¼: 3u² − 2u³ = 0.15625
      {0.8f, 2.0f * 0.5f},                      // the asymptote
      {3.0f, 2.0f * 0.5f},                      // flat beyond
  };
  for (const Case& k : cases) EXPECT_NEAR(c.evaluate(k.slip), k.value, 1e-5f) << "slip " << k.slip;

  // Zero slope at both ends of the falling part and at the peak.
  const float d = 1e-3f;
  EXPECT_NEAR((c.evaluate(0.4f) - c.evaluate(0.4f - d)) / d, 0.0f, 0.02f);
  EXPECT_NEAR((c.evaluate(0.8f) - c.evaluate(0.8f - d)) / d, 0.0f, 0.02f);
}

// A 100 kg mass on a spring so stiff that an explicit step would explode
// (k·dt²/m = 4): the implicit solve settles it where the spring carries the weight.
TEST(WheelSolverTest, ImplicitSpringSettlesAStiffSuspensionWithoutBlowingUp) {
  const float m = 100.0f, k = 1.0e6f, b = 2000.0f, dt = 0.02f, g = 9.81f;
  float x = 0.0f, v = 0.0f, largest = 0.0f;  // compression (m) and its rate (m/s)
  for (int i = 0; i < 200; ++i) {
    v += g * dt;
    float impulse = 0.0f;
    const float delta =
        engine::physics_detail::spring_impulse_step(impulse, x, v, k, b, 1.0f / m, dt);
    v -= delta / m;
    x += v * dt;
    largest = std::max(largest, std::fabs(x));
  }
  EXPECT_NEAR(x, m * g / k, 1e-6f);
  EXPECT_LT(largest, 3.0f * m * g / k);

  // Stretched past its rest point, a suspension lets go instead of pulling.
  float impulse = 0.0f;
  EXPECT_EQ(engine::physics_detail::spring_impulse_step(impulse, -0.05f, -1.0f, k, b, 1.0f / m, dt),
            0.0f);
}

class WheelTest : public PhysicsTest {
 protected:
  static constexpr float kMass = 150.0f, kRadius = 0.3f, kTravel = 0.2f, kSpring = 35000.0f;

  void SetUp() override {
    engine::register_physics_components();
    engine::RuntimeOptions o = base_options();
    o.assets_dir = std::string(STUNTBIKE_TEST_DATA) + "/physics/assets";
    start(o);
  }

  void load_bike() {
    engine::LoadResult result;
    bike = engine::instantiate_prefab("test_bike", nullptr, &result);
    for (const auto& e : result.errors) ADD_FAILURE() << e;
    ASSERT_NE(bike, nullptr);
    body = bike->get_component<engine::Rigidbody>();
    front = bike->transform().find("FrontWheel")->game_object().get_component<WheelCollider>();
    rear = bike->transform().find("RearWheel")->game_object().get_component<WheelCollider>();
    ASSERT_TRUE(body && front && rear);
  }
  float speed() const { return glm::length(body->velocity()); }
  static float rpm_for(float speed) { return speed / kRadius * 60.0f / (2.0f * engine::kPi); }

  engine::GameObject* bike = nullptr;
  engine::Rigidbody* body = nullptr;
  WheelCollider* front = nullptr;
  WheelCollider* rear = nullptr;
};

TEST_F(WheelTest, TestBikeSettlesWhereItsSpringsCarryItsWeight) {
  ground();
  load_bike();
  physics().debug_draw = true;
  seconds(3.0f);

  // Each spring carries half the weight (the centre of mass lies midway
  // between the wheels) beyond its rest point half way down the travel.
  const float compression = 0.5f * kTravel + 0.5f * kMass * 9.81f / kSpring;
  EXPECT_NEAR(bike->transform().position().y, kRadius + kTravel - compression, 0.002f);
  EXPECT_NEAR(signed_angle(bike->transform().euler_angles().x), 0.0f, 0.1f);
  EXPECT_LT(speed(), 0.01f);
  WheelHit f, r;
  ASSERT_TRUE(front->get_ground_hit(f));
  ASSERT_TRUE(rear->get_ground_hit(r));
  EXPECT_NEAR(f.force + r.force, kMass * 9.81f, 5.0f);
  EXPECT_EQ(f.collider->game_object().name(), "Ground");
  EXPECT_NEAR(f.point.y, 0.0f, 0.002f);
  EXPECT_GT(f.normal.y, 0.999f);
  Vec3 centre;
  engine::Quat rotation;
  front->get_world_pose(centre, rotation);
  EXPECT_NEAR(centre.y, kRadius, 0.002f);
  EXPECT_FALSE(physics().debug_lines().empty());
}

TEST_F(WheelTest, MotorTorqueAcceleratesTheBikeWithRpmCloseToSpeedOverRadius) {
  ground();
  load_bike();
  seconds(1.0f);
  // Gently, so that the tyre grips rather than spins.
  rear->motor_torque = 30.0f;
  seconds(3.0f);

  EXPECT_GT(body->velocity().z, 1.2f);
  EXPECT_LT(std::fabs(body->velocity().x), 0.05f) << "straight ahead";
  EXPECT_NEAR(rear->rpm(), rpm_for(speed()), 0.05f * rpm_for(speed()));
  EXPECT_NEAR(front->rpm(), rpm_for(speed()), 0.05f * rpm_for(speed()));
  WheelHit r;
  ASSERT_TRUE(rear->get_ground_hit(r));
  EXPECT_LT(r.forward_slip, 0.0f) << "a driven wheel slips backwards";
  EXPECT_NEAR(signed_angle(bike->transform().euler_angles().z), 0.0f, 0.01f);
}

TEST_F(WheelTest, FullBrakeLocksTheWheelsAndSlidesWithSidewaysSlipWhileTurning) {
  ground();
  load_bike();
  seconds(0.5f);
  body->set_velocity({0.0f, 0.0f, 12.0f});
  seconds(1.0f);  // the tyres spin the wheels up
  const float before = speed();
  ASSERT_GT(before, 8.0f);
  ASSERT_NEAR(rear->rpm(), rpm_for(before), 0.05f * rpm_for(before));

  front->brake_torque = rear->brake_torque = 8000.0f;
  front->steer_angle = 20.0f;
  seconds(0.5f);

  EXPECT_LT(std::fabs(front->rpm()), 1.0f);
  EXPECT_LT(std::fabs(rear->rpm()), 1.0f);
  WheelHit f, r;
  ASSERT_TRUE(front->get_ground_hit(f));
  ASSERT_TRUE(rear->get_ground_hit(r));
  EXPECT_GT(r.forward_slip, 0.9f) << "locked: the ground runs under a still tyre";
  EXPECT_GT(std::fabs(f.sideways_slip), 0.05f);
  EXPECT_LT(speed(), before - 1.0f);
  EXPECT_GT(std::fabs(signed_angle(bike->transform().euler_angles().y)), 1.0f) << "it turns";
}

// On a 10° slope, facing down it: with the brakes on the bike stands still,
// with them off it rolls away.
TEST_F(WheelTest, StandsStillOnATenDegreeSlopeWithBrakesOn) {
  const engine::Quat tilt = engine::euler(10.0f, 0.0f, 0.0f);
  engine::GameObject* slope = object("Slope", Vec3{0.0f});
  slope->transform().set_rotation(tilt);
  slope->add_component<engine::BoxCollider>()->set_size({20.0f, 1.0f, 80.0f});
  load_bike();
  const Vec3 up = tilt * Vec3{0.0f, 1.0f, 0.0f};
  bike->transform().set_rotation(tilt);
  bike->transform().set_position(up * (0.5f + 0.42f));
  front->brake_torque = rear->brake_torque = 3000.0f;

  seconds(2.0f);
  const Vec3 parked = bike->transform().position();
  seconds(5.0f);
  EXPECT_LT(glm::length(bike->transform().position() - parked), 0.001f);
  EXPECT_LT(speed(), 1e-3f);

  front->brake_torque = rear->brake_torque = 0.0f;
  seconds(2.0f);
  EXPECT_GT(glm::length(bike->transform().position() - parked), 0.3f);
}

// What a headless run with --dump reports: the bike's pose and the fields of
// its body and wheels, which show it roll away on the drive its scene gives it.
TEST_F(WheelTest, RideSceneShowsTheBikeRollingInItsDump) {
  engine::SceneManager::load_scene("bike_ride");
  runtime->world().process_destruction();
  step(300);  // 5 s of frames

  engine::GameObject* b = engine::GameObject::find("TestBike");
  ASSERT_NE(b, nullptr);
  nlohmann::json bike_dump, wheel_dump;
  engine::dump_object(*b, bike_dump);
  engine::dump_object(*engine::GameObject::find("TestBike/RearWheel"), wheel_dump);
  EXPECT_GT(bike_dump["position"][2].get<float>(), 1.0f);
  EXPECT_EQ(bike_dump["components"][0]["type"], "Rigidbody");
  EXPECT_GT(bike_dump["components"][0]["fields"]["velocity"][2].get<float>(), 0.5f);
  const nlohmann::json& wheel = wheel_dump["components"][0]["fields"];
  EXPECT_EQ(wheel["motor_torque"].get<float>(), 30.0f);
  EXPECT_GT(wheel["rpm"].get<float>(), 20.0f);
}

// Each load gets a fresh world, so riding the same scene again gives exactly
// the same ride.
TEST_F(WheelTest, ReloadingTheRideSceneRepeatsTheRideExactly) {
  Vec3 ends[2];
  float rpms[2];
  for (int run = 0; run < 2; ++run) {
    engine::SceneManager::load_scene("bike_ride");
    step(1);  // the load happens at the end of this frame
    step(240);
    engine::GameObject* b = engine::GameObject::find("TestBike");
    ASSERT_NE(b, nullptr);
    ends[run] = b->transform().position();
    rpms[run] =
        engine::GameObject::find("TestBike/RearWheel")->get_component<WheelCollider>()->rpm();
  }
  EXPECT_GT(ends[0].z, 1.0f);
  EXPECT_EQ(ends[0], ends[1]);
  EXPECT_EQ(rpms[0], rpms[1]);
  EXPECT_EQ(physics().body_count(), 1u) << "the first ride's bike left with its scene";
}

TEST_F(WheelTest, BadPhysicsFieldsInASceneAreReportedWithTheirPlace) {
  const auto result = engine::load_scene_text(R"({ "objects": [ { "name": "Crate", "components": [
      { "type": "Rigidbody", "mas": 3 },
      { "type": "WheelCollider", "suspension_spring": { "spring": "stiff" } } ] } ] })",
                                              "crate.json");
  ASSERT_EQ(result.errors.size(), 2u);
  EXPECT_NE(result.errors[0].find("crate.json"), std::string::npos);
  EXPECT_NE(result.errors[0].find("Crate"), std::string::npos);
  EXPECT_NE(result.errors[0].find("mas"), std::string::npos);
  EXPECT_NE(result.errors[1].find("suspension_spring.spring"), std::string::npos);
}

}  // namespace
}  // namespace physics_test
