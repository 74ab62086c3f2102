// Respawn, reposition and revive: the dialogue and its ring, the respawn delay, the limited
// repositions, the waiting caption and the video rewards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/game/level/level_fixture.h"

namespace level_test {
namespace {

using game::GameStatus;

TEST_F(LevelTest, FallOpensTheRespawnDialogueAndItsButtonPutsTheBikeBack) {
  load_level();
  until_handed_over();
  bike()->transform().set_position({2.0f, 0.9f, 60.0f});
  gm().respawn_vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
  EXPECT_TRUE(shown(dialog("Respawn")));
  EXPECT_TRUE(shown(dialog("Respawn/Panel/RespawnButton")));
  EXPECT_FALSE(shown(dialog("Respawn/Panel/VideoButton")));
  EXPECT_FALSE(shown("Game_Manager/Main Camera/HUD"));
  EXPECT_EQ(gm().watch_video_text->text, "重生");
  gm().Revive_chance();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  EXPECT_EQ(gm().reset_chance, 0);
  EXPECT_FALSE(shown(dialog("Respawn")));
  EXPECT_TRUE(shown("Game_Manager/Main Camera/HUD"));
  EXPECT_NEAR(bike()->transform().position().z, 0.0f, 0.01f);
}

TEST_F(LevelTest, RingFailsTheLevel334FramesAfterTheDialogueShows) {
  load_level();
  until_handed_over();
  gm().respawn_vehicle();
  auto* ring =
      engine::GameObject::find(dialog("Respawn/Panel/Ring"))->get_component<engine::ui::Image>();
  step(333);
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
  EXPECT_LT(ring->fill_amount, 0.01f);
  step();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Failed);
  EXPECT_FALSE(shown(dialog("Respawn")));
  step();
  EXPECT_TRUE(shown(dialog("Failed")));
}

TEST_F(LevelTest, SecondFallWithinFiftyFramesOfARespawnIsIgnored) {
  load_level();
  until_handed_over();
  gm().respawn_vehicle();
  gm().Revive_chance();
  step(49);
  gm().respawn_vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  step();
  gm().respawn_vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
}

TEST_F(LevelTest, ThreeRepositionsThenFailureAndOneMoreAfterAReward) {
  load_level();
  until_handed_over();
  for (int i = 0; i < 3; ++i) {
    gm().current_Status = GameStatus::Game_Pause;
    gm().Reposition_Vehicle();
    EXPECT_EQ(gm().current_Status, GameStatus::Game_Play) << "reposition " << i + 1;
    step(10);
  }
  // A reward between: one more.
  gm().watch_video_reposition();  // no host to wait for: granted at once
  EXPECT_EQ(gm().repositionChance, 1);
  gm().Reposition_Vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  gm().Reposition_Vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Failed);
  step();
  EXPECT_TRUE(shown(dialog("Failed")));

  // The restart re-arms the counters.
  gm().onRestartClick();
  EXPECT_EQ(gm().repositionChance, 3);
  EXPECT_EQ(gm().reset_chance, 1);
}

TEST_F(LevelTest, WaitingCaptionCyclesThenGivesUpThenClears) {
  load_level();
  until_handed_over();
  videos_wait_for_host();
  gm().respawn_vehicle();
  gm().watch_video_revive();
  std::vector<std::string> seen{gm().loading_text->text};
  for (int i = 0; i < 55; ++i) {
    step();
    if (seen.back() != gm().loading_text->text) seen.push_back(gm().loading_text->text);
  }
  const std::vector<std::string> cycle = {"Loading", "Loading.", "Loading..", "Loading..."};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), cycle.begin(), cycle.end());
  expected.push_back("Video Not Found!");
  expected.push_back("");
  EXPECT_EQ(seen, expected);
  // Still waiting: the dialogue stays up until the ring runs out or the reward arrives.
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
  video_watched();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  EXPECT_FALSE(shown(dialog("Respawn")));
}

}  // namespace
}  // namespace level_test
