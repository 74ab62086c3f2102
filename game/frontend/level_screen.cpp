/*
 * Drives the level list: it hides the overlays of open levels, scrolls to and marks a newly opened
 * one, and turns a button press into a delayed scene load. Two tests decide what is open, and they
 * differ: overlays accept a progress flag or a stored key, while starting Level2 to Level8 needs
 * the key. Game_Manager::isLoadingADShow links the steps, since the scroll and the marker appear
 * only while it is set and the first accepted choice clears it. The chosen name travels to the
 * store scene in Store_Manager::selected_level.
 */
#include "game/frontend/level_screen.h"

#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/platform/preferences.h"
#include "game/data/data_utility.h"
#include "game/data/pref_keys.h"
#include "game/frontend/frontend_util.h"
#include "game/frontend/store_manager.h"
#include "game/level/game_manager.h"

namespace game {

engine::Handle<Level_Screen> Level_Screen::instance;

namespace {

const engine::StaticReset kReset([] { Level_Screen::instance.reset(); });

bool key_open(int k) { return engine::PreferenceStore::get().get_int(prefs::unlock_key(k)) == 1; }

int level_flag(int n) {
  data_utility* d = data_utility::instance.get();
  if (!d) return n == 1 ? 1 : 0;  // without a record only Level1 counts as open
  const int* flag = d->level(n);
  return flag ? *flag : 0;
}

// "Level1" … "Level12" → 1 … 12; 0 for any other name.
int level_number(std::string_view name) {
  // Built once, on first use; std::less<> lets find take the string_view without making a string.
  static const std::map<std::string, int, std::less<>> table = [] {
    std::map<std::string, int, std::less<>> t;
    for (int n = 1; n <= 12; ++n) t["Level" + std::to_string(n)] = n;
    return t;
  }();
  auto it = table.find(name);
  return it == table.end() ? 0 : it->second;
}

// Level9's key: it opens no level of the list, only the promise of more.
constexpr int kMoreLevelsKey = 7;

}  // namespace

bool Level_Screen::overlay_open(int n) {
  if (n < 1 || n > kListedLevels) return false;
  if (level_flag(n) == 1) return true;
  // Keys lag the level numbers by two, so Level3 looks at key 1; Level1 has no key and rests on
  // its flag alone.
  return n >= 2 && key_open(n - 2);
}

bool Level_Screen::may_load(std::string_view level_name) {
  const int n = level_number(level_name);
  if (n == 0) return true;
  if (n == 1) return level_flag(1) == 1;
  // Level8 uses key 6, the last one that starts a level; 9 to 12 fall through to false.
  if (n <= 8) return key_open(n - 2);
  return false;
}

bool Level_Screen::isLevelSlide() {
  const std::string& next = Game_Manager::next_level;
  return next == "Level5" || next == "Level6" || next == "Level7" || next == "Level8";
}

void Level_Screen::start() {
  instance = this;
  invoke("get_unlocked_levels", kUnlockDelay, [this] { get_unlocked_levels(); });
  // Set slightly later than the overlay step, so the list scrolls and the marker shows after the
  // locks are up to date.
  invoke("level_selected", kScrollDelay, [this] { level_selected(); });
}

void Level_Screen::on_destroy() {
  if (instance.get() == this) instance.reset();
}

void Level_Screen::get_unlocked_levels() {
  // The scene may supply fewer overlays than kListedLevels, so both bounds apply. Overlays are
  // only hidden here, never shown again.
  for (int n = 1; n <= kListedLevels && n <= int(locked_level.size()); ++n)
    if (overlay_open(n)) set_shown(locked_level[size_t(n - 1)], false);
}

void Level_Screen::level_selected() {
  if (!Game_Manager::isLoadingADShow) return;
  if (engine::ui::Scrollbar* bar = level_scrollbar.get(); bar && isLevelSlide())
    bar->set_value(kLaterHalfScroll);
  // The button of the level just opened carries a "new" marker, shown now.
  if (Game_Manager::next_level.empty()) return;
  // The lookup is by name, so the button object has to carry the level's scene name.
  if (engine::GameObject* button = engine::GameObject::find(Game_Manager::next_level))
    if (engine::Transform* marker = button->transform().find(kNewMarker))
      marker->game_object().set_active(true);
}

void Level_Screen::Load_level(std::string_view level_name) {
  invoke("HideBanner", kHideBannerDelay, [this] { HideBanner(); });
  const int n = level_number(level_name);
  // Handled before may_load, which refuses Level9, and before isLoadingADShow is touched.
  if (n == 9) {
    if (key_open(kMoreLevelsKey)) {
      set_shown(more_levels_text, true);
      invoke("hide_text", kMoreLevelsSeconds, [this] { hide_text(); });
    }
    return;
  }
  if (!may_load(level_name)) return;

  set_shown(loadingPanel, true);
  Store_Manager::selected_level = std::string(level_name);
  invoke("start_level", kStoreDelay, [this] { start_level(); });
  if (Game_Manager::isLoadingADShow) {
    Game_Manager::isLoadingADShow = false;
    invoke("show_admob_int", kAdDelay, [this] { show_admob_int(); });
  }
  click();
}

void Level_Screen::start_level() { engine::SceneManager::load_scene("Store"); }

void Level_Screen::hide_text() { set_shown(more_levels_text, false); }

void Level_Screen::on_message(std::string_view method, std::string_view argument) {
  if (method == "Load_level") return Load_level(argument);
  static const Dispatch<Level_Screen> table = {
      {"get_unlocked_levels", &Level_Screen::get_unlocked_levels},
      {"level_selected", &Level_Screen::level_selected},
      {"start_level", &Level_Screen::start_level},
      {"hide_text", &Level_Screen::hide_text},
  };
  dispatch(table, *this, method);
}

}  // namespace game
