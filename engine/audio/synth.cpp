#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/detail/dsp.h"
#include "engine/audio/detail/synth_parts.h"

namespace engine::synth {
namespace {

using namespace dsp;

constexpr int kRate = kSampleRate;

int frames(double seconds) { return int(std::lround(seconds * kRate)); }

SynthClip mono(Buffer samples, bool loops) {
  SynthClip c;
  c.samples = std::move(samples);
  c.loops = loops;
  return c;
}

// --- loops --------------------------------------------------------------------------

// Every engine and tyre loop is two seconds long: long enough that its noise
// does not sound repeated, short enough to synthesise in a few milliseconds.
constexpr int kLoopFrames = 2 * kRate;

// sin(2π·m/N) for m in 0 … N: whole-cycle tones over a loop of N frames are
// read from it by exact integer phase, so they end where they began.
class LoopSines {
 public:
  explicit LoopSines(int n) : table_(size_t(n)) {
    for (int m = 0; m < n; ++m) table_[size_t(m)] = std::sin(kTwoPi * m / n);
  }
  // sin(2π·(cycles·i + offset)/N)
  double at(int64_t cycles, int64_t i, int64_t offset) const {
    const int64_t n = int64_t(table_.size());
    return table_[size_t(((cycles * i + offset) % n + n) % n)];
  }

 private:
  std::vector<double> table_;
};

const LoopSines& loop_sines() {
  static const LoopSines sines(kLoopFrames);
  return sines;
}

struct EngineVoice {
  int fire_cycles;  // firing events per loop (even), so the firing rate is cycles / 2 Hz
  double rolloff;   // harmonic k has amplitude 1 / k^rolloff before the resonances
  double formant_hz, formant_gain, formant_width_hz;  // exhaust resonance
  double formant2_hz, formant2_gain, formant2_width_hz;
  double half_orders;  // 0 … 1: strength of the half orders of an uneven (twin) firing
  double jitter;       // 0 … 1: spread of loudness from one firing to the next
  double noise;        // combustion noise level against the harmonics
  double noise_hz;     // centre of the combustion noise band, Hz
  double drive;        // saturation of the sum
  double top_hz;       // highest partial, Hz at pitch 1
  uint64_t seed;
};

double resonance(double hz, double centre, double width) {
  const double d = (hz - centre) / width;
  return std::exp(-d * d);
}

// The harmonic series of a firing frequency, each harmonic a whole number of
// cycles over the loop, with loudness that varies from firing to firing and
// noise pulsed at the firing rate.
Buffer engine_layer(const EngineVoice& v) {
  const int n = kLoopFrames;
  const LoopSines& sines = loop_sines();
  Rng rng(v.seed);
  const double fire_hz = v.fire_cycles * double(kRate) / n;

  Buffer tone(size_t(n), 0.0f);
  // Orders in halves: order o sounds at o/2 times the firing rate.
  for (int o = 1; o * fire_hz / 2.0 <= v.top_hz; ++o) {
    const double k = o / 2.0, hz = k * fire_hz;
    double a = std::pow(k, -v.rolloff) *
               (1.0 + v.formant_gain * resonance(hz, v.formant_hz, v.formant_width_hz) +
                v.formant2_gain * resonance(hz, v.formant2_hz, v.formant2_width_hz));
    if (o % 2 == 1) a *= v.half_orders;
    const int64_t offset = int64_t(rng.uniform() * n);
    if (a < 1e-4) continue;
    const int64_t cycles = int64_t(o) * v.fire_cycles / 2;
    for (int i = 0; i < n; ++i) tone[size_t(i)] += float(a * sines.at(cycles, i, offset));
  }
  normalise(tone, 1.0f);

  // Loudness per firing, eased from one to the next; the list wraps, so the
  // last firing eases into the first.
  std::vector<double> gain(size_t(v.fire_cycles));
  for (double& g : gain) g = 1.0 + v.jitter * rng.bipolar();
  Buffer noise = white_noise(size_t(n), rng);
  filter_loop(noise, Biquad::bandpass(v.noise_hz, 0.8, kRate));
  normalise(noise, 1.0f);

  Buffer out(size_t(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    const double pos = double(i) * v.fire_cycles / n;
    const int c = int(pos);
    const double frac = pos - c;
    const double ease = 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * frac);
    const double g =
        gain[size_t(c)] + (gain[size_t((c + 1) % v.fire_cycles)] - gain[size_t(c)]) * ease;
    const double pulse = std::pow(0.5 + 0.5 * std::cos(kTwoPi * frac), 4.0);
    out[size_t(i)] = float(g * (tone[size_t(i)] + v.noise * pulse * noise[size_t(i)]));
  }
  normalise(out, 1.0f);
  saturate(out, v.drive);
  remove_mean(out);
  normalise(out, 0.5f);
  return out;
}

Buffer engine_idle() {
  // A lumpy twin ticking over at 45 firings a second, its half orders giving the
  // uneven beat; played at pitch 1 under the low layer.
  return engine_layer({.fire_cycles = 90,
                       .rolloff = 1.0,
                       .formant_hz = 160,
                       .formant_gain = 2.0,
                       .formant_width_hz = 80,
                       .formant2_hz = 520,
                       .formant2_gain = 0.4,
                       .formant2_width_hz = 150,
                       .half_orders = 0.6,
                       .jitter = 0.18,
                       .noise = 0.18,
                       .noise_hz = 600,
                       .drive = 1.6,
                       .top_hz = 2500,
                       .seed = 0x1D1E});
}

Buffer engine_low() {
  // Off the throttle: muffled, few upper harmonics. 75 firings a second at pitch
  // 1, so 90 Hz at idle revolutions (pitch 1.2) and 165 Hz at the shift point.
  return engine_layer({.fire_cycles = 150,
                       .rolloff = 1.3,
                       .formant_hz = 250,
                       .formant_gain = 1.5,
                       .formant_width_hz = 120,
                       .formant2_hz = 700,
                       .formant2_gain = 0.5,
                       .formant2_width_hz = 200,
                       .half_orders = 0.25,
                       .jitter = 0.06,
                       .noise = 0.08,
                       .noise_hz = 500,
                       .drive = 1.2,
                       .top_hz = 2000,
                       .seed = 0x10E});
}

Buffer engine_high() {
  // On the throttle: the same firing rate as the low layer (they cross-fade at
  // one pitch), brighter and with more rasp.
  return engine_layer({.fire_cycles = 150,
                       .rolloff = 0.75,
                       .formant_hz = 380,
                       .formant_gain = 1.8,
                       .formant_width_hz = 150,
                       .formant2_hz = 1100,
                       .formant2_gain = 1.0,
                       .formant2_width_hz = 300,
                       .half_orders = 0.2,
                       .jitter = 0.04,
                       .noise = 0.22,
                       .noise_hz = 1800,
                       .drive = 2.2,
                       .top_hz = 3500,
                       .seed = 0x41E});
}

// Multiplies by 1 + depth·sin(2π·cycles·i/N + phase): a whole number of cycles per loop.
void loop_tremolo(Buffer& x, int cycles, double depth, double phase) {
  const double n = double(x.size());
  for (size_t i = 0; i < x.size(); ++i)
    x[i] *= float(1.0 + depth * std::sin(kTwoPi * cycles * double(i) / n + phase));
}

void mix(Buffer& into, const Buffer& from, float gain) {
  for (size_t i = 0; i < into.size() && i < from.size(); ++i) into[i] += gain * from[i];
}

Buffer filtered_loop_noise(Rng& rng, std::initializer_list<Biquad> filters) {
  Buffer b = white_noise(size_t(kLoopFrames), rng);
  for (const Biquad& f : filters) filter_loop(b, f);
  normalise(b, 1.0f);
  return b;
}

Buffer nitro() {
  Rng rng(0xB005);
  Buffer hiss = filtered_loop_noise(
      rng, {Biquad::highpass(2000, 0.7, kRate), Biquad::lowpass(9000, 0.7, kRate)});
  Buffer roar = filtered_loop_noise(
      rng, {Biquad::lowpass(300, 0.7, kRate), Biquad::lowpass(300, 0.7, kRate)});
  loop_tremolo(roar, 46, 0.2, 0.0);  // 23 Hz flutter of the flame
  loop_tremolo(hiss, 6, 0.08, 1.0);  // 3 Hz surge
  mix(hiss, roar, 0.55f);
  remove_mean(hiss);
  normalise(hiss, 0.55f);
  return hiss;
}

Buffer tyre_tarmac() {
  Rng rng(0x7A7A);
  Buffer rumble = filtered_loop_noise(
      rng, {Biquad::lowpass(180, 0.7, kRate), Biquad::lowpass(180, 0.7, kRate)});
  Buffer texture = filtered_loop_noise(rng, {Biquad::bandpass(900, 0.8, kRate)});
  loop_tremolo(rumble, 28, 0.15, 0.0);  // 14 Hz tread pattern
  mix(rumble, texture, 0.22f);
  remove_mean(rumble);
  normalise(rumble, 0.6f);
  return rumble;
}

Buffer tyre_dirt() {
  Rng rng(0xD127);
  Buffer out = filtered_loop_noise(
      rng, {Biquad::lowpass(250, 0.7, kRate), Biquad::lowpass(250, 0.7, kRate)});
  // Gravel: short grains of noise at random places, their tails wrapping.
  Buffer grains(size_t(kLoopFrames + frames(0.05)), 0.0f);
  for (int g = 0; g < 160; ++g) {
    const int start = int(rng.uniform() * kLoopFrames);
    const double amp = rng.range(0.2, 1.0), tau = rng.range(0.002, 0.008) * kRate;
    for (int i = 0; i < int(5 * tau) && start + i < int(grains.size()); ++i)
      grains[size_t(start + i)] += float(amp * std::exp(-i / tau) * rng.bipolar());
  }
  fold_tail(grains, size_t(kLoopFrames));
  filter_loop(grains, Biquad::bandpass(2200, 0.6, kRate));
  normalise(grains, 1.0f);
  Buffer crunch = filtered_loop_noise(rng, {Biquad::bandpass(1200, 0.9, kRate)});
  loop_tremolo(crunch, 10, 0.5, 2.0);
  mix(out, grains, 0.45f);
  mix(out, crunch, 0.25f);
  remove_mean(out);
  normalise(out, 0.6f);
  return out;
}

Buffer skid() {
  // A tyre squeal near 850 Hz that wavers at 7 Hz and wanders slowly, over
  // broadband scrubbing noise. Every modulation completes whole cycles per loop.
  const int n = kLoopFrames;
  Rng rng(0x5C1D);
  Buffer out(size_t(n), 0.0f);
  const double carrier_cycles = 1700, vib_cycles = 14, wander_cycles = 2;
  const double vib_dev = 30.0 / 7.0, wander_dev = 40.0 / 1.0;  // deviation / rate
  const double wander_phase = rng.uniform() * kTwoPi;
  const double harmonic_amp[] = {1.0, 0.3, 0.12};
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / n;
    const double phase = kTwoPi * std::fmod(carrier_cycles * i, double(n)) / n +
                         vib_dev * std::sin(kTwoPi * vib_cycles * t) +
                         wander_dev * std::sin(kTwoPi * wander_cycles * t + wander_phase) / 1.0;
    double s = 0;
    for (int k = 0; k < 3; ++k) s += harmonic_amp[k] * std::sin((k + 1) * phase);
    const double flutter = 1.0 + 0.25 * std::sin(kTwoPi * 22 * t);
    out[size_t(i)] = float(s * flutter);
  }
  normalise(out, 1.0f);
  Buffer scrub = filtered_loop_noise(rng, {Biquad::bandpass(2500, 1.0, kRate)});
  Buffer rubber = filtered_loop_noise(rng, {Biquad::bandpass(600, 0.9, kRate)});
  mix(out, scrub, 0.35f);
  mix(out, rubber, 0.2f);
  saturate(out, 1.3);
  remove_mean(out);
  normalise(out, 0.6f);
  return out;
}

Buffer countdown_beep() {
  // One second: a 0.16 s beep at B5, then silence until the next.
  Buffer out(size_t(kRate), 0.0f);
  const int attack = frames(0.004), hold = frames(0.14), release = frames(0.02);
  auto env = [&](int i) {
    if (i < attack) return 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * i / attack);
    if (i < hold) return 1.0;
    if (i < hold + release) return 0.5 + 0.5 * std::cos(kTwoPi * 0.5 * (i - hold) / release);
    return 0.0;
  };
  const int len = hold + release;
  add_sine(out.data(), len, 987.77, 0.0, kRate, env);
  add_sine(out.data(), len, 1975.5, 0.0, kRate, [&](int i) { return 0.25 * env(i); });
  add_sine(out.data(), len, 2963.3, 0.0, kRate, [&](int i) { return 0.08 * env(i); });
  normalise(out, 0.6f);
  return out;
}

// --- one-shots ----------------------------------------------------------------------

Buffer one_shot(double seconds) { return Buffer(size_t(frames(seconds)), 0.0f); }

void finish_one_shot(Buffer& x, float level) {
  fade_ends(x, frames(0.0005), frames(0.01));
  normalise(x, level);
}

Buffer collision() {
  Buffer out = one_shot(0.7);
  Rng rng(0xC011);
  parts::add_thud(out, rng, 0.0, 120, 42, 1.0, 0.12);
  parts::add_noise_burst(out, rng, 0.0, 0.8, 0.05, Biquad::lowpass(700, 0.7, kRate));
  parts::add_noise_burst(out, rng, 0.0, 0.25, 0.025, Biquad::bandpass(2400, 1.0, kRate));
  saturate(out, 1.5);
  finish_one_shot(out, 0.9f);
  return out;
}

Buffer rider_crash() {
  Buffer out = one_shot(1.5);
  Rng rng(0xC4A5);
  parts::add_thud(out, rng, 0.0, 100, 38, 1.0, 0.18);
  parts::add_noise_burst(out, rng, 0.0, 0.7, 0.07, Biquad::lowpass(900, 0.7, kRate));
  parts::add_clank(out, 0.03, 410, 1.0, 0.5);
  // The bike sliding away: scraping noise, ragged, dying out by 1.3 s.
  {
    Buffer scrape = one_shot(1.5);
    std::vector<double> steps(64);
    for (double& s : steps) s = rng.range(0.3, 1.0);
    for (size_t i = size_t(frames(0.1)); i < size_t(frames(1.3)); ++i) {
      const double t = double(i) / kRate;
      const double rise = std::min(1.0, (t - 0.1) / 0.03);
      const double fall = std::max(0.0, 1.0 - (t - 0.1) / 1.2);
      const double step = steps[size_t(t / 0.025) % steps.size()];
      scrape[i] = float(rise * fall * fall * step * rng.bipolar());
    }
    filter_once(scrape, Biquad::bandpass(1800, 0.9, kRate));
    filter_once(scrape, Biquad::highpass(500, 0.7, kRate));
    normalise(scrape, 1.0f);
    mix(out, scrape, 0.35f);
  }
  // A second bounce.
  parts::add_thud(out, rng, 0.42, 90, 45, 0.5, 0.08);
  parts::add_clank(out, 0.43, 560, 0.4, 0.25);
  saturate(out, 1.4);
  finish_one_shot(out, 0.9f);
  return out;
}

Buffer gear_change() {
  Buffer out = one_shot(0.3);
  Rng rng(0x6EA2);
  parts::add_thud(out, rng, 0.0, 95, 80, 0.7, 0.035);
  parts::add_noise_burst(out, rng, 0.0, 0.4, 0.02, Biquad::lowpass(500, 0.7, kRate));
  parts::add_partials(out, 0.005, {{1900, 0.4, 0.02}, {3100, 0.3, 0.015}, {4700, 0.15, 0.01}});
  // The dog engaging a moment later.
  parts::add_partials(out, 0.07, {{1500, 0.25, 0.015}, {2600, 0.15, 0.012}});
  parts::add_noise_burst(out, rng, 0.07, 0.2, 0.005, Biquad::highpass(2000, 0.7, kRate));
  finish_one_shot(out, 0.8f);
  return out;
}

Buffer click() {
  Buffer out = one_shot(0.08);
  Rng rng(0xC11C);
  parts::add_partials(out, 0.0, {{1600, 0.7, 0.012}, {3200, 0.25, 0.006}});
  parts::add_noise_burst(out, rng, 0.0, 0.3, 0.002, Biquad::bandpass(4000, 0.8, kRate));
  finish_one_shot(out, 0.7f);
  return out;
}

Buffer jingle_one() {
  Buffer out = one_shot(0.6);
  parts::add_chime(out, 0.0, midi_hz(88), 1.0, 0.18);  // E6
  parts::add_chime(out, 0.0, midi_hz(76), 0.3, 0.2);   // E5 beneath
  finish_one_shot(out, 0.7f);
  return out;
}

Buffer jingle_two() {
  Buffer out = one_shot(0.7);
  parts::add_chime(out, 0.0, midi_hz(84), 1.0, 0.15);   // C6
  parts::add_chime(out, 0.11, midi_hz(91), 1.0, 0.22);  // G6
  finish_one_shot(out, 0.7f);
  return out;
}

Buffer jingle_three() {
  Buffer out = one_shot(0.9);
  parts::add_chime(out, 0.0, midi_hz(84), 0.9, 0.12);   // C6
  parts::add_chime(out, 0.09, midi_hz(88), 0.9, 0.12);  // E6
  parts::add_chime(out, 0.18, midi_hz(91), 1.0, 0.3);   // G6, held
  parts::add_chime(out, 0.18, midi_hz(79), 0.3, 0.3);   // G5 beneath
  finish_one_shot(out, 0.7f);
  return out;
}

Buffer whoosh() {
  // Noise through a band-pass that sweeps up to 2.5 kHz and back while it swells.
  const double length = 0.7;
  Buffer out = one_shot(length);
  Rng rng(0x3005);
  Biquad band = Biquad::bandpass(300, 1.2, kRate);
  Biquad body = Biquad::lowpass(400, 0.7, kRate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate, u = t / length;
    if (i % 32 == 0) {
      const double centre = u < 0.43 ? 300.0 * std::pow(2500.0 / 300.0, u / 0.43)
                                     : 2500.0 * std::pow(600.0 / 2500.0, (u - 0.43) / 0.57);
      band.retune(Biquad::bandpass(centre, 1.2, kRate));
    }
    const double swell = std::pow(std::sin(kTwoPi * 0.5 * std::pow(u, 0.8)), 2.0);
    const float x = float(rng.bipolar());
    out[i] = float(swell * (band.process(x) + 0.5 * body.process(x)));
  }
  finish_one_shot(out, 0.7f);
  return out;
}

Buffer wrong_way() {
  // Two falling buzzer notes, D#4 then A#3.
  Buffer out = one_shot(0.75);
  parts::add_buzz(out, 0.0, 0.26, midi_hz(63), 1.0);
  parts::add_buzz(out, 0.30, 0.40, midi_hz(58), 1.0);
  filter_once(out, Biquad::lowpass(2500, 0.7, kRate));
  finish_one_shot(out, 0.6f);
  return out;
}

Buffer stat_animation() {
  // A run of rising blips, as a bar fills, then a ding.
  Buffer out = one_shot(0.9);
  const int blips = 14;
  for (int b = 0; b < blips; ++b) {
    const double hz = 700.0 * std::pow(1700.0 / 700.0, double(b) / (blips - 1));
    parts::add_partials(out, 0.045 * b, {{hz, 0.5, 0.02}, {2 * hz, 0.1, 0.012}}, 0.002);
  }
  parts::add_chime(out, 0.68, midi_hz(96), 1.0, 0.15);  // C7
  finish_one_shot(out, 0.6f);
  return out;
}

Buffer pick_up() {
  Buffer out = one_shot(0.6);
  // Two quick square-ish notes, B5 then E6, then a sparkle above.
  for (auto [start, note] : {std::pair{0.0, 83.0}, std::pair{0.07, 88.0}}) {
    const double hz = midi_hz(note);
    parts::add_partials(out, start, {{hz, 0.6, 0.09}, {3 * hz, 0.2, 0.06}, {5 * hz, 0.1, 0.04}},
                        0.002);
  }
  parts::add_chime(out, 0.14, midi_hz(100), 0.35, 0.1);   // E7
  parts::add_chime(out, 0.18, midi_hz(104), 0.3, 0.1);    // G#7
  parts::add_chime(out, 0.22, midi_hz(107), 0.25, 0.12);  // B7
  finish_one_shot(out, 0.7f);
  return out;
}

struct Entry {
  std::string_view name;
  bool loops;
  std::function<Buffer()> make_mono;
};

const std::vector<Entry>& mono_table() {
  static const std::vector<Entry> table = {
      {kEngineIdle, true, engine_idle},
      {kEngineLow, true, engine_low},
      {kEngineHigh, true, engine_high},
      {kNitro, true, nitro},
      {kTyreTarmac, true, tyre_tarmac},
      {kTyreDirt, true, tyre_dirt},
      {kSkid, true, skid},
      {kCollision, false, collision},
      {kRiderCrash, false, rider_crash},
      {kGearChange, false, gear_change},
      {kClick, false, click},
      {kJingleOne, false, jingle_one},
      {kJingleTwo, false, jingle_two},
      {kJingleThree, false, jingle_three},
      {kWhoosh, false, whoosh},
      {kWrongWay, false, wrong_way},
      {kStatAnimation, false, stat_animation},
      {kPickUp, false, pick_up},
      {kCountdownBeep, true, countdown_beep},
  };
  return table;
}

}  // namespace

bool is_synth_clip(std::string_view name) {
  return std::find(kClipNames.begin(), kClipNames.end(), name) != kClipNames.end();
}

std::optional<SynthClip> synthesise(std::string_view name) {
  if (name == kMusic) {
    SynthClip c;
    c.samples = parts::music_loop();
    c.channels = 2;
    c.loops = true;
    return c;
  }
  for (const Entry& e : mono_table())
    if (e.name == name) return mono(e.make_mono(), e.loops);
  return std::nullopt;
}

}  // namespace engine::synth
