// The level controller's start-up and its states: the chosen bike, the hand-over, failure and
// completion with slow motion and freeze, pause and resume by control and by Escape, restart
// and leaving for the menu.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/level/level_fixture.h"

namespace level_test {
namespace {

using game::GameStatus;

TEST_F(LevelTest, ChosenBikeAppearsAtTheStartATenthOfASecondAfterTheFirstFrame) {
  load_level("Level1", 4, 2);
  auto& g = gm();
  ASSERT_EQ(g.all_vehicles.size(), 3u);
  EXPECT_EQ(g.current_car.get(), g.all_vehicles[2].get());
  step(4);  // 5 frames: 0.083 s
  EXPECT_FALSE(g.all_vehicles[2]->active_self());
  step(2);  // 0.117 s
  EXPECT_TRUE(g.all_vehicles[2]->active_self());
  EXPECT_FALSE(g.all_vehicles[0]->active_self());
  EXPECT_FALSE(g.all_vehicles[1]->active_self());
  ASSERT_NE(bike(), nullptr);
  EXPECT_EQ(bike()->spawn_point.get(), engine::GameObject::find("StartCheckPoint"));
  EXPECT_EQ(g.current_Status, GameStatus::Game_Play);
  EXPECT_TRUE(shown("Game_Manager/Main Camera/HUD"));
  EXPECT_TRUE(engine::log::contains("changeState4"));
}

TEST_F(LevelTest, MissingGarageBikeFallsBackToThePlayerAndSaysWhich) {
  // A garage index the level does not hold: the active "Player" stands in, and is named.
  engine::GameObject* stand_in = engine::GameObject::create("StandIn");
  stand_in->set_tag("Player");
  load_level("Level1", 4, 7);
  EXPECT_EQ(gm().current_car.get(), stand_in);
  EXPECT_TRUE(engine::log::contains("StandIn"));
}

TEST_F(LevelTest, HandOverWithoutATimerOnlyLeavesTheCountdownOff) {
  load_level();
  until_handed_over();
  EXPECT_FALSE(gm().isTimeBased);
  EXPECT_FALSE(gm().isCount_Down);
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
}

TEST_F(LevelTest, FailureShowsTheFailedDialogueNextFrameThenFreezesAfter51SlowFrames) {
  load_level();
  until_handed_over();
  gm().current_Status = GameStatus::Game_Failed;
  step();
  EXPECT_EQ(gm().current_Status, GameStatus::Halt);
  EXPECT_TRUE(shown(dialog("Failed")));
  EXPECT_FALSE(shown("Game_Manager/Main Camera/HUD"));
  EXPECT_TRUE(engine::log::contains("insert 失败"));
  EXPECT_FLOAT_EQ(engine::Time::time_scale(), 0.2f);
  step(50);
  EXPECT_FLOAT_EQ(engine::Time::time_scale(), 0.2f);
  step();
  EXPECT_FLOAT_EQ(engine::Time::time_scale(), 0.0f);
}

TEST_F(LevelTest, EscapeTwicePausesAndResumes) {
  load_level();
  until_handed_over();
  press_escape();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Pause);
  EXPECT_TRUE(game::Game_Manager::isPause);
  EXPECT_FLOAT_EQ(engine::Time::time_scale(), 0.0f);
  EXPECT_TRUE(shown(dialog("Pause")));
  EXPECT_FALSE(shown("Game_Manager/Main Camera/HUD"));
  EXPECT_TRUE(engine::log::contains("changeState5"));
  step();
  press_escape();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  EXPECT_FALSE(game::Game_Manager::isPause);
  EXPECT_FLOAT_EQ(engine::Time::time_scale(), 1.0f);
  EXPECT_FALSE(shown(dialog("Pause")));
  EXPECT_TRUE(shown("Game_Manager/Main Camera/HUD"));
}

TEST_F(LevelTest, PauseAndResumeControlsAndTheRepeatedPause) {
  load_level();
  until_handed_over();
  gm().onPauseClick();
  EXPECT_TRUE(engine::log::contains("insert 暂停"));
  EXPECT_TRUE(shown(dialog("Pause")));
  // Pressed again while paused: the flag flips back, the dialogues stay as they are.
  gm().onPauseClick();
  EXPECT_FALSE(game::Game_Manager::isPause);
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Pause);
  EXPECT_TRUE(shown(dialog("Pause")));
  gm().onResumeClick();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  EXPECT_TRUE(gm().isCount_Down);
  EXPECT_FALSE(shown(dialog("Pause")));
}

TEST_F(LevelTest, EscapeWithTheRespawnDialogueUpFailsTheLevel) {
  load_level();
  until_handed_over();
  gm().respawn_vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
  press_escape();
  // The frame that reads the key hides the dialogue and reports the failure, which the same
  // step then turns into the failed dialogue.
  EXPECT_FALSE(shown(dialog("Respawn")));
  EXPECT_EQ(gm().current_Status, GameStatus::Halt);
  EXPECT_TRUE(shown(dialog("Failed")));
}

TEST_F(LevelTest, RestartFromTheFailedDialogueBeforeTheFreezeKeepsTimeRunning) {
  load_level();
  until_handed_over();
  bike()->transform().set_position({3.0f, 0.9f, 30.0f});
  gm().current_Status = GameStatus::Game_Failed;
  step(20);
  gm().onRestartClick();
  step(60);
  EXPECT_FLOAT_EQ(engine::Time::time_scale(), 1.0f);
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  EXPECT_FALSE(shown(dialog("Failed")));
  EXPECT_TRUE(shown("Game_Manager/Main Camera/HUD"));
  EXPECT_EQ(gm().repositionChance, 3);
  EXPECT_EQ(gm().reset_chance, 1);
  // Back at the start marker.
  EXPECT_NEAR(bike()->transform().position().z, 0.0f, 0.5f);
}

TEST_F(LevelTest, MenuControlLoadsTheMenuThreeSecondsLaterAndOpensTheLevelList) {
  load_level();
  until_handed_over();
  game::Game_Manager::next_level = "Level2";
  gm().onMenuClick();
  EXPECT_TRUE(game::Game_Manager::isLevelShow);
  EXPECT_EQ(game::Game_Manager::next_level, "");
  EXPECT_TRUE(shown(dialog("Loading")));
  EXPECT_TRUE(engine::log::contains("banner 返回菜单"));
  EXPECT_TRUE(gm().is_invoking("start_loading"));
  step(178);
  EXPECT_TRUE(gm().is_invoking("start_loading"));
  EXPECT_EQ(gm().menuLevelName, "Menu");
  step(3);
  EXPECT_EQ(engine::SceneManager::active_scene().name(), "Menu");
}

TEST_F(LevelTest, ControlModeSwitchCyclesThroughItsThreeModes) {
  load_level();
  auto& g = gm();
  EXPECT_EQ(g.vehicle_control_number, 1);
  g.switch_control();  // m = 1: tilt
  EXPECT_EQ(g.vehicle_control_number, 2);
  g.switch_control();  // m = 2: wheel, back to 0
  EXPECT_EQ(g.vehicle_control_number, 0);
  g.switch_control();  // m = 0: buttons
  EXPECT_EQ(g.vehicle_control_number, 1);
}

}  // namespace
}  // namespace level_test
