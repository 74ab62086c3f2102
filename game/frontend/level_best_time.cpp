#include "game/frontend/level_best_time.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/data/best_times.h"
#include "game/language/localization_manager.h"

namespace game {

void LevelBestTime::start() { update(); }

void LevelBestTime::update() {
  engine::ui::Text* label = get_component<engine::ui::Text>();
  if (!label) return;
  const std::optional<float> best = BestTimes::get().best(level);
  std::string text;
  if (best) {
    const auto word = LocalizationManager::GetInstance().GetValue("complete_best");
    text = std::string(word.value_or("Best")) + " " + format_run_time(*best);
  }
  if (label->text != text) label->text = std::move(text);
}

}  // namespace game
