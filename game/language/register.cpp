/*
 * Registers the language components from the initialiser of a function-local static, which C++
 * runs on the first call only, so later calls add nothing.
 */
#include "game/language/register.h"

#include "engine/core/reflect_impl.h"
#include "game/language/button_mgr.h"
#include "game/language/localization_image.h"
#include "game/language/localization_text.h"

namespace game {

void register_language_components() {
  static const bool once = [] {
    engine::register_component<LocalizationText>("LocalizationText");
    engine::register_component<LocalizationImage>("LocalizationImage");
    engine::register_component<ButtonMgr>("ButtonMgr");
    return true;
  }();
  (void)once;
}

}  // namespace game
