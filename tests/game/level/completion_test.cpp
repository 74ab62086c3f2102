// Completing a level: the reward by level, the next level opened for the run, the unlock key
// stored by Next, and the video variant of Next.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"
#include "game/data/best_times.h"
#include "game/data/data_utility.h"
#include "game/language/localization_manager.h"
#include "tests/game/level/level_fixture.h"

namespace level_test {
namespace {

using game::GameStatus;

struct RewardCase {
  const char* scene;
  int index;
  int cash;
  int opened;  // the level number opened, 0 none
};

TEST_F(LevelTest, CompletionPaysByLevelAndOpensTheNextForThisRun) {
  const RewardCase cases[] = {
      {"Level1", 4, 5000, 2}, {"Level3", 6, 12000, 4}, {"Level9", 12, 35000, 10},
      {"Level11", 14, 0, 12}, {"Level12", 15, 0, 0},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.scene);
    stop();  // a fresh run for each level
    start();
    load_level(c.scene, c.index);
    game::data_utility* record = game::data_utility::instance.get();
    ASSERT_NE(record, nullptr);
    const int cash = record->total_cash;
    gm().current_Status = GameStatus::Game_Complete;
    step();
    EXPECT_EQ(record->total_cash - cash, c.cash);
    if (c.opened) {
      EXPECT_EQ(*record->level(c.opened), 1);
      EXPECT_EQ(game::Game_Manager::next_level, "Level" + std::to_string(c.opened));
    }
    EXPECT_TRUE(game::Game_Manager::isLoadingADShow);
    EXPECT_TRUE(shown(dialog("Complete")));
    EXPECT_FALSE(shown("Game_Manager/Main Camera/HUD"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_TRUE(engine::log::contains("insert 完成"));
  }
}

TEST_F(LevelTest, CompleteDialogueShowsTheRunTimeAndTheBestForThisBike) {
  load_level("Level1", 4, 1);
  until_handed_over();
  step(600);  // ten seconds of riding
  gm().current_Status = GameStatus::Game_Complete;
  step();
  // In the language of the run (Chinese on this channel).
  const auto& words = game::LocalizationManager::GetInstance();
  const std::string time = std::string(*words.GetValue("complete_time")) + " 0:1";
  const std::string best = std::string(*words.GetValue("complete_best")) + " 0:1";
  EXPECT_EQ(gm().run_time_text->text.substr(0, time.size() + 1), time + "0");
  EXPECT_EQ(gm().best_time_text->text, *words.GetValue("complete_new_best"));
  EXPECT_TRUE(game::BestTimes::get().best("Level1", 1));

  // A slower run on the same bike keeps the best and shows it.
  gm().onRestartClick();
  step(900);
  gm().current_Status = GameStatus::Game_Complete;
  step();
  EXPECT_EQ(gm().run_time_text->text.substr(0, time.size() + 1), time + "5");
  EXPECT_EQ(gm().best_time_text->text.substr(0, best.size() + 1), best + "0");
}

TEST_F(LevelTest, NextOnLevel1StoresUnlock0AndReturnsToTheLevelList) {
  load_level("Level1", 4);
  gm().current_Status = GameStatus::Game_Complete;
  step();
  gm().onNextClick();
  EXPECT_EQ(engine::PreferenceStore::get().get_int("unlock0"), 1);
  EXPECT_TRUE(game::Game_Manager::isLevelShow);
  EXPECT_EQ(game::Game_Manager::next_level, "Level2");
  EXPECT_TRUE(shown(dialog("Loading")));
  EXPECT_TRUE(gm().is_invoking("start_loading"));
  // On disk at once, not only at the next clean exit.
  EXPECT_NE(testing_support::read_text(temp.file("prefs.json")).find("unlock0"), std::string::npos);
}

// Next lets time run for the way out; a bike still rolling into the finish must not complete the
// level again (the second completion would freeze the world and the menu would never load).
TEST_F(LevelTest, FinishTouchedAgainAfterNextStillLeavesForTheMenu) {
  load_level("Level1", 4);
  until_handed_over();
  const engine::LoadResult r = engine::load_scene_text(
      R"({"objects": [{"name": "FinishWall", "tag": "LevelFinish",
                       "components": [{"type": "BoxCollider"}]}]})",
      "finish");
  ASSERT_TRUE(r.ok);
  engine::Collision touch;
  touch.collider = engine::GameObject::find("FinishWall")->get_component<engine::Collider>();
  ASSERT_NE(touch.collider, nullptr);
  engine::Behaviour& bike_events = *bike();
  ASSERT_EQ(gm().current_Status, GameStatus::Game_Play);
  bike_events.on_collision_enter(touch);
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Complete);
  step();
  gm().onNextClick();
  bike_events.on_collision_enter(touch);
  step(int(3.0f * 60.0f) + 2);
  int completions = 0;
  for (const engine::LogLine& line : engine::log::captured())
    completions += line.text == "insert 完成";
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(engine::SceneManager::active_scene().name(), "Menu");
}

TEST_F(LevelTest, LeavingACompletedLevelByMenuStoresNoUnlock) {
  load_level("Level2", 5);
  gm().current_Status = GameStatus::Game_Complete;
  step();
  gm().onMenuClick();
  EXPECT_FALSE(engine::PreferenceStore::get().has_key("unlock1"));
}

TEST_F(LevelTest, NextAfterAVideoPaysFiveThousandOnlyOnceWatched) {
  load_level("Level1", 4);
  videos_wait_for_host();
  gm().current_Status = GameStatus::Game_Complete;
  step();
  // With videos offered, the publisher's free-reward dialog pops up over the complete dialogue.
  EXPECT_TRUE(shown("RewardController/RewardCanvas_Landscape/RewardPanel/FreeReward"));
  game::data_utility* record = game::data_utility::instance.get();
  const int cash = record->total_cash;
  gm().onNextClicks();
  step(10);
  EXPECT_EQ(record->total_cash, cash);
  EXPECT_FALSE(engine::PreferenceStore::get().has_key("unlock0"));
  video_watched();
  EXPECT_EQ(record->total_cash, cash + 5000);
  EXPECT_EQ(engine::PreferenceStore::get().get_int("unlock0"), 1);
  EXPECT_TRUE(gm().is_invoking("start_loading"));
}

}  // namespace
}  // namespace level_test
