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
  LocalizationManager& table = LocalizationManager::GetInstance();
  // The text follows only the key and the language: on most frames both are as they were and the
  // label still shows what was put there, so nothing is looked up or built.
  if (shown_ && key == shown_key_ && table.language == shown_language_ && label->text == shown_)
    return;
  std::string text = table.label_text(key, game_object().path());
  shown_key_ = key;
  shown_language_ = table.language;
  shown_ = text;
  if (label->text != text) label->text = std::move(text);
}

}  // namespace game
