#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::RigidbodyConstraints;
using engine::Vec3;

class RigidbodyTest : public PhysicsTest {};

// The collider sits on a scaled child, so this also checks that children and
// scale make up the body's shape.
TEST_F(RigidbodyTest, DroppedBoxComesToRestAtItsHalfHeight) {
  ground();
  engine::GameObject* crate = object("Crate", {0.0f, 3.0f, 0.0f});
  auto* body = crate->add_component<engine::Rigidbody>();
  body->set_mass(2.0f);
  engine::GameObject* shape = object("Shape", {0.0f, 0.0f, 0.0f}, crate);
  shape->transform().set_local_scale({1.0f, 0.6f, 1.0f});
  shape->add_component<engine::BoxCollider>();

  seconds(3.0f);

  EXPECT_NEAR(crate->transform().position().y, 0.3f, 0.01f);  // half of 1 × 0.6
  EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(body->velocity()), 0.01f);
  EXPECT_LT(engine::angle_between(crate->transform().rotation(), engine::kIdentity), 0.5f);
}

// Scenery rests between steps (its bounds are not refreshed), yet code that moves it, or adds a
// new piece, is felt at once: a crate at rest on a shelf falls when the shelf is slid away, and
// lands on a ledge put in below it afterwards.
TEST_F(RigidbodyTest, SceneryMovedOrAddedByCodeIsFeltByBodiesAtRest) {
  engine::GameObject* shelf = object("Shelf", {0.0f, 2.0f, 0.0f});
  shelf->transform().set_local_scale({4.0f, 0.2f, 4.0f});
  shelf->add_component<engine::BoxCollider>();
  engine::GameObject* crate = object("Crate", {0.0f, 2.7f, 0.0f});
  crate->add_component<engine::Rigidbody>()->set_mass(2.0f);
  crate->add_component<engine::BoxCollider>();
  seconds(3.0f);
  ASSERT_NEAR(crate->transform().position().y, 2.6f, 0.01f);  // on the shelf's top

  shelf->transform().set_position({10.0f, 2.0f, 0.0f});
  seconds(0.3f);
  EXPECT_LT(crate->transform().position().y, 2.3f) << "still held by the shelf's old place";
  engine::GameObject* ledge = object("Ledge", {0.0f, -1.0f, 0.0f});
  ledge->transform().set_local_scale({4.0f, 0.2f, 4.0f});
  ledge->add_component<engine::BoxCollider>();
  seconds(3.0f);
  EXPECT_NEAR(crate->transform().position().y, -0.4f, 0.01f);  // on the ledge's top
}

// Roll is about the body's own forward axis: with it frozen the body still
// pitches about its own x axis and turns about the vertical, and no torque
// about its forward axis rolls it.
TEST_F(RigidbodyTest, FrozenRollStaysZeroUnderSidewaysTorqueWhileTheBodyYawsAndPitches) {
  engine::GameObject* bike = object("Bike", {0.0f, 5.0f, 0.0f});
  bike->transform().set_rotation(engine::euler(20.0f, 0.0f, 0.0f));
  auto* body = bike->add_component<engine::Rigidbody>();
  body->set_mass(100.0f);
  body->set_use_gravity(false);
  body->set_constraints(RigidbodyConstraints::freeze_rotation_z);
  bike->add_component<engine::BoxCollider>()->set_size({0.5f, 1.0f, 2.0f});

  for (int i = 0; i < 60; ++i) {
    const engine::Transform& t = bike->transform();
    body->add_torque(t.forward() * 400.0f + t.right() * 20.0f + Vec3{0, 1, 0} * 60.0f);
    steps(1);
    ASSERT_NEAR(signed_angle(t.euler_angles().z), 0.0f, 0.01f) << "step " << i;
  }
  const Vec3 e = bike->transform().euler_angles();
  EXPECT_GT(std::fabs(signed_angle(e.y)), 10.0f);         // it turned
  EXPECT_GT(std::fabs(signed_angle(e.x) - 20.0f), 2.0f);  // and pitched

  // Without the freeze the same torque rolls it at once.
  body->set_constraints(RigidbodyConstraints::none);
  body->add_torque(bike->transform().forward() * 400.0f);
  steps(5);
  EXPECT_GT(std::fabs(signed_angle(bike->transform().euler_angles().z)), 0.1f);
}

// The reset of a fallen bike: made kinematic, put somewhere else, held for a
// few frames, then dynamic again.
TEST_F(RigidbodyTest, KinematicHoldThenDynamicStartsFromRestWhereItWasPut) {
  engine::GameObject* crate = object("Crate", {0.0f, 10.0f, 0.0f});
  auto* body = crate->add_component<engine::Rigidbody>();
  crate->add_component<engine::BoxCollider>();
  body->set_velocity({5.0f, -3.0f, 2.0f});
  body->set_angular_velocity({0.0f, 4.0f, 0.0f});
  steps(3);

  body->set_is_kinematic(true);
  const Vec3 target{20.0f, 4.0f, -3.0f};
  const engine::Quat facing = engine::euler(0.0f, 90.0f, 0.0f);
  crate->transform().set_rotation(facing);
  crate->transform().set_position(target);
  steps(8);
  EXPECT_EQ(crate->transform().position(), target);
  EXPECT_LT(glm::length(body->velocity()), 1e-4f);

  body->set_velocity(Vec3{0.0f});
  body->set_angular_velocity(Vec3{0.0f});
  body->set_is_kinematic(false);
  steps(1);
  // One step of free fall from rest at the target.
  const Vec3 p = crate->transform().position();
  EXPECT_NEAR(p.x, target.x, 1e-4f);
  EXPECT_NEAR(p.z, target.z, 1e-4f);
  EXPECT_NEAR(body->velocity().y, -9.81f * kStep, 1e-3f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-5f);
  EXPECT_LT(glm::length(body->angular_velocity()), 1e-5f);
  EXPECT_LT(engine::angle_between(crate->transform().rotation(), facing), 0.01f);
}

struct ForceCase {
  ForceMode mode;
  float expected_speed;  // m/s after one step, for 10 (units of the mode) on 2 kg
};

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  const ForceCase cases[] = {
      {ForceMode::force, 10.0f / 2.0f * kStep},
      {ForceMode::acceleration, 10.0f * kStep},
      {ForceMode::impulse, 10.0f / 2.0f},
      {ForceMode::velocity_change, 10.0f},
  };
  for (const ForceCase& c : cases) {
    engine::GameObject* o = object("Probe", {0.0f, 50.0f, 0.0f});
    auto* body = o->add_component<engine::Rigidbody>();
    body->set_mass(2.0f);
    body->set_use_gravity(false);
    o->add_component<engine::BoxCollider>();
    body->add_force({10.0f, 0.0f, 0.0f}, c.mode);
    EXPECT_EQ(body->velocity().x, 0.0f) << "forces wait for the step";
    steps(1);
    EXPECT_NEAR(body->velocity().x, c.expected_speed, 1e-4f) << int(c.mode);
    steps(1);  // and apply to that step only
    EXPECT_NEAR(body->velocity().x, c.expected_speed, 1e-4f) << int(c.mode);
    engine::destroy_immediate(o);
  }

  // Off the centre a force also turns the body; through it, it does not.
  engine::GameObject* o = object("Lever", {0.0f, 50.0f, 0.0f});
  auto* body = o->add_component<engine::Rigidbody>();
  body->set_use_gravity(false);
  o->add_component<engine::BoxCollider>();
  body->add_force_at_position(
      {0.0f, 0.0f, 10.0f}, o->transform().position() + Vec3{0.0f, 0.0f, 3.0f}, ForceMode::impulse);
  steps(1);
  EXPECT_LT(glm::length(body->angular_velocity()), 1e-5f);
  body->add_force_at_position(
      {0.0f, 0.0f, 10.0f}, o->transform().position() + Vec3{1.0f, 0.0f, 0.0f}, ForceMode::impulse);
  steps(1);
  EXPECT_GT(std::fabs(body->angular_velocity().y), 1.0f);
}

TEST_F(RigidbodyTest, MovePositionAndRotationTakeEffectAtTheNextStep) {
  engine::GameObject* o = object("Mover", {0.0f, 1.0f, 0.0f});
  auto* body = o->add_component<engine::Rigidbody>();
  body->set_use_gravity(false);
  body->set_velocity({1.0f, 0.0f, 0.0f});
  o->add_component<engine::BoxCollider>();
  steps(1);

  const engine::Quat turned = engine::euler(0.0f, 0.0f, 30.0f);
  body->move_rotation(turned);
  body->move_position({5.0f, 1.0f, 0.0f});
  EXPECT_NEAR(o->transform().position().x, kStep, 1e-5f) << "nothing moves before the step";
  EXPECT_LT(engine::angle_between(o->transform().rotation(), engine::kIdentity), 1e-3f);
  steps(1);
  // Put there, and the dynamic body keeps its velocity through the step.
  EXPECT_NEAR(o->transform().position().x, 5.0f + kStep, 1e-4f);
  EXPECT_LT(engine::angle_between(o->transform().rotation(), turned), 0.01f);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, FrozenPlatformHoldsUntilReleased) {
  ground();
  engine::GameObject* platform = object("Platform", {0.0f, 3.0f, 0.0f});
  auto* body = platform->add_component<engine::Rigidbody>();
  body->set_mass(20.0f);
  body->set_use_gravity(false);
  body->set_constraints(RigidbodyConstraints::freeze_all);
  platform->add_component<engine::BoxCollider>()->set_size({4.0f, 0.2f, 4.0f});
  engine::GameObject* crate = object("Crate", {0.0f, 5.0f, 0.0f});
  crate->add_component<engine::Rigidbody>()->set_mass(10.0f);
  crate->add_component<engine::BoxCollider>();
  auto* log = platform->add_component<ContactLog>();

  seconds(2.0f);
  EXPECT_NEAR(platform->transform().position().y, 3.0f, 1e-5f);
  EXPECT_NEAR(crate->transform().position().y, 3.6f, 0.02f);  // resting on it
  EXPECT_GT(log->count("collision_stay"), 10) << "a frozen body still hears who touches it";

  body->set_use_gravity(true);
  body->set_constraints(RigidbodyConstraints::none);
  seconds(2.0f);
  EXPECT_NEAR(platform->transform().position().y, 0.1f, 0.02f);
}

}  // namespace
}  // namespace physics_test
