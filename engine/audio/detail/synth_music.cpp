// The menu and level music: eight bars at 120 beats a minute (sixteen seconds),
// Am – F – C – G twice, with drums, bass, a pad, a plucked arpeggio and, in the
// second half, a short tune. Notes that ring past the end are folded back onto
// the start, so the loop joins itself exactly.
#include <array>
#include <cmath>

#include "engine/audio/detail/synth_parts.h"
#include "engine/audio/synth.h"

namespace engine::synth::parts {

using namespace dsp;

namespace {

constexpr int kRate = kSampleRate;
constexpr double kBeat = 0.5;  // seconds
constexpr int kBars = 8;
constexpr int kLoopFrames = int(kBars * 4 * kBeat * kRate);
constexpr int kTailFrames = 3 * kRate;

struct Stereo {
  Buffer l = Buffer(size_t(kLoopFrames + kTailFrames), 0.0f);
  Buffer r = Buffer(size_t(kLoopFrames + kTailFrames), 0.0f);
};

int at(double beats) { return int(std::lround(beats * kBeat * kRate)); }

// Equal-power pan, -1 left … 1 right.
void pan_gains(double pan, double& gl, double& gr) {
  const double a = (pan + 1.0) * 0.25 * kTwoPi * 0.5;
  gl = std::cos(a), gr = std::sin(a);
}

// A mono voice rendered into `voice` is added to the stereo mix at `pan`.
void add_panned(Stereo& mix, const Buffer& voice, double gain, double pan) {
  double gl, gr;
  pan_gains(pan, gl, gr);
  for (size_t i = 0; i < voice.size() && i < mix.l.size(); ++i) {
    mix.l[i] += float(gl * gain * voice[i]);
    mix.r[i] += float(gr * gain * voice[i]);
  }
}

// Harmonics 1 … count of a note, amplitude 1/k^rolloff, shaped by env(frame).
template <class Env>
void add_note(Buffer& out, int start, int frames, double hz, int count, double rolloff, Env env) {
  frames = std::min<int>(frames, int(out.size()) - start);
  if (frames <= 0) return;
  for (int k = 1; k <= count && k * hz < 0.45 * kRate; ++k) {
    const double a = std::pow(double(k), -rolloff);
    add_sine(out.data() + start, frames, k * hz, 0.0, kRate, [&](int i) { return a * env(i); });
  }
}

struct Chord {
  int root;                // MIDI note of the bass
  std::array<int, 3> pad;  // MIDI notes of the pad
};
// Am, F, C, G.
constexpr std::array<Chord, 4> kChords = {{
    {45, {57, 60, 64}},
    {41, {53, 57, 60}},
    {48, {55, 60, 64}},
    {43, {55, 59, 62}},
}};

void pad(Stereo& mix) {
  const double attack = 0.25 * kRate, release = 0.6 * kRate;
  const int held = at(4);
  // Two slightly detuned copies of every note, one each side, for width.
  Buffer left(mix.l.size(), 0.0f), right(mix.l.size(), 0.0f);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = kChords[size_t(bar % 4)];
    for (int note : c.pad)
      for (double detune : {-0.0012, 0.0012}) {
        const int len = held + int(release);
        add_note(detune < 0 ? left : right, at(bar * 4), len, midi_hz(note) * (1.0 + detune), 8,
                 1.6, [&](int i) {
                   const double rise = std::min(1.0, i / attack);
                   const double fall = i < held ? 1.0 : std::max(0.0, 1.0 - (i - held) / release);
                   return rise * fall;
                 });
      }
  }
  add_panned(mix, left, 0.11, -0.6);
  add_panned(mix, right, 0.11, 0.6);
}

void bass(Stereo& mix) {
  static constexpr int kPattern[8] = {0, 0, 12, 0, 0, 12, 7, 12};
  Buffer v(mix.l.size(), 0.0f);
  const int len = int(0.22 * kRate);
  for (int bar = 0; bar < kBars; ++bar)
    for (int e = 0; e < 8; ++e) {
      const double hz = midi_hz(kChords[size_t(bar % 4)].root + kPattern[e]);
      add_note(v, at(bar * 4 + e * 0.5), len, hz, 3, 1.3, [&](int i) {
        const double rise = std::min(1.0, i / (0.004 * kRate));
        const double body = 0.6 + 0.4 * std::exp(-i / (0.08 * kRate));
        const double fall = std::min(1.0, (len - i) / (0.03 * kRate));
        return rise * body * fall;
      });
    }
  add_panned(mix, v, 0.34, 0.0);
}

void arpeggio(Stereo& mix) {
  static constexpr int kOrder[16] = {0, 1, 2, 1, 0, 1, 2, 3, 0, 1, 2, 1, 3, 2, 1, 2};
  Buffer v(mix.l.size(), 0.0f);
  const int len = int(0.6 * kRate);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = kChords[size_t(bar % 4)];
    for (int s = 0; s < 16; ++s) {
      const int idx = kOrder[s];
      const int note = (idx == 3 ? c.pad[0] + 12 : c.pad[size_t(idx)]) + 12;
      const double accent = s % 4 == 0 ? 1.0 : 0.7;
      // A pluck: the upper harmonics die sooner than the fundamental.
      const double hz = midi_hz(note);
      for (int k = 1; k <= 6; ++k) {
        const double fall = std::exp(-1.0 / (0.25 / std::pow(double(k), 0.7) * kRate));
        double g = accent / k;
        add_sine(v.data() + at(bar * 4 + s * 0.25), len, k * hz, 0.0, kRate, [&](int i) {
          g *= fall;
          return std::min(1.0, i / (0.002 * kRate)) * g;
        });
      }
    }
  }
  add_panned(mix, v, 0.1, 0.35);
}

void tune(Stereo& mix) {
  struct Note {
    double beat, length;
    int midi;
  };
  static constexpr Note kTune[] = {
      {16, 1, 76},     {17, 0.5, 74},   {17.5, 0.5, 72}, {18, 1.5, 69}, {19.5, 0.5, 72},
      {20, 1, 77},     {21, 0.5, 76},   {21.5, 0.5, 74}, {22, 2, 72},   {24, 1, 76},
      {25, 0.5, 79},   {25.5, 0.5, 76}, {26, 1, 72},     {27, 1, 74},   {28, 1.5, 74},
      {29.5, 0.5, 71}, {30, 2, 67},
  };
  Buffer v(mix.l.size(), 0.0f);
  for (const Note& n : kTune) {
    const int held = at(n.length) - int(0.02 * kRate);
    const double release = 0.08 * kRate;
    const int start = at(n.beat), len = held + int(release);
    const double hz = midi_hz(n.midi);
    auto env = [&](int i) {
      const double rise = std::min(1.0, i / (0.01 * kRate));
      const double fall = i < held ? 1.0 : std::max(0.0, 1.0 - (i - held) / release);
      return rise * fall;
    };
    // Soft square-ish voice with a gentle vibrato that sets in after 0.15 s.
    double phase = 0;
    for (int i = 0; i < len && start + i < int(v.size()); ++i) {
      const double t = double(i) / kRate;
      const double vib =
          t > 0.15 ? 0.004 * std::min(1.0, (t - 0.15) / 0.2) * std::sin(kTwoPi * 5.0 * t) : 0.0;
      phase += kTwoPi * hz * (1.0 + vib) / kRate;
      const double s = std::sin(phase) + 0.1 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase) / 3 +
                       0.15 * std::sin(5 * phase) / 5;
      v[size_t(start + i)] += float(env(i) * s);
    }
  }
  fold_tail(v, size_t(kLoopFrames));
  echo_loop(v, at(0.75), 0.3f);  // a dotted-eighth echo
  v.resize(mix.l.size(), 0.0f);
  add_panned(mix, v, 0.2, -0.25);
}

void drums(Stereo& mix) {
  Rng rng(0xD2D5);
  Buffer kick(mix.l.size(), 0.0f), snare(mix.l.size(), 0.0f), hats(mix.l.size(), 0.0f);
  auto hit_kick = [&](double beat) {
    const int s = at(beat), len = int(0.35 * kRate);
    double phase = 0;
    for (int i = 0; i < len; ++i) {
      const double hz = 48 + 102 * std::exp(-i / (0.03 * kRate));
      phase += kTwoPi * hz / kRate;
      kick[size_t(s + i)] += float(std::exp(-i / (0.18 * kRate)) * std::sin(phase));
    }
    Biquad click = Biquad::highpass(3000, 0.7, kRate);
    for (int i = 0; i < int(0.004 * kRate); ++i)
      kick[size_t(s + i)] += 0.3f * click.process(float(rng.bipolar()));
  };
  auto hit_snare = [&](double beat) {
    const int s = at(beat), len = int(0.3 * kRate);
    Biquad band = Biquad::bandpass(1800, 0.7, kRate);
    for (int i = 0; i < len; ++i)
      snare[size_t(s + i)] +=
          float(std::exp(-i / (0.08 * kRate))) * band.process(float(rng.bipolar()));
    add_sine(snare.data() + s, len, 190, 0.0, kRate,
             [&](int i) { return 0.4 * std::exp(-i / (0.05 * kRate)); });
  };
  auto hit_hat = [&](double beat, double amp, double decay) {
    const int s = at(beat), len = int(decay * 9 * kRate);
    Biquad high = Biquad::highpass(7000, 0.7, kRate);
    for (int i = 0; i < len; ++i)
      hats[size_t(s + i)] +=
          float(amp * std::exp(-i / (decay * kRate))) * high.process(float(rng.bipolar()));
  };
  for (int bar = 0; bar < kBars; ++bar) {
    const double b = bar * 4;
    hit_kick(b);
    hit_kick(b + 2);
    if (bar % 2 == 1) hit_kick(b + 2.5);
    hit_snare(b + 1);
    hit_snare(b + 3);
    for (int e = 0; e < 8; ++e) {
      const bool open = e == 7 && bar % 4 == 3;
      hit_hat(b + e * 0.5, e % 2 ? 1.0 : 0.6, open ? 0.15 : 0.025);
    }
  }
  add_panned(mix, kick, 0.55, 0.0);
  add_panned(mix, snare, 0.3, 0.05);
  add_panned(mix, hats, 0.1, 0.3);
}

}  // namespace

Buffer music_loop() {
  Stereo mix;
  pad(mix);
  bass(mix);
  arpeggio(mix);
  tune(mix);
  drums(mix);
  fold_tail(mix.l, size_t(kLoopFrames));
  fold_tail(mix.r, size_t(kLoopFrames));
  // The loop starts a moment before the first beat, so its seam falls in the
  // dying tail of the last bar and not on the attack of a drum.
  const int lead_in = int(0.01 * kRate);
  Buffer out(size_t(2 * kLoopFrames));
  for (int i = 0; i < kLoopFrames; ++i) {
    const size_t from = size_t((i - lead_in + kLoopFrames) % kLoopFrames);
    out[size_t(2 * i)] = mix.l[from];
    out[size_t(2 * i + 1)] = mix.r[from];
  }
  remove_mean(out);
  normalise(out, 0.7f);
  return out;
}

}  // namespace engine::synth::parts
