/*
 * Binds three sound component classes to their type names through one run-once initialiser.
 */
#include "game/sound/register.h"

#include "engine/core/reflect_impl.h"
#include "game/sound/audio_setting.h"
#include "game/sound/music_manager.h"
#include "game/sound/play_sound.h"

namespace game {

// The lambda runs only while `once` is first initialised, so repeat or concurrent calls register
// nothing twice.
void register_sound_components() {
  static const bool once = [] {
    engine::register_component<PlaySound>("PlaySound");
    engine::register_component<MusicManager>("MusicManager");
    engine::register_component<AudioSetting>("AudioSetting");
    return true;
  }();
  (void)once;
}

}  // namespace game
