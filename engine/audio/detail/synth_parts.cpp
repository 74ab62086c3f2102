/*
 * Sums decaying tones, filtered noise and buzzes into a buffer the caller has already sized. Each
 * routine turns its start time into a frame, limits its length to the room left and adds to what
 * is there, so sounds may overlap. Thuds and noise bursts draw from the caller's generator, so
 * their call order changes the result.
 */
#include "engine/audio/detail/synth_parts.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"

namespace engine::synth::parts {

using namespace dsp;

namespace {
constexpr int kRate = kSampleRate;

int start_frame(double start) { return int(std::lround(start * kRate)); }

// Frames until an exponential decay of `decay` seconds is 80 dB down, within the buffer.
int decay_frames(const Buffer& out, int start, double decay) {
  // exp(-9.2) is about 0.0001, so a decay of 0.1 s runs for 0.92 s.
  const int tail = int(std::ceil(decay * 9.2 * kRate));
  // A start past the end leaves negative room, clamped here to no frames; a negative start is not
  // caught.
  return std::max(0, std::min(int(out.size()) - start, tail));
}
}  // namespace

void add_partials(Buffer& out, double start, std::initializer_list<Partial> partials,
                  double attack) {
  const int s = start_frame(start);
  // At least one frame, so an attack of zero cannot divide by zero.
  const double attack_frames = std::max(1.0, attack * kRate);
  for (const Partial& p : partials) {
    const int count = decay_frames(out, s, p.decay);
    const double fall = std::exp(-1.0 / (p.decay * kRate));
    // A running product replaces an exp per sample, so the envelope must be called once per frame,
    // in order.
    double g = p.amp;
    add_sine(out.data() + s, count, p.hz, 0.0, kRate, [&](int i) {
      const double rise = i < attack_frames ? i / attack_frames : 1.0;
      g *= fall;
      return rise * g;
    });
  }
}

void add_thud(Buffer& out, Rng& rng, double start, double from_hz, double to_hz, double amp,
              double decay) {
  const int s = start_frame(start);
  const int count = decay_frames(out, s, decay);
  const double tau = decay * kRate, glide = 0.05 * kRate, attack = 0.001 * kRate;
  // This takes one draw even when no frame fits.
  double phase = rng.uniform() * 0.2;
  for (int i = 0; i < count; ++i) {
    const double hz = to_hz + (from_hz - to_hz) * std::exp(-i / glide);
    // The phase is accumulated because the pitch moves: from 120 to 42 Hz it is near 71 Hz after
    // 0.05 s.
    phase += kTwoPi * hz / kRate;
    const double rise = i < attack ? i / attack : 1.0;
    out[size_t(s + i)] += float(amp * rise * std::exp(-i / tau) * std::sin(phase));
    // A weaker panel mode a little above, dying sooner.
    out[size_t(s + i)] +=
        float(0.3 * amp * rise * std::exp(-i / (0.6 * tau)) * std::sin(1.6 * phase));
  }
}

void add_noise_burst(Buffer& out, Rng& rng, double start, double amp, double decay, Biquad filter) {
  const int s = start_frame(start);
  const int count = decay_frames(out, s, decay);
  const double tau = decay * kRate;
  // The decay is applied before the filter, so the filter's own ringing follows the burst.
  for (int i = 0; i < count; ++i)
    out[size_t(s + i)] += float(amp * filter.process(float(std::exp(-i / tau) * rng.bipolar())));
}

void add_clank(Buffer& out, double start, double base_hz, double amp, double decay) {
  // Ratios of a struck plate's modes.
  static constexpr double kRatio[] = {1.0, 2.51, 4.24, 6.41, 8.46};
  static constexpr double kAmp[] = {0.5, 0.35, 0.25, 0.18, 0.1};
  static constexpr double kDecay[] = {1.0, 0.7, 0.5, 0.35, 0.25};
  // Higher modes are weaker and shorter: at base 410 Hz and decay 0.5 s, the last is about 3469 Hz
  // with 0.125 s.
  for (int k = 0; k < 5; ++k)
    add_partials(out, start, {{base_hz * kRatio[k], amp * kAmp[k], decay * kDecay[k]}});
}

void add_chime(Buffer& out, double start, double hz, double amp, double decay) {
  add_partials(out, start,
               {{hz, amp, decay},
                {2 * hz, 0.4 * amp, 0.6 * decay},
                {3 * hz, 0.15 * amp, 0.4 * decay},
                {4.2 * hz, 0.08 * amp, 0.25 * decay}},
               0.003);
}

void add_buzz(Buffer& out, double start, double length, double hz, double amp) {
  const int s = start_frame(start);
  const int count = std::min(int(out.size()) - s, int(length * kRate));
  const double attack = 0.008 * kRate, release = 0.04 * kRate;
  auto env = [&](int i) {
    const double rise = std::min(1.0, i / attack);
    // Measured back from the clipped count, so a note cut by the buffer's end still fades.
    const double fall = std::min(1.0, (count - i) / release);
    return amp * rise * std::max(0.0, fall);
  };
  for (int k = 1; k <= 9; k += 2)
    add_sine(out.data() + s, count, k * hz, 0.0, kRate, [&](int i) { return env(i) / k; });
  add_sine(out.data() + s, count, 2 * hz, 0.0, kRate, [&](int i) { return 0.2 * env(i); });
}

}  // namespace engine::synth::parts
