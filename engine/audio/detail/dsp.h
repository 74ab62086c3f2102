#pragma once
// Small signal-processing pieces the clip synthesis is built from. Everything is
// deterministic: the same calls give the same samples on every run.
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::synth::dsp {

inline constexpr double kTwoPi = 6.283185307179586;

using Buffer = std::vector<float>;

// SplitMix64: a fixed, portable sequence (std's distributions differ between
// standard libraries, so they are not used for sound that must repeat exactly).
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 … 1
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  // -1 … 1
  double bipolar() { return uniform() * 2.0 - 1.0; }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t state_;
};

// Second-order filter with the usual audio cookbook designs (transposed direct form II).
class Biquad {
 public:
  static Biquad lowpass(double hz, double q, int rate) { return design(0, hz, q, rate); }
  static Biquad highpass(double hz, double q, int rate) { return design(1, hz, q, rate); }
  // Unity gain at the centre frequency.
  static Biquad bandpass(double hz, double q, int rate) { return design(2, hz, q, rate); }

  float process(float x) {
    double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return float(y);
  }
  // Changes the design and keeps the state (for sweeping filters).
  void retune(const Biquad& other) {
    b0_ = other.b0_, b1_ = other.b1_, b2_ = other.b2_, a1_ = other.a1_, a2_ = other.a2_;
  }

 private:
  static Biquad design(int kind, double hz, double q, int rate) {
    const double w = kTwoPi * hz / rate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    Biquad f;
    if (kind == 0) {
      f.b0_ = (1.0 - cw) / 2.0, f.b1_ = 1.0 - cw, f.b2_ = (1.0 - cw) / 2.0;
    } else if (kind == 1) {
      f.b0_ = (1.0 + cw) / 2.0, f.b1_ = -(1.0 + cw), f.b2_ = (1.0 + cw) / 2.0;
    } else {
      f.b0_ = alpha, f.b1_ = 0.0, f.b2_ = -alpha;
    }
    f.a1_ = -2.0 * cw, f.a2_ = 1.0 - alpha;
    f.b0_ /= a0, f.b1_ /= a0, f.b2_ /= a0, f.a1_ /= a0, f.a2_ /= a0;
    return f;
  }
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_ = 0, z2_ = 0;
};

// Filters a loop as if it had been playing forever: a first pass settles the
// filter's state, a second keeps the output. Whatever the first pass left in
// the state has died away within a loop (every filter here forgets in a few
// milliseconds), so the kept output runs on from its last sample into its first.
template <class Filter>
void filter_loop(Buffer& x, Filter f) {
  for (float v : x) f.process(v);
  for (float& v : x) v = f.process(v);
}
// Filters a one-shot sound from silence.
template <class Filter>
void filter_once(Buffer& x, Filter f) {
  for (float& v : x) v = f.process(v);
}

inline Buffer white_noise(size_t frames, Rng& rng) {
  Buffer b(frames);
  for (float& v : b) v = float(rng.bipolar());
  return b;
}

// Adds a sine of constant frequency to out[0 … count), amplitude env(i) at frame
// i, by the two-term recurrence (exact enough over a few seconds, and cheap).
template <class Env>
void add_sine(float* out, int count, double hz, double phase, int rate, Env env) {
  const double w = kTwoPi * hz / rate;
  const double k = 2.0 * std::cos(w);
  double s1 = std::sin(phase - w), s2 = std::sin(phase - 2.0 * w);
  for (int i = 0; i < count; ++i) {
    const double s = k * s1 - s2;
    s2 = s1, s1 = s;
    out[i] += float(env(i) * s);
  }
}

// Circular echo: y[n] = x[n] + feedback · y[n − delay], with indices taken
// around the loop, so echoes that run past the end come back in at the start.
inline void echo_loop(Buffer& x, int delay, float feedback) {
  const int n = int(x.size());
  if (n == 0 || delay <= 0) return;
  const Buffer dry = x;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) x[i] = dry[i] + feedback * x[((i - delay) % n + n) % n];
}

// Folds whatever was rendered past `loop_frames` back onto the start, as the
// tail of a note at the end of a loop sounds over its next beginning.
inline void fold_tail(Buffer& x, size_t loop_frames) {
  for (size_t i = loop_frames; i < x.size(); ++i) x[i % loop_frames] += x[i];
  x.resize(loop_frames);
}

inline void remove_mean(Buffer& x) {
  if (x.empty()) return;
  double sum = 0;
  for (float v : x) sum += v;
  const float mean = float(sum / double(x.size()));
  for (float& v : x) v -= mean;
}

inline float peak(const Buffer& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::fabs(v));
  return p;
}

// Scales so the loudest sample reaches `target` (0 … 1).
inline void normalise(Buffer& x, float target) {
  const float p = peak(x);
  if (p <= 0.0f) return;
  const float g = target / p;
  for (float& v : x) v *= g;
}

// Gentle saturation: tanh(drive·x) scaled so that ±1 stays ±1.
inline void saturate(Buffer& x, double drive) {
  const double norm = std::tanh(drive);
  for (float& v : x) v = float(std::tanh(drive * v) / norm);
}

// Short raised-cosine fades so a one-shot starts and ends at silence.
inline void fade_ends(Buffer& x, int fade_in, int fade_out) {
  const int n = int(x.size());
  for (int i = 0; i < fade_in && i < n; ++i)
    x[i] *= float(0.5 - 0.5 * std::cos(kTwoPi * 0.5 * i / fade_in));
  for (int i = 0; i < fade_out && i < n; ++i)
    x[n - 1 - i] *= float(0.5 - 0.5 * std::cos(kTwoPi * 0.5 * i / fade_out));
}

inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace engine::synth::dsp
