/*
 * Keeps a button's label in step with the level's best time by polling each frame, rebuilding the
 * text only when the time or the language has changed.
 */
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
  const LocalizationManager& words = LocalizationManager::GetInstance();
  // Without made_, a level with no best time could match the empty initial values and keep
  // whatever text the scene gave the label.
  if (made_ && best == shown_best_ && words.language == shown_language_) return;
  made_ = true;
  shown_best_ = best;
  shown_language_ = words.language;
  label->text = best ? std::string(words.GetValue("complete_best").value_or("Best")) + " " +
                           format_run_time(*best)
                     : std::string();
}

}  // namespace game
