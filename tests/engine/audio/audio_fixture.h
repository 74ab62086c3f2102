#pragma once
// A runtime with the audio components registered, and small clips made in code.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register.h"
#include "engine/core/game_object.h"
#include "tests/support/runtime_fixture.h"

namespace audio_test {

constexpr float kFrame = 1.0f / 60.0f;  // seconds per test frame

// A sine of `seconds` at 44.1 kHz, loud enough to measure in a mix.
inline std::shared_ptr<engine::AudioClip> tone(float seconds, float hz = 440.0f) {
  std::vector<float> s(size_t(std::lround(seconds * 44100.0f)));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = 0.5f * std::sin(6.2831853f * hz * float(i) / 44100.0f);
  return engine::AudioClip::from_floats(44100, 1, s);
}

// Root-mean-square of one channel of an interleaved stereo mix.
inline float rms(const std::vector<float>& stereo, int channel) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = size_t(channel); i < stereo.size(); i += 2, ++n)
    sum += double(stereo[i]) * stereo[i];
  return n ? float(std::sqrt(sum / double(n))) : 0.0f;
}

class AudioTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    engine::register_audio_components();
    RuntimeTest::SetUp();
  }
  engine::AudioSystem& audio() { return runtime->system<engine::AudioSystem>(); }

  engine::AudioSource* make_source(std::shared_ptr<engine::AudioClip> clip, bool loop = false,
                                   engine::Vec3 position = engine::Vec3{0.0f}) {
    engine::GameObject* o = engine::GameObject::create("Speaker");
    o->transform().set_position(position);
    auto* s = o->add_component<engine::AudioSource>();
    s->set_clip(std::move(clip));
    s->loop = loop;
    return s;
  }

  // Mixes and throws away a little, so that gain changes have settled, then
  // returns the next `frames` frames of the loopback mix.
  std::vector<float> settled_mix(int frames = 4096) {
    audio().render_output(2048);
    return audio().render_output(frames);
  }
};

}  // namespace audio_test
