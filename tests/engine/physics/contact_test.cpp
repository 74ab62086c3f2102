/*
 * Lets a crate fall and carries a ball through a zone, then checks which objects hear of the
 * contacts, how often and at which moment. Each test puts ContactLog components on the objects
 * before the simulation moves, advances it with seconds() or steps(), and reads the recorded
 * entries. The first test deals with solid contact, the second with a trigger. Both also switch a
 * collider off and read the logs before stepping again, because exits must arrive within that
 * call.
 */
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

class ContactTest : public PhysicsTest {};

// The crate's body is on its root; its colliders are on children. The ground
// hears which child hit it; the crate hears on the child that touched and on
// the body's object, as a player expects.
TEST_F(ContactTest, CollisionEnterReachesBothObjectsWithContactPoints) {
  engine::GameObject* g = ground();
  auto* ground_log = g->add_component<ContactLog>();
  engine::GameObject* crate = object("Crate", {0.0f, 2.0f, 0.0f});
  auto* body = crate->add_component<engine::Rigidbody>();
  auto* crate_log = crate->add_component<ContactLog>();
  // The sphere's centre is 1 above the crate's and its radius is 0.3, so its lowest point stays
  // 0.7 above the crate's centre and the box below it lands first.
  engine::GameObject* top = object("Top", {0.0f, 1.0f, 0.0f}, crate);
  top->add_component<engine::SphereCollider>()->set_radius(0.3f);
  auto* top_log = top->add_component<ContactLog>();
  engine::GameObject* shape = object("Shape", {0.0f, 0.0f, 0.0f}, crate);
  shape->add_component<engine::BoxCollider>();
  auto* shape_log = shape->add_component<ContactLog>();

  seconds(1.5f);

  // These are assertions, not expectations, because the pointers returned by first() are
  // dereferenced below.
  ASSERT_EQ(ground_log->count("collision_enter"), 1);
  ASSERT_EQ(crate_log->count("collision_enter"), 1);
  ASSERT_EQ(shape_log->count("collision_enter"), 1);
  EXPECT_EQ(top_log->entries.size(), 0u) << "the top never touched anything";

  const ContactEntry& on_ground = *ground_log->first("collision_enter");
  // The entry names the collider's own object, the child, while other_body and other_object lead
  // to the crate that carries the body.
  EXPECT_EQ(on_ground.other, "Crate/Shape");
  EXPECT_EQ(on_ground.other_body, body);
  EXPECT_EQ(on_ground.other_object, crate) << "the object of the other side's body";
  EXPECT_GE(on_ground.points, 1u);
  // Each side gets the normal pointing towards itself, so the same contact reads as down for the
  // ground and up for the crate.
  EXPECT_LT(on_ground.normal.y, -0.99f) << "towards the ground";

  const ContactEntry& on_crate = *crate_log->first("collision_enter");
  EXPECT_EQ(on_crate.other, "Ground");
  // The ground has a collider but no Rigidbody, so there is no body to report.
  EXPECT_EQ(on_crate.other_body, nullptr);
  EXPECT_GE(on_crate.points, 1u);
  EXPECT_GT(on_crate.normal.y, 0.99f) << "towards the crate";
  EXPECT_GT(on_crate.relative_velocity.y, 3.0f) << "the ground came at it at the fall's speed";

  // Resting, even asleep: one stay per step, no further enter; then the
  // ground goes away.
  const int stays = crate_log->count("collision_stay");
  // Stays have been adding up since the landing, so only the difference is checked. The body is
  // asleep by the end, yet each of the 150 steps has to bring one more stay.
  steps(150);
  EXPECT_EQ(crate_log->count("collision_stay"), stays + 150);
  EXPECT_EQ(crate_log->count("collision_enter"), 1);
  EXPECT_TRUE(body->is_sleeping());
  g->get_component<engine::BoxCollider>()->set_enabled(false);
  EXPECT_EQ(crate_log->count("collision_exit"), 1) << "at once, not at the next step";
  EXPECT_EQ(shape_log->count("collision_exit"), 1);
  // More steps must not repeat the exit. The body was asleep, so its falling speed also shows that
  // losing the ground woke it.
  steps(5);
  EXPECT_EQ(crate_log->count("collision_exit"), 1);
  EXPECT_LT(body->velocity().y, -0.5f) << "and the crate falls";
}

// A ball carried through a trigger twice, there and back, then parked inside
// and switched off.
TEST_F(ContactTest, TriggerEnterAndExitOncePerPassAndStayOncePerStep) {
  engine::GameObject* zone = object("Zone", {0.0f, 0.0f, 0.0f});
  auto* box = zone->add_component<engine::BoxCollider>();
  box->set_is_trigger(true);
  // The zone reaches from -1 to 1 on each axis. With its radius of 0.25 the ball overlaps it while
  // its x lies between -1.25 and 1.25.
  box->set_size(Vec3{2.0f});
  auto* zone_log = zone->add_component<ContactLog>();

  engine::GameObject* ball = object("Ball", {-5.0f, 0.0f, 0.0f});
  auto* body = ball->add_component<engine::Rigidbody>();
  // A kinematic body goes where move_position sends it and does not fall, which keeps the path
  // along x exact.
  body->set_is_kinematic(true);
  auto* sphere = ball->add_component<engine::SphereCollider>();
  sphere->set_radius(0.25f);
  auto* ball_log = ball->add_component<ContactLog>();

  auto travel = [&](float from, float to) {
    const int n = 50;
    // Counting from 1 to n ends exactly on the target. Ten units in 50 steps is 0.2 a step, so the
    // overlap of 2.5 units lasts about 12 steps, well over the 5 stays asked for below.
    for (int i = 1; i <= n; ++i) {
      body->move_position({from + (to - from) * float(i) / n, 0.0f, 0.0f});
      steps(1);
    }
  };
  travel(-5.0f, 5.0f);
  travel(5.0f, -5.0f);

  for (ContactLog* log : {zone_log, ball_log}) {
    EXPECT_EQ(log->count("trigger_enter"), 2);
    EXPECT_EQ(log->count("trigger_exit"), 2);
    EXPECT_EQ(log->count("collision_enter"), 0);
    // Between each enter and its exit, exactly one stay per step.
    int inside_from = -1;
    // The entries are in the order they happened, so inside_from holds the latest enter when an
    // exit is met. The steps of the enter and the exit are left out: an enter at step 10 and an
    // exit at step 22 need 11 stays.
    for (const ContactEntry& e : log->entries) {
      if (e.kind == "trigger_enter") inside_from = e.step;
      if (e.kind == "trigger_exit") {
        int stays = 0;
        for (const ContactEntry& s : log->entries)
          stays += s.kind == "trigger_stay" && s.step > inside_from && s.step < e.step;
        EXPECT_EQ(stays, e.step - inside_from - 1);
        EXPECT_GT(stays, 5);
      }
    }
  }
  EXPECT_EQ(zone_log->first("trigger_enter")->other, "Ball");
  EXPECT_EQ(ball_log->first("trigger_enter")->other, "Zone");

  // The ball jumps from -5 to the centre in one move and stays there, which makes the third enter
  // without an exit.
  body->move_position(Vec3{0.0f});
  steps(3);
  ASSERT_EQ(zone_log->count("trigger_enter"), 3);
  sphere->set_enabled(false);
  EXPECT_EQ(zone_log->count("trigger_exit"), 3) << "a collider switched off leaves at once";
  EXPECT_EQ(ball_log->count("trigger_exit"), 3);
  steps(3);
  EXPECT_EQ(zone_log->count("trigger_exit"), 3);
  // Switching on again inside the zone counts as a new enter, but unlike the exit it is only
  // looked for after the simulation has stepped.
  sphere->set_enabled(true);
  steps(2);
  EXPECT_EQ(zone_log->count("trigger_enter"), 4);
  // Only the zone's log is read from here on, because the ball's own log is destroyed with it.
  engine::destroy_immediate(ball);
  EXPECT_EQ(zone_log->count("trigger_exit"), 4) << "and so does a destroyed one";
}

}  // namespace
}  // namespace physics_test
