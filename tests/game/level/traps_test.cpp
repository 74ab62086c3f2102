// The animated traps on their real prefabs: which clips they start, that they loop, and the
// spike plate that anything at all sets off.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/level/traps.h"
#include "tests/game/level/props_fixture.h"

namespace props_test {
namespace {

TEST_F(PropsTest, TrapsLoopTheirClipsFromTheFirstFrame) {
  struct Case {
    const char* prefab;
    const char* root;
    std::vector<const char*> playing;
  };
  const Case cases[] = {
      {"props/trap_swing_arm", "DT_01_SwingArm", {"arm", "trunk"}},
      {"props/trap_stakes", "DT_02_Stakes", {"stake1a", "stake1b"}},
      {"props/trap_crusher", "DT_03_Crusher", {"crush"}},
      {"props/trap_sliding_wall", "DT_04_SlidingWall", {"slide"}},
      {"props/trap_blade", "DT_05_Blade", {"blade2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    load(std::string(R"({"objects": [{"prefab": ")") + c.prefab + R"("}]})");
    step();
    auto* anim = find(c.root).get_component<engine::Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->wrap_mode, engine::WrapMode::loop);
    for (const char* clip : c.playing) EXPECT_TRUE(anim->is_playing(clip)) << clip;
    // Past several lengths every clip still runs: they loop rather than stop.
    seconds(10.0f);
    for (const char* clip : c.playing) EXPECT_TRUE(anim->is_playing(clip)) << clip;
    engine::destroy_immediate(&find(c.root));
  }
}

TEST_F(PropsTest, SwingArmMovesItsTrunkAcrossTheRoad) {
  load(R"({"objects": [{"prefab": "props/trap_swing_arm"}]})");
  engine::Transform& trunk = find("DT_01_SwingArm/Arm/Trunk").transform();
  float left = 0.0f, right = 0.0f;
  for (int i = 0; i < 160; ++i) {  // one whole swing
    step();
    left = std::min(left, trunk.position().x);
    right = std::max(right, trunk.position().x);
  }
  EXPECT_LT(left, -4.0f);  // edge to edge of a 10 m road
  EXPECT_GT(right, 4.0f);
}

TEST_F(PropsTest, TrapCollidersFollowTheirClips) {
  // The crusher's block hangs at 5.2 m, slams down to 0.8 m from 1.5 s and lifts from 2.3 s:
  // what a bike would meet is where the clip shows it.
  load(R"({"objects": [{"prefab": "props/trap_crusher"}]})");
  auto top = [] {
    engine::RaycastHit hit;
    const bool found =
        engine::Physics::raycast({0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 30.0f);
    return found ? hit.point.y : -1.0f;
  };
  seconds(1.0f);
  EXPECT_NEAR(top(), 6.0f, 0.05f);  // block centre 5.2 + half its 1.6 m
  seconds(1.0f);
  EXPECT_NEAR(top(), 1.6f, 0.05f);  // on the road
}

TEST_F(PropsTest, AnythingEnteringTheSpikePlateReplaysTheSpikes) {
  // The real spike trap and a plain stone (no "Player" tag) dropped through its plate.
  load(R"({"objects": [{"prefab": "props/trap_spikes"},
      {"name": "Stone", "position": [0, 6, 0],
       "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.2}]}]})");
  engine::GameObject& spikes = find("DT_06_SpikeTrap/Spikes");
  auto* anim = spikes.get_component<engine::Animation>();
  step();
  EXPECT_FALSE(anim->is_playing("spikes"));
  const float down = spikes.transform().local_position().y;
  seconds(1.6f);  // the stone reached the plate at about 0.8 s
  EXPECT_TRUE(anim->is_playing("spikes"));
  EXPECT_GT(spikes.transform().local_position().y, down + 0.5f);  // up
  seconds(2.5f);  // the clip ran out and put them away
  EXPECT_FALSE(anim->is_playing("spikes"));
  EXPECT_NEAR(spikes.transform().local_position().y, down, 1e-4f);

  load(R"({"objects": [{"name": "Pebble", "position": [0, 6, 0],
       "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.2}]}]})");
  seconds(1.2f);
  EXPECT_TRUE(anim->is_playing("spikes"));  // played again from the start
  EXPECT_LT(anim->state("spikes")->time, 0.6f);
}

TEST_F(PropsTest, EachSpikePlateRaisesItsOwnSpikes) {
  load(R"({"objects": [{"prefab": "props/trap_spikes", "name": "Near"},
      {"prefab": "props/trap_spikes", "name": "Far", "position": [0, 0, 50]}]})");
  step();
  find("Far").get_component<game::DT_06>();
  EXPECT_EQ(find("Far").get_component<game::DT_06>()->spikes(),
            find("Far/Spikes").get_component<engine::Animation>());
  EXPECT_EQ(find("Near").get_component<game::DT_06>()->spikes(),
            find("Near/Spikes").get_component<engine::Animation>());
}

TEST_F(PropsTest, TrapsWithoutTheirAnimationAreReported) {
  engine::log::clear_capture();
  load(R"({"objects": [{"name": "Bare", "components": [{"type": "DT_05"}]},
      {"name": "Plate", "components": [{"type": "DT_06"}]}]})");
  step();
  EXPECT_TRUE(engine::log::contains("DT_05 on Bare: the object has no Animation to drive"));
  EXPECT_EQ(find("Plate").get_component<game::DT_06>()->spikes(), nullptr);
  EXPECT_TRUE(engine::log::contains(
      "DT_06 on Plate: no object tagged \"spikes\" with an Animation in the scene"));
}

}  // namespace
}  // namespace props_test
