#include "game/language/button_mgr.h"

#include <string>

#include "engine/platform/preferences.h"
#include "game/data/pref_keys.h"
#include "game/language/localization_manager.h"

namespace game {

void ButtonMgr::changeLang() {
  engine::PreferenceStore& store = engine::PreferenceStore::get();
  const std::string current = store.get_string(prefs::kLang);
  const std::string_view next = current == LocalizationManager::chinese
                                    ? LocalizationManager::english
                                    : LocalizationManager::chinese;
  store.set_string(prefs::kLang, next);
  LocalizationManager::GetInstance().setLang(next);
}

void ButtonMgr::on_message(std::string_view method, std::string_view) {
  if (method == "changeLang") changeLang();
}

}  // namespace game
