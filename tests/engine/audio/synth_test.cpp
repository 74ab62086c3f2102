/*
 * Drives the clip synthesiser by name and judges the samples it returns: loud enough, within
 * range, the same on a second call, and for looping clips free of a jump where the end meets the
 * start. The kLoops set is the tests' own list of looping names. It checks the flag carried by
 * each clip and also selects the clips whose seam is measured.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

using namespace engine::synth;

const std::set<std::string_view> kLoops = {kEngineIdle, kEngineLow,     kEngineHigh,
                                           kNitro,      kTyreTarmac,    kTyreDirt,
                                           kSkid,       kCountdownBeep, kMusic};

TEST(Synth, EveryNamedClipIsMadeAndAudible) {
  for (std::string_view name : kClipNames) {
    SCOPED_TRACE(std::string(name));
    ASSERT_TRUE(is_synth_clip(name));
    std::optional<SynthClip> c = synthesise(name);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->loops, kLoops.count(name) == 1);
    EXPECT_EQ(c->sample_rate, kSampleRate);
    ASSERT_TRUE(c->channels == 1 || c->channels == 2);
    // The size counts values over both channels, so a mono clip must last more than 0.05 s and a
    // stereo one more than 0.025 s.
    ASSERT_GT(c->samples.size(), size_t(0.05 * kSampleRate));
    float peak = 0.0f;
    for (float v : c->samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f) << "too quiet to be heard";
    EXPECT_LE(peak, 1.0f) << "would clip";
  }
  EXPECT_FALSE(is_synth_clip("engine"));
  EXPECT_FALSE(synthesise("engine"));
}

// A loop joins itself smoothly when the step from its last sample to its first
// is no larger than the steps inside it (all but the rarest: drum attacks and
// the like are allowed to be sharper than any seam).
TEST(Synth, LoopsJoinWithoutAStep) {
  for (std::string_view name : kLoops) {
    SCOPED_TRACE(std::string(name));
    std::optional<SynthClip> c = synthesise(name);
    ASSERT_TRUE(c);
    const int ch = c->channels;
    const size_t frames = c->samples.size() / size_t(ch);
    for (int k = 0; k < ch; ++k) {
      auto at = [&](size_t i) { return c->samples[i * size_t(ch) + size_t(k)]; };
      std::vector<float> steps;
      for (size_t i = 0; i + 1 < frames; ++i) steps.push_back(std::fabs(at(i + 1) - at(i)));
      // Puts only the step at the 99.9% rank in its sorted place, which is cheaper than a full
      // sort. With 10000 steps the rank is 9990, so the nine steps after it do not raise the
      // limit.
      std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
      const float usual = steps[steps.size() * 999 / 1000];
      EXPECT_LE(std::fabs(at(0) - at(frames - 1)), usual) << "channel " << k;
    }
  }
}

TEST(Synth, SameSamplesEveryRun) {
  for (std::string_view name : kClipNames) {
    std::optional<SynthClip> a = synthesise(name), b = synthesise(name);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->samples == b->samples) << name;
  }
}

}  // namespace
