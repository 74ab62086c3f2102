/*
 * Swaps the object's picture when the table's language differs from the one last applied, so an
 * unchanged frame costs one string comparison.
 */
#include "game/language/localization_image.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "game/language/localization_manager.h"

namespace game {

void LocalizationImage::start() { apply(LocalizationManager::GetInstance().language); }

void LocalizationImage::update() {
  const std::string& language = LocalizationManager::GetInstance().language;
  if (key != language) apply(language);
}

void LocalizationImage::apply(const std::string& language) {
  // Recorded even when the image is missing, so update() does not retry each frame; reported_
  // keeps later language changes from logging the error again.
  key = language;
  auto* image = get_component<engine::ui::Image>();
  if (!image) {
    if (!reported_)
      engine::log::error("LocalizationImage on " + game_object().path() +
                         ": no Image on this object; nothing is shown");
    reported_ = true;
    return;
  }
  if (language == LocalizationManager::chinese)
    image->texture = zh;
  else if (language == LocalizationManager::english)
    image->texture = en;
}

}  // namespace game
