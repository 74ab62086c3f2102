// Props that move or switch by themselves: rotate_ in its three modes, the course activator,
// the boost flames and the scenery batching.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "game/level/boost_effect.h"
#include "game/level/mesh_combiner.h"
#include "game/level/rotate_.h"
#include "tests/game/level/props_fixture.h"

namespace props_test {
namespace {

TEST_F(PropsTest, BobbingTravelsBetweenTwoAndFiveMetresInFiveSecondCycles) {
  load(R"({"objects": [{"name": "Block", "position": [4, 0, 7], "components": [
      {"type": "rotate_", "obj_status": "move", "center_val": 2, "ping_pong_val": 3,
       "speed": 1.2}]}]})");
  engine::Transform& t = find("Block").transform();
  float low = 100.0f, high = -100.0f;
  float at_top = 0.0f;  // game time of the highest point seen in the first cycle
  for (int frame = 0; frame < 600; ++frame) {  // two cycles
    step();
    const float y = t.position().y;
    if (engine::Time::time() <= 5.0f && y > high) at_top = engine::Time::time();
    low = std::min(low, y);
    high = std::max(high, y);
    ASSERT_FLOAT_EQ(t.position().x, 4.0f);
    ASSERT_FLOAT_EQ(t.position().z, 7.0f);
  }
  EXPECT_NEAR(low, 2.0f, 0.05f);
  EXPECT_NEAR(high, 5.0f, 0.05f);
  EXPECT_NEAR(at_top, 2.5f, 1.0f / 60.0f);  // up in 2.5 s, down in the next 2.5 s
  // One whole cycle later it is where it was.
  const float y_then = t.position().y;
  seconds(5.0f);
  EXPECT_NEAR(t.position().y, y_then, 0.02f);
}

TEST_F(PropsTest, RotateModeTurnsAboutTheObjectsOwnAxes) {
  load(R"({"objects": [{"name": "Bar", "rotation": [0, 0, 90], "components": [
      {"type": "rotate_", "y": 90}]}]})");
  engine::Transform& t = find("Bar").transform();
  const engine::Vec3 axis = t.up();  // its own y, lying along world -x
  seconds(1.0f);
  EXPECT_NEAR(glm::distance(t.up(), axis), 0.0f, 1e-3f);  // turning about y keeps y
  const engine::Quat expected = engine::euler(0, 0, 90) * engine::euler(0, 90, 0);
  EXPECT_NEAR(engine::angle_between(t.rotation(), expected), 0.0f, 2.0f);
  EXPECT_NEAR(find("Bar").get_component<game::rotate_>()->delta_val, 1.0f / 60.0f, 1e-5f);
}

TEST_F(PropsTest, MoveOnceGlidesOnlyWhileToldAndIsClearedOnTheFirstFrame) {
  load(R"({"objects": [{"name": "Lift", "position": [1, 0, 2], "components": [
      {"type": "rotate_", "obj_status": "move_once", "y": 6, "speed": 1.2,
       "move_once_": true}]}]})");
  engine::Transform& t = find("Lift").transform();
  auto* lift = find("Lift").get_component<game::rotate_>();
  seconds(1.0f);
  EXPECT_FALSE(lift->move_once_);
  EXPECT_FLOAT_EQ(t.position().y, 0.0f);
  lift->on_message("move_once_", "true");
  step();
  // A fraction dt · speed of the way: 0 + (6 − 0) · 0.02.
  EXPECT_NEAR(t.position().y, 6.0f * (1.2f / 60.0f), 1e-4f);
  seconds(10.0f);
  EXPECT_NEAR(t.position().y, 6.0f, 0.01f);
  EXPECT_FLOAT_EQ(t.position().x, 1.0f);
  EXPECT_FLOAT_EQ(t.position().z, 2.0f);
}

TEST_F(PropsTest, ActivatorSwitchesOnItsStretchForTheBikeOnly) {
  // The real activator prefab, crossed first by a plain falling box, then by a "Player" box.
  load(R"({"objects": [
    {"prefab": "props/course_activator"},
    {"name": "Stone", "position": [0, 8, 0],
     "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.3}]}]})");
  // Switched off, so only its parent's children list reaches it.
  engine::GameObject& stretch = find("CourseActivator").transform().find("Upcoming")->game_object();
  seconds(2.0f);  // the stone fell through the arch
  EXPECT_LT(find("Stone").transform().position().y, 0.0f);
  EXPECT_FALSE(stretch.active_self());
  load(R"({"objects": [{"name": "Rider", "tag": "Player", "position": [0, 8, 0],
      "components": [{"type": "Rigidbody"}],
      "children": [{"name": "Hull", "components": [{"type": "BoxCollider"}]}]}]})");
  seconds(2.0f);  // its collider sits on an untagged child, as the bike's does
  EXPECT_TRUE(stretch.active_self());
}

TEST_F(PropsTest, BoostFlamesFollowTheBoostInput) {
  load(R"({"objects": [{"prefab": "props/boost_flames"}]})");
  auto* boost = find("BoostFlames").get_component<game::boost_effect>();
  engine::GameObject& flames = *boost->boost_particles;
  EXPECT_FALSE(flames.active_self());
  boost->boost_enable(true);
  EXPECT_TRUE(flames.active_self());
  boost->on_message("boost_enable", "false");
  EXPECT_FALSE(flames.active_self());
  boost->boost_particles.reset();
  boost->boost_enable(true);  // no flames set: nothing to do
}

TEST_F(PropsTest, MeshCombinerBatchesStillSceneryAndLeavesMovingPartsOut) {
  load(R"({"objects": [{"name": "Scenery", "components": [{"type": "MeshCombiner"}],
    "children": [
      {"name": "Road", "components": [{"type": "MeshRenderer", "mesh": "box"}],
       "children": [{"name": "Line", "components": [{"type": "MeshRenderer", "mesh": "box"}]}]},
      {"name": "Empty"},
      {"prefab": "props/spinning_bar"},
      {"name": "Crate", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"},
        {"type": "MeshRenderer", "mesh": "box"}]}]}]})");
  step();
  EXPECT_TRUE(find("Scenery/Road").is_static());
  EXPECT_TRUE(find("Scenery/Road/Line").is_static());
  EXPECT_FALSE(find("Scenery/Empty").is_static());  // nothing to draw
  EXPECT_TRUE(find("Scenery/SpinningBar/Post").is_static());
  EXPECT_FALSE(find("Scenery/SpinningBar/Arm/Bar/Beam").is_static());  // turns with its arm
  EXPECT_FALSE(find("Scenery/Crate").is_static());
  EXPECT_EQ(find("Scenery").get_component<game::MeshCombiner>()->combined(), 4);
}

}  // namespace
}  // namespace props_test
