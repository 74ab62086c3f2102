// Falling platforms on real physics: what touches them, how they drop and how the resetter
// hangs them back.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "game/level/reset_rigid_positions.h"
#include "game/level/rigid_fall.h"
#include "tests/game/level/props_fixture.h"

namespace props_test {
namespace {

// The real platform prefab hanging 3 m above the ground, and a dynamic box over it: a plain
// crate, or one tagged "Player" (the tag the bike carries).
std::string platform_scene(const std::string& box_tag) {
  return R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
     "components": [{"type": "BoxCollider"}]},
    {"prefab": "props/falling_platform", "position": [0, 3, 0]},
    {"name": "Box", "tag": ")" +
         box_tag + R"(", "position": [1, 4, 1],
     "components": [{"type": "Rigidbody", "mass": 200}, {"type": "BoxCollider"}]},
    {"name": "Resetter", "components": [{"type": "reset_rigid_positions",
      "fall_objs": ["", "FallingPlatform/Platform"]}]}
  ]})";
}

TEST_F(PropsTest, PlatformTouchedByAnotherBodyLogsCollAndStaysInPlace) {
  load(platform_scene("Untagged"));
  engine::Transform& platform = find("FallingPlatform/Platform").transform();
  const engine::Vec3 start = platform.position();
  engine::log::clear_capture();
  seconds(2.0f);
  EXPECT_TRUE(engine::log::contains("coll"));
  EXPECT_LT(find("Box").transform().position().y, 3.8f);  // it landed on the deck
  EXPECT_NEAR(glm::distance(platform.position(), start), 0.0f, 1e-4f);
}

TEST_F(PropsTest, BikeDropsThePlatformAndTheResetterHangsItBackStill) {
  load(platform_scene("Player"));
  engine::GameObject& platform = find("FallingPlatform/Platform");
  engine::Transform& t = platform.transform();
  auto* body = platform.get_component<engine::Rigidbody>();
  step(2);  // the box is over the deck: the platform lets go
  // Knocked askew on the way down so that the reset has a rotation to undo.
  body->add_torque({300.0f, 0.0f, 500.0f}, engine::ForceMode::impulse);
  seconds(3.0f);
  EXPECT_LT(t.position().y, 1.0f);  // fell from 2.7 m onto the ground
  EXPECT_TRUE(body->use_gravity());
  EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::none);

  ASSERT_TRUE(game::reset_rigid_positions::instance);
  game::reset_rigid_positions::instance->reset_position();  // skips the empty entry
  step();
  const engine::Vec3 back{0.0f, -0.3f, 0.0f};  // rigid_fall's x, y, z
  EXPECT_NEAR(glm::distance(t.local_position(), back), 0.0f, 1e-4f);
  EXPECT_NEAR(engine::angle_between(t.local_rotation(), engine::kIdentity), 0.0f, 1e-3f);
  EXPECT_FALSE(body->use_gravity());
  EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::freeze_all);
  seconds(1.0f);  // frozen: it hangs there
  EXPECT_NEAR(glm::distance(t.local_position(), back), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 1e-4f);
}

TEST_F(PropsTest, PlatformFeelsTheBikeRidingOverItsDeck) {
  // The bike's hull rides 0.4 m over the road on its wheels and touches nothing: here a
  // "Player" body held there, its collider on a child as on the bike.
  load(R"({"objects": [{"prefab": "props/falling_platform", "position": [0, 3, 0]},
    {"name": "Rider", "tag": "Player", "position": [0, 3.8, 0],
     "components": [{"type": "Rigidbody", "is_kinematic": true}],
     "children": [{"name": "Hull", "components": [{"type": "BoxCollider",
                   "size": [0.5, 0.75, 1.7]}]}]}]})");
  engine::log::clear_capture();
  seconds(1.0f);
  EXPECT_LT(find("FallingPlatform/Platform").transform().position().y, 2.0f);
  EXPECT_FALSE(engine::log::contains("coll"));  // it fell without a contact
}

TEST_F(PropsTest, ResetterReportsAListedObjectWithoutAPlatform) {
  load(R"({"objects": [{"name": "Rock"},
      {"name": "Resetter", "components": [{"type": "reset_rigid_positions",
       "fall_objs": ["Rock"]}]}]})");
  step();
  engine::log::clear_capture();
  game::reset_rigid_positions::instance->reset_position();
  EXPECT_TRUE(engine::log::contains(
      "reset_rigid_positions on Resetter: fall_objs[0] (Rock) has no rigid_fall"));
}

}  // namespace
}  // namespace props_test
