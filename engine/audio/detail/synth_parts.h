#pragma once
// Building blocks of the one-shot clips and the music. Times are seconds from
// the start of the buffer; sounds that run past its end are cut there (one-shot
// buffers are long enough for their tails; the music folds its tails round).
#include <initializer_list>

#include "engine/audio/detail/dsp.h"

namespace engine::synth::parts {

struct Partial {
  double hz;
  double amp;
  double decay;  // seconds for the partial to fall to 1/e
};

// Decaying sine partials struck together at `start`.
void add_partials(dsp::Buffer& out, double start, std::initializer_list<Partial> partials,
                  double attack = 0.0005);
// A low body blow: a sine gliding down from `from_hz` towards `to_hz`.
void add_thud(dsp::Buffer& out, dsp::Rng& rng, double start, double from_hz, double to_hz,
              double amp, double decay);
// A burst of filtered noise decaying from `start`.
void add_noise_burst(dsp::Buffer& out, dsp::Rng& rng, double start, double amp, double decay,
                     dsp::Biquad filter);
// Struck metal: inharmonic partials above `base_hz`.
void add_clank(dsp::Buffer& out, double start, double base_hz, double amp, double decay);
// A soft bell: a few harmonics and one slightly sharp overtone.
void add_chime(dsp::Buffer& out, double start, double hz, double amp, double decay);
// A buzzer note of odd harmonics held for `length` seconds.
void add_buzz(dsp::Buffer& out, double start, double length, double hz, double amp);

// The music loop, interleaved stereo.
dsp::Buffer music_loop();

}  // namespace engine::synth::parts
