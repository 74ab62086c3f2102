/*
 * Ties audio component types to their scene names and the clip type to its loader.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/pitch_sweep.h"
#include "engine/core/reflect_impl.h"

namespace engine {

void register_audio_components() {
  // A static's initialiser runs once, so later calls register nothing again.
  static const bool registered = [] {
    register_component<AudioSource>("AudioSource");
    register_component<AudioListener>("AudioListener");
    register_component<PitchSweep>("PitchSweep");
    Assets::register_loader<AudioClip>(load_audio_clip);
    return true;
  }();
  (void)registered;
}

}  // namespace engine
