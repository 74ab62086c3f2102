#include "engine/audio/pitch_sweep.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

void PitchSweep::update() {
  AudioSource* s = source ? source.get() : get_component<AudioSource>();
  if (!s || period <= 0.0f) return;
  elapsed_ = std::fmod(elapsed_ + Time::delta_time(), period);
  // A raised cosine: it eases in and out at both ends, as revs do.
  const float u = 0.5f - 0.5f * std::cos(2.0f * kPi * elapsed_ / period);
  s->pitch = low_pitch + (high_pitch - low_pitch) * u;
}

}  // namespace engine
