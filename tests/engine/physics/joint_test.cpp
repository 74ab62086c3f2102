// Joints hold two dynamic bodies together within their limits, let go while either is
// kinematic, and survive either body going away.
#include "engine/physics/joint.h"

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

class JointTest : public PhysicsTest {
 protected:
  // Two boxes of 0.2 × 1 × 0.2 m stacked along y, joined at the point between them.
  void SetUp() override {
    PhysicsTest::SetUp();
    upper = make_link("Upper", {0.0f, 11.0f, 0.0f});
    lower = make_link("Lower", {0.0f, 10.0f, 0.0f});
    joint = lower->game_object().add_component<engine::Joint>();
    joint->connected_body = upper;
    joint->anchor = {0.0f, 0.5f, 0.0f};
    joint->swing_limit = 30.0f;
  }
  engine::Rigidbody* make_link(const char* name, Vec3 at) {
    engine::GameObject* o = object(name, at);
    auto* body = o->add_component<engine::Rigidbody>();
    body->set_mass(2.0f);
    o->add_component<engine::BoxCollider>()->set_size({0.2f, 1.0f, 0.2f});
    return body;
  }
  // How far apart the two ends that should meet are.
  float gap() const {
    return glm::length(lower->transform().transform_point({0.0f, 0.5f, 0.0f}) -
                       upper->transform().transform_point({0.0f, -0.5f, 0.0f}));
  }

  engine::Rigidbody* upper = nullptr;
  engine::Rigidbody* lower = nullptr;
  engine::Joint* joint = nullptr;
};

TEST_F(JointTest, HoldsTumblingBodiesTogetherWithinTheSwingLimit) {
  ground();
  upper->set_velocity({3.0f, 2.0f, 0.0f});
  upper->set_angular_velocity({0.0f, 0.0f, 6.0f});
  seconds(2.0f);
  EXPECT_TRUE(joint->engaged());
  EXPECT_LT(gap(), 0.05f);
  // The links lie on the ground bent at most a little past the limit (the limit is soft).
  const float bend = engine::angle_between(upper->transform().up(), lower->transform().up());
  EXPECT_LT(bend, 40.0f);
}

TEST_F(JointTest, LetsGoWhileABodyIsKinematicAndEngagesAgainWhenBothAreDynamic) {
  upper->set_is_kinematic(true);  // held in the air; the lower link falls away
  seconds(0.5f);
  EXPECT_FALSE(joint->engaged());
  EXPECT_GT(gap(), 0.5f);
  lower->set_velocity(Vec3{0.0f});
  lower->transform().set_position({0.0f, 10.0f, 0.0f});
  upper->set_is_kinematic(false);
  steps(2);
  EXPECT_TRUE(joint->engaged());
}

TEST_F(JointTest, EitherBodyGoingAwayReleasesTheJoint) {
  steps(2);
  ASSERT_TRUE(joint->engaged());
  engine::destroy_immediate(&upper->game_object());
  EXPECT_FALSE(joint->engaged());
  seconds(0.5f);  // the lower link falls freely, nothing dangles
  EXPECT_LT(lower->transform().position().y, 9.5f);
  // And the joint's own body.
  engine::Rigidbody* other = make_link("Other", {0.0f, 11.0f, 0.0f});
  joint->connected_body = other;
  steps(2);
  ASSERT_TRUE(joint->engaged());
  engine::destroy_immediate(&lower->game_object());
  seconds(0.5f);
  EXPECT_LT(other->transform().position().y, 10.9f);
}

}  // namespace
}  // namespace physics_test
