/*
 * Keeps the video-unlock overlays in step with the stored keys and opens a level when its rewarded
 * video pays out. The preference store is the link: the callback writes the key, then this panel
 * and Level_Screen each reread it, so neither hands state to the other.
 */
#include "game/frontend/levels_panel.h"

#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "game/data/pref_keys.h"
#include "game/frontend/frontend_util.h"
#include "game/frontend/level_screen.h"
#include "game/host/constant.h"

namespace game {

namespace {
// The screen code the host is told while the level list shows.
constexpr int kLevelListScreen = 2;
}  // namespace

void LevelsPanel::on_enable() { Constant::instance().changeState(kLevelListScreen); }

void LevelsPanel::start() { UpdateUnlock(); }

void LevelsPanel::UpdateUnlock() {
  engine::PreferenceStore& store = engine::PreferenceStore::get();
  for (size_t i = 0; i < Unlocks.size(); ++i)
    set_shown(Unlocks[i], store.get_int(prefs::unlock_key(int(i))) != 1);
}

void LevelsPanel::UnlockOpen(int value) {
  // An index outside Unlocks offers no video, though the overlays are still refreshed.
  const bool listed = value >= 0 && size_t(value) < Unlocks.size();
  if (listed && engine::PreferenceStore::get().get_int(prefs::unlock_key(value)) == 0) {
    // The video may outlast the panel: the key is written regardless, and the handle guards only
    // the refresh.
    engine::Handle<LevelsPanel> self(this);
    Constant::instance().openVideo([self, value] {
      engine::PreferenceStore::get().set_int(prefs::unlock_key(value), 1);
      // The player watched for this level: show it open now, not at the next visit.
      if (LevelsPanel* panel = self.get()) panel->UpdateUnlock();
      if (Level_Screen* list = Level_Screen::instance.get()) list->get_unlocked_levels();
    });
  }
  UpdateUnlock();
}

void LevelsPanel::on_message(std::string_view method, std::string_view argument) {
  if (method == "UpdateUnlock") return UpdateUnlock();
  if (method != "UnlockOpen") return;
  int value = 0;
  const auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
  // The whole argument has to be a number: "3" passes, while "3x" stops early and an empty one
  // gives an error code.
  if (ec != std::errc() || end != argument.data() + argument.size()) {
    engine::log::error("LevelsPanel on " + game_object().path() +
                       ": UnlockOpen needs a lock index, not \"" + std::string(argument) + "\"");
    return;
  }
  UnlockOpen(value);
}

}  // namespace game
