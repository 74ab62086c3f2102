/*
 * Takes the effect and music switches from the progress record at start, and stores flipped values
 * in the preferences on request. Both toggles go through one helper and differ only in key and
 * static.
 */
#include "game/sound/audio_setting.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/runtime.h"
#include "engine/platform/preferences.h"
#include "game/data/pref_keys.h"
#include "game/sound/play_sound.h"

namespace game {

int AudioSetting::soundEffects = 1;
int AudioSetting::background = 1;

namespace {

// These values must stay the same as the initialisers above.
const engine::StaticReset kReset([] {
  AudioSetting::soundEffects = 1;
  AudioSetting::background = 1;
});

// 1 - current turns 1 into 0 and 0 into 1. The result is read back from the store after the flush.
int toggle_and_flush(std::string_view key, int current) {
  engine::PreferenceStore& store = engine::PreferenceStore::get();
  store.set_int(key, 1 - current);
  store.flush();
  return store.get_int(key);
}

}  // namespace

// Without a progress record both switches read 0, so a toggle would then write 1. The master
// volume ends at 1 whatever the switches say.
void AudioSetting::start() {
  engine::AudioListener::set_volume(0.0f);
  soundEffects = PlaySound::sound_switch();
  background = PlaySound::music_switch();
  engine::AudioListener::set_volume(1.0f);
}

int AudioSetting::ToggleSaveSoundEffectsSettings() {
  return toggle_and_flush(prefs::kSFX, soundEffects);
}

int AudioSetting::ToggleSaveBackgroundSoundSettings() {
  return toggle_and_flush(prefs::kBackgroundSound, background);
}

void AudioSetting::on_message(std::string_view method, std::string_view) {
  if (method == "ToggleSaveSoundEffectsSettings") ToggleSaveSoundEffectsSettings();
  if (method == "ToggleSaveBackgroundSoundSettings") ToggleSaveBackgroundSoundSettings();
}

}  // namespace game
