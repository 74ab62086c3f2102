// A level button's best time: nothing before the level has been finished, then the best run on
// any bike, in the player's language.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/register.h"
#include "engine/ui/text.h"
#include "game/data/best_times.h"
#include "game/frontend/level_best_time.h"
#include "game/language/localization_manager.h"
#include "tests/support/runtime_fixture.h"

namespace {

class LevelBestTimeTest : public testing_support::RuntimeTest {};

TEST_F(LevelBestTimeTest, ShowsTheBestRunOnAnyBikeOnceTheLevelIsFinished) {
  engine::register_engine_components();
  engine::GameObject* button = engine::GameObject::create("Best");
  auto* label = button->add_component<engine::ui::Text>();
  button->add_component<game::LevelBestTime>()->level = "Level2";
  step();
  EXPECT_EQ(label->text, "");
  game::BestTimes::get().record("Level2", 4, 75.0f);
  game::BestTimes::get().record("Level2", 0, 70.5f);
  game::BestTimes::get().record("Level3", 0, 50.0f);
  step();
  const auto word = game::LocalizationManager::GetInstance().GetValue("complete_best");
  ASSERT_TRUE(word);
  EXPECT_EQ(label->text, std::string(*word) + " 1:10.50");
}

}  // namespace
