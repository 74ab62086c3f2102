/*
 * Passes the master volume and the listener's registration on to the audio system. Without a
 * runtime the volume reads as 1 and setting it does nothing.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/math/math.h"

namespace engine {

float AudioListener::volume() {
  Runtime* rt = Runtime::current_or_null();
  return rt ? rt->system<AudioSystem>().master_volume() : 1.0f;
}

void AudioListener::set_volume(float volume) {
  if (Runtime* rt = Runtime::current_or_null()) rt->system<AudioSystem>().set_master_volume(volume);
}

void AudioListener::on_enable() { Runtime::current().system<AudioSystem>().add_listener(this); }

// Unlike enabling, this accepts a missing runtime or audio system, so it can run during teardown.
void AudioListener::on_disable() {
  if (Runtime* rt = Runtime::current_or_null())
    if (AudioSystem* s = rt->find_system<AudioSystem>()) s->remove_listener(this);
}

void AudioListener::on_destroy() { on_disable(); }

}  // namespace engine
