// The rider on the bike: when the crash probe throws the rider, what it ignores, the rest time
// and the righting, and what the animator is told.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/riding/bike_animation.h"
#include "tests/game/riding/ride_fixture.h"

namespace riding_test {
namespace {

using engine::Limb;

class RiderTest : public RideTest {
 protected:
  void SetUp() override {
    RideTest::SetUp();
    make_ground();
    bike = spawn_bike();
    ASSERT_NE(bike, nullptr);
    rider = bike->game_object().get_component_in_children<game::BikeAnimation>();
    ASSERT_NE(rider, nullptr);
    ride_seconds(0.5f);  // settled on its springs, rider seated
  }
  engine::Animator& animator() { return *rider->player->get_component<engine::Animator>(); }
  // A box `ahead` metres in front of the probe, its centre `drop` metres below the probe.
  engine::GameObject* obstacle(float ahead, float drop = 0.0f, const std::string& tag = "") {
    engine::GameObject* box = engine::GameObject::create("Obstacle");
    box->set_tag(tag.empty() ? "Untagged" : tag);
    const engine::Transform& probe = *rider->eventPoint;
    box->transform().set_position(probe.position() + probe.forward() * (ahead + 0.25f) -
                                  engine::Vec3{0.0f, drop, 0.0f});
    box->add_component<engine::BoxCollider>()->set_size({2.0f, 0.3f, 0.5f});
    step();  // the physics sees it from the next step
    return box;
  }
  // The probe as the frame runs it, at a given bike speed.
  bool probe_at(float speed) {
    bike->speed = speed;
    return rider->crash_probe();
  }
  bool seated() const {
    return rider->player->transform().parent() == bike->bikeSetting.MainBody.get();
  }

  game::BikeControl* bike = nullptr;
  game::BikeAnimation* rider = nullptr;
};

// Every garage bike carries the rider with fists on the grips and boots on the pegs.
TEST_F(RideTest, EveryGarageBikeHasItsRiderPinnedToGripsAndPegs) {
  make_ground();
  for (int i = 0; i < 10; ++i) {
    game::BikeControl* b = spawn_bike("bike" + std::to_string(i), {4.0f * float(i), 0.9f, 0.0f});
    ASSERT_NE(b, nullptr);
    auto* r = b->game_object().get_component_in_children<game::BikeAnimation>();
    ASSERT_NE(r, nullptr) << "bike" << i;
    ASSERT_TRUE(r->player && r->eventPoint && r->crashSound) << "bike" << i;
    step();
    b->speed = 40.0f;  // fast enough that the left foot is pinned too
    r->animator_values(0.0f);
    auto& a = *r->player->get_component<engine::Animator>();
    a.evaluate(0.0f);
    const std::pair<Limb, const engine::Handle<engine::Transform>*> pins[] = {
        {Limb::right_hand, &r->IKPoints.rightHand},
        {Limb::left_hand, &r->IKPoints.leftHand},
        {Limb::right_foot, &r->IKPoints.rightFoot},
        {Limb::left_foot, &r->IKPoints.leftFoot}};
    for (const auto& [limb, pin] : pins) {
      ASSERT_TRUE(*pin) << "bike" << i;
      EXPECT_TRUE(a.limb_reached(limb)) << "bike" << i << " limb " << int(limb);
      EXPECT_LT(glm::length(a.limb_end(limb) - (*pin)->position()), 0.005f)
          << "bike" << i << " limb " << int(limb);
    }
  }
}

TEST_F(RiderTest, ObstacleThrowsTheRiderOnlyAboveFifty) {
  obstacle(0.5f);
  EXPECT_FALSE(probe_at(50.0f));
  EXPECT_FALSE(bike->crash);
  EXPECT_TRUE(seated());
  EXPECT_TRUE(probe_at(50.5f));
  EXPECT_TRUE(bike->crash);
  EXPECT_FLOAT_EQ(rider->timer, rider->RestTime);
  EXPECT_EQ(rider->player->transform().parent(), nullptr);
  EXPECT_FALSE(animator().enabled());
}

TEST_F(RiderTest, FinishMarkersContainersAndTheBikeItselfNeverThrow) {
  for (const char* tag : {"LevelFinish", "positionpoints", "Container"}) {
    engine::GameObject* o = obstacle(0.5f, 0.0f, tag);
    EXPECT_FALSE(probe_at(120.0f)) << tag;
    engine::destroy(o);
    step();
  }
  // A trigger volume (a checkpoint) is no obstacle.
  engine::GameObject* gate = obstacle(0.5f);
  gate->get_component<engine::BoxCollider>()->set_is_trigger(true);
  step();
  EXPECT_FALSE(probe_at(120.0f));
  engine::destroy(gate);
  // A part of the bike's own hierarchy in front of the probe.
  engine::GameObject* part = engine::GameObject::create("Fairing");
  part->transform().set_parent(&bike->transform(), false);
  part->transform().set_position(rider->eventPoint->position() +
                                 rider->eventPoint->forward() * 0.5f);
  part->add_component<engine::BoxCollider>()->set_size({0.3f, 0.3f, 0.3f});
  step();
  EXPECT_FALSE(probe_at(120.0f));
  EXPECT_FALSE(bike->crash);
}

TEST_F(RiderTest, InTheAirTheProbeLooksForwardAndDown) {
  obstacle(0.6f, 0.35f);  // low ahead: under the level ray, on the airborne one
  EXPECT_FALSE(probe_at(80.0f));
  bike->grounded = false;
  EXPECT_TRUE(probe_at(80.0f));
}

TEST_F(RiderTest, ThrownRiderIsBackOnTheUprightBikeAfterTheRestTime) {
  engine::GameObject* wall = obstacle(0.5f);
  ASSERT_TRUE(probe_at(60.0f));
  engine::destroy(wall);
  // Knock the loose bike over while the rider lies.
  bike->myRigidbody->add_torque({0.0f, 0.0f, 40000.0f}, engine::ForceMode::impulse);
  ride_seconds(1.0f);
  EXPECT_TRUE(bike->crash);
  EXPECT_FALSE(seated());
  EXPECT_GT(std::fabs(roll_of(bike->transform())), 20.0f);
  for (const engine::Rigidbody* b : rider->player->get_components_in_children<engine::Rigidbody>())
    EXPECT_FALSE(b->is_kinematic());
  ride_seconds(rider->RestTime - 1.2f);
  EXPECT_TRUE(bike->crash);  // still lying
  // A deck overhead is not the ground it is stood up on.
  engine::GameObject* deck = engine::GameObject::create("Deck");
  deck->transform().set_position(bike->transform().position() + engine::Vec3{0.0f, 1.6f, 0.0f});
  deck->add_component<engine::BoxCollider>()->set_size({20.0f, 0.3f, 20.0f});
  const float heading = rider->transform().euler_angles().y;
  ride_seconds(0.4f);
  EXPECT_FALSE(bike->crash);
  EXPECT_TRUE(seated());
  EXPECT_TRUE(animator().enabled());
  for (const engine::Rigidbody* b : rider->player->get_components_in_children<engine::Rigidbody>())
    EXPECT_TRUE(b->is_kinematic());
  ride_seconds(1.0f);
  EXPECT_LT(std::fabs(roll_of(bike->transform())), 1.0f);
  EXPECT_LT(std::fabs(pitch_of(bike->transform())), 5.0f);
  EXPECT_NEAR(engine::delta_angle(bike->transform().euler_angles().y, heading), 0.0f, 2.0f);
  EXPECT_LT(bike->transform().position().y, 1.2f);  // on its wheels on the ground
  EXPECT_TRUE(bike->grounded);
}

TEST_F(RiderTest, ReversingGivesANegativeSpeedAndLetsGoOfTheRightHandAndFeet) {
  const engine::Vec3 grip = rider->IKPoints.rightHand->position();
  EXPECT_TRUE(rider->ikActive);
  // Riding forward above 30: every limb on its pin.
  bike->speed = 40.0f;
  rider->animator_values(0.0f);
  animator().evaluate(0.0f);
  EXPECT_LT(glm::length(animator().limb_end(Limb::right_hand) - grip), 0.01f);
  EXPECT_LT(glm::length(animator().get_ik_position(Limb::left_foot) -
                        rider->IKPoints.leftFoot->position()),
            1e-4f);

  bike->currentGear = 0;
  bike->Backward = true;
  bike->speed = 10.0f;
  rider->animator_values(0.0f);
  EXPECT_FLOAT_EQ(rider->speed, -10.0f);
  EXPECT_FLOAT_EQ(animator().get_float("speed"), -10.0f);
  animator().evaluate(1.0f);
  EXPECT_GT(glm::length(animator().limb_end(Limb::right_hand) - grip), 0.1f);  // off the bar
  EXPECT_GT(
      glm::length(animator().limb_end(Limb::right_foot) - rider->IKPoints.rightFoot->position()),
      0.1f);
  EXPECT_LT(
      glm::length(animator().limb_end(Limb::left_hand) - rider->IKPoints.leftHand->position()),
      0.02f);  // the left hand stays on the bar
}

TEST_F(RiderTest, GroundContactIsHeldForAFifthOfASecondAfterLeavingTheGround) {
  const float dt = 1.0f / 60.0f;
  bike->grounded = false;
  for (int frame = 1; frame <= 11; ++frame) {  // 0.18 s
    rider->animator_values(dt);
    EXPECT_TRUE(rider->grounded) << frame;
  }
  rider->animator_values(dt);  // 0.2 s, give or take the rounding of the frame times
  rider->animator_values(dt);
  EXPECT_FALSE(rider->grounded);
  EXPECT_FALSE(animator().get_bool("grounded"));
  bike->grounded = true;
  rider->animator_values(dt);
  EXPECT_TRUE(rider->grounded);
  EXPECT_FLOAT_EQ(rider->groundedTime, 2.0f);
}

// The whole crash: full throttle into a wall; the rider flies off as a ragdoll and is back on
// the bike after the rest time.
TEST_F(RiderTest, RidingIntoAWallThrowsTheRiderAsARagdoll) {
  engine::GameObject* wall = engine::GameObject::create("Wall");
  wall->transform().set_position({0.0f, 1.5f, 70.0f});
  wall->add_component<engine::BoxCollider>()->set_size({20.0f, 3.0f, 1.0f});
  hold_throttle(1.0f);
  float speed_at_throw = 0.0f;
  for (int frame = 0; frame < 900 && !bike->crash; ++frame) {
    step();
    speed_at_throw = bike->speed;
  }
  ASSERT_TRUE(bike->crash);
  EXPECT_GT(speed_at_throw, 50.0f);
  release_all();
  ride_seconds(1.5f);
  // The segments lie spread out, away from the bike.
  float spread = 0.0f;
  const auto bodies = rider->player->get_components_in_children<engine::Rigidbody>();
  for (const engine::Rigidbody* a : bodies)
    for (const engine::Rigidbody* b : bodies)
      spread = std::max(spread, glm::length(a->position() - b->position()));
  EXPECT_GT(spread, 0.8f);
  EXPECT_FALSE(seated());
  ride_seconds(rider->RestTime);
  EXPECT_FALSE(bike->crash);
  EXPECT_TRUE(seated());
}

}  // namespace
}  // namespace riding_test
