// The bike's part in level play: the finish, falls out of the world, the no-stay areas, and the
// two resets with their kinematic hold.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "tests/game/level/level_fixture.h"

namespace level_test {
namespace {

using game::GameStatus;

bool on_bounds(const game::BikeControl& b) {
  for (const auto& w : b.wheels) {
    engine::WheelHit hit;
    if (w.collider && w.collider->get_ground_hit(hit) && hit.collider &&
        hit.collider->game_object().compare_tag("WorldBounds"))
      return true;
  }
  return false;
}

TEST_F(LevelTest, FallOntoTheBoundsOpensTheRespawnDialogueFortyFramesLater) {
  load_level();
  until_handed_over();
  game::BikeControl* b = bike();
  ASSERT_NE(b, nullptr);
  // Off the side of the road, a few metres above the out-of-bounds ground.
  b->transform().set_position({40.0f, -8.0f, 100.0f});
  int frames = 0;
  while (!on_bounds(*b) && frames < 120) {
    step();
    ++frames;
  }
  ASSERT_LT(frames, 120) << "the bike never reached the bounds";
  step();  // the bike's next physics step finds its wheels on the bounds
  // Reset meanwhile: the report still comes, 40 frames after the hit (one more when the frame
  // of the hit had no physics step: 50 steps a second run in 60 frames).
  b->resetCar_at_CheckPoint();
  step(38);
  EXPECT_FALSE(shown(dialog("Respawn")));
  step(3);
  EXPECT_TRUE(shown(dialog("Respawn")));
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
  EXPECT_TRUE(engine::log::contains("changeState8"));
}

TEST_F(LevelTest, RidingIntoTheFinishTapeCompletesTheLevel) {
  load_level("Level1", 4);
  until_handed_over();
  game::BikeControl* b = bike();
  b->transform().set_position({0.0f, 0.9f, 110.0f});
  engine::Input::set_axis_override("Vertical", 1.0f);
  for (int i = 0; i < 300 && gm().current_Status == GameStatus::Game_Play; ++i) step();
  engine::Input::clear_axis_override("Vertical");
  // The contact sets Game_Complete in the physics step; the same frame's update handles it.
  EXPECT_EQ(gm().current_Status, GameStatus::Halt);
  EXPECT_TRUE(shown(dialog("Complete")));
  EXPECT_TRUE(engine::log::contains("insert 完成"));
}

TEST_F(LevelTest, LingeringInANoStayAreaRespawnsAfterFiveSeconds) {
  load_level();
  until_handed_over();
  game::BikeControl* b = bike();
  b->transform().set_position({60.0f, 0.9f, 0.0f});  // inside the area, on its pad
  step(int(4.8f * 60.0f));
  EXPECT_GT(b->time_, 4.5f);
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  // Out and back in: the count starts again.
  b->transform().set_position({60.0f, 0.9f, 20.0f});
  step(3);
  EXPECT_FLOAT_EQ(b->time_, 0.0f);
  b->transform().set_position({60.0f, 0.9f, 0.0f});
  step(int(4.8f * 60.0f));
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  step(30);
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
}

TEST_F(LevelTest, ResetAtTheCheckpointHoldsTheBikeStillInGearZeroForEightFrames) {
  load_level();
  until_handed_over();
  game::BikeControl* b = bike();
  engine::Input::set_axis_override("Vertical", 1.0f);
  step(120);
  engine::Input::clear_axis_override("Vertical");
  ASSERT_GT(b->speed, 20.0f);
  engine::GameObject* marker = engine::GameObject::find("Checkpoint1/Marker");
  b->spawn_point = marker;
  b->resetTime = 2.0f;
  gm().current_Status = GameStatus::Halt;
  b->resetCar_at_CheckPoint();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  EXPECT_EQ(b->currentGear, 0);
  EXPECT_FLOAT_EQ(b->speed, 0.0f);
  EXPECT_FLOAT_EQ(b->resetTime, 0.0f);
  engine::Rigidbody* body = b->myRigidbody.get();
  for (int i = 0; i < 7; ++i) {
    step();
    EXPECT_TRUE(body->is_kinematic()) << "frame " << i + 1;
  }
  step();
  EXPECT_FALSE(body->is_kinematic());
  const engine::Vec3 p = b->transform().position();
  const engine::Vec3 m = marker->transform().position();
  EXPECT_NEAR(p.z, m.z, 0.05f);
  EXPECT_NEAR(p.x, m.x, 0.05f);
  step(30);
  const engine::Vec3 q = b->transform().position();
  EXPECT_LT(std::hypot(q.x - p.x, q.z - p.z), 0.3f) << "the bike leaves the hold from rest";

  // The reposition leaves resetTime alone.
  b->resetTime = 1.5f;
  b->resetCarPosition();
  EXPECT_FLOAT_EQ(b->resetTime, 1.5f);
}

}  // namespace
}  // namespace level_test
