#include "game/language/localization_text.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/language/localization_manager.h"

namespace game {

void LocalizationText::start() { apply(); }

void LocalizationText::update() { apply(); }

void LocalizationText::apply() {
  auto* label = get_component<engine::ui::Text>();
  if (!label) {
    if (!reported_)
      engine::log::error("LocalizationText on " + game_object().path() +
                         ": no Text on this object; nothing is shown");
    reported_ = true;
    return;
  }
  std::string text = LocalizationManager::GetInstance().label_text(key, game_object().path());
  if (label->text != text) label->text = std::move(text);
}

}  // namespace game
