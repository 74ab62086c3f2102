#pragma once
// Sweeps the pitch of an audio source up and back down, smoothly, over and over:
// an engine revving in a sound sample, a siren.
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {

class PitchSweep final : public Behaviour {
 public:
  // The source to sweep; empty: the audio source on this object.
  Handle<AudioSource> source;
  float low_pitch = 1.0f;
  float high_pitch = 3.0f;
  float period = 6.0f;  // seconds of game time from low to high and back

  template <class F>
  void fields(F& f) {
    f("source", source);
    f("low_pitch", low_pitch);
    f("high_pitch", high_pitch);
    f("period", period);
  }

  void update() override;

 private:
  float elapsed_ = 0.0f;  // seconds of game time since the sweep began
};

}  // namespace engine
