/*
 * Keeps the master volume and two icons in step with one stored number. Writers touch only the
 * preference, and the per-frame update is the one place that applies it, so a button press and a
 * change from elsewhere take the same path.
 */
#include "game/sound/music_manager.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "game/data/pref_keys.h"

namespace game {

// Only an absent key is filled in, so a stored 0 survives and the game stays muted.
void MusicManager::awake() {
  engine::PreferenceStore& store = engine::PreferenceStore::get();
  if (!store.has_key(prefs::kMusic)) store.set_int(prefs::kMusic, 1);
}

void MusicManager::setMusic(int num) { engine::PreferenceStore::get().set_int(prefs::kMusic, num); }

void MusicManager::on_message(std::string_view method, std::string_view argument) {
  if (method != "setMusic") return;
  int num = 0;
  const auto [end, error] =
      std::from_chars(argument.data(), argument.data() + argument.size(), num);
  // The whole argument must be one integer that fits: "1.5" stops at the point and is refused, as
  // is empty text. Nothing is stored then.
  if (error != std::errc() || end != argument.data() + argument.size()) {
    engine::log::error("MusicManager on " + game_object().path() +
                       ": setMusic needs a whole "
                       "number, got \"" +
                       std::string(argument) + "\"");
    return;
  }
  setMusic(num);
}

void MusicManager::update() {
  const int music = engine::PreferenceStore::get().get_int(prefs::kMusic);
  if (music != 1 && music != 0) return;
  const bool on = music == 1;
  engine::AudioListener::set_volume(on ? 1.0f : 0.0f);
  // Each icon is optional; an unset handle is skipped and the volume still follows the preference.
  if (engine::GameObject* icon = music_on.get()) icon->set_active(on);
  if (engine::GameObject* icon = music_off.get()) icon->set_active(!on);
}

}  // namespace game
