/*
 * Checks how sound clips get into the engine, from raw WAV bytes up to a scene that plays them.
 * The decoder tests build small files in memory and compare the 16-bit samples, or the error text,
 * that come back. The loading tests start a runtime on the test data folder and name clips in
 * scene text, both good names and bad ones. The last test loads a whole sample scene and follows a
 * looping source while its pitch sweeps. Both fixtures register the audio components before the
 * runtime starts, and scenes are loaded after that.
 */
#include "engine/audio/audio_clip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/pitch_sweep.h"
#include "engine/audio/wav.h"
#include "engine/core/scene_loader.h"
#include "tests/engine/audio/audio_fixture.h"

namespace {

using namespace audio_test;
using engine::AudioSource;
using engine::GameObject;
using ::testing::HasSubstr;

// A WAV file's bytes with the given format chunk fields and data bytes.
std::vector<uint8_t> wav_bytes(uint16_t format, uint16_t channels, uint16_t bits,
                               std::vector<uint8_t> data, bool extensible = false) {
  // WAV fields are little-endian, so the low byte goes first: 8000 is 0x1F40 and is stored as
  // 0x40, 0x1F. The casts drop higher bits, which lets put32 pass its upper half through the same
  // helper.
  auto put16 = [](std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  auto put32 = [&](std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
  };
  std::vector<uint8_t> fmt;
  put16(fmt, extensible ? 0xFFFE : format);
  put16(fmt, channels);
  put32(fmt, 8000);
  // Bytes per second, then bytes per frame. For 16-bit stereo these are 8000 * 2 * 16 / 8 = 32000
  // and 2 * 16 / 8 = 4.
  put32(fmt, 8000u * channels * bits / 8);
  put16(fmt, uint16_t(channels * bits / 8));
  put16(fmt, bits);
  // The extensible layout puts a marker where the format code normally is and moves the real code
  // into 22 extra bytes: 2 for the valid bits, 4 for the speaker mask and 16 for the GUID.
  if (extensible) {
    put16(fmt, 22);
    put16(fmt, bits);
    put32(fmt, 0);
    put16(fmt, format);  // the sub-format GUID starts with the format code
    for (int i = 0; i < 14; ++i) fmt.push_back(0);
  }
  // The RIFF size stays zero, and the tests still expect these files to decode, so the decoder
  // must not depend on that field.
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put32(b, uint32_t(fmt.size()));
  b.insert(b.end(), fmt.begin(), fmt.end());
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(Wav, ReadsEverySampleLayoutAsSixteenBits) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int channels;
    std::vector<int16_t> samples;
  };
  // 0.5 of full scale is 0.5 * 32768 = 16384, the value the other layouts are written to give as
  // well.
  float half = 0.5f;
  std::vector<uint8_t> float_bytes(4);
  std::memcpy(float_bytes.data(), &half, 4);
  // 8-bit samples are unsigned around 0x80, so 0xC0 gives 64 * 256 = 16384 and 0x00 gives -128 *
  // 256 = -32768. The wider integers keep their top 16 bits: 0x400012 and 0x40003412 both come out
  // as 0x4000, and their low bytes are non-zero to show that they have no effect.
  const Case cases[] = {
      {"8-bit", wav_bytes(1, 1, 8, {0x80, 0xC0, 0x00}), 1, {0, 16384, -32768}},
      {"16-bit stereo", wav_bytes(1, 2, 16, {0x00, 0x40, 0x00, 0xC0}), 2, {16384, -16384}},
      {"24-bit", wav_bytes(1, 1, 24, {0x12, 0x00, 0x40}), 1, {16384}},
      {"32-bit", wav_bytes(1, 1, 32, {0x12, 0x34, 0x00, 0x40}), 1, {16384}},
      {"float", wav_bytes(3, 1, 32, float_bytes), 1, {16384}},
      {"extensible", wav_bytes(1, 1, 16, {0x00, 0x40}, true), 1, {16384}},
  };
  for (const Case& c : cases) {
    engine::wav::WavData d;
    std::string error;
    ASSERT_TRUE(engine::wav::decode(c.file.data(), c.file.size(), d, error))
        << c.what << ": " << error;
    EXPECT_EQ(d.sample_rate, 8000) << c.what;
    EXPECT_EQ(d.channels, c.channels) << c.what;
    EXPECT_EQ(d.samples, c.samples) << c.what;
  }
}

TEST(Wav, BrokenFilesSayWhatIsWrong) {
  struct Case {
    std::vector<uint8_t> file;
    const char* error;
  };
  // With no data the file ends in the chunk's name and size, four bytes each, so cutting eight
  // bytes leaves the format chunk as the last one.
  std::vector<uint8_t> no_data = wav_bytes(1, 1, 16, {});
  no_data.resize(no_data.size() - 8);  // drop the data chunk's header
  // The three-channel case carries six bytes, one whole 16-bit frame, so that only its channel
  // count can be refused.
  const Case cases[] = {
      {{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE file"},
      {no_data, "no data chunk"},
      {wav_bytes(1, 1, 16, {}), "holds no samples"},
      {wav_bytes(2, 1, 4, {0, 0}), "unsupported sample format 2"},
      {wav_bytes(1, 3, 16, {0, 0, 0, 0, 0, 0}), "3 channels"},
      {wav_bytes(1, 1, 12, {0, 0}), "12 bits"},
  };
  for (const Case& c : cases) {
    engine::wav::WavData d;
    std::string error;
    EXPECT_FALSE(engine::wav::decode(c.file.data(), c.file.size(), d, error)) << c.error;
    EXPECT_THAT(error, HasSubstr(c.error));
  }
}

TEST(Wav, WrittenFileReadsBackTheSame) {
  testing_support::TempDir dir;
  // Three stereo frames that include both ends of the 16-bit range, where a scaling or sign slip
  // would show.
  engine::wav::WavData d{22050, 2, {0, 1, -1, 32767, -32768, 1234}};
  std::string error;
  ASSERT_TRUE(engine::wav::write_file(dir.file("x.wav"), d, error)) << error;
  engine::wav::WavData back;
  ASSERT_TRUE(engine::wav::read_file(dir.file("x.wav"), back, error)) << error;
  EXPECT_EQ(back.sample_rate, 22050);
  EXPECT_EQ(back.channels, 2);
  EXPECT_EQ(back.samples, d.samples);
}

// Replaces the parent's set-up instead of extending it, because the assets folder has to be in the
// options before the runtime starts. The registration done by the parent is therefore repeated
// here.
class ClipLoading : public AudioTest {
 protected:
  void SetUp() override {
    engine::register_audio_components();
    engine::RuntimeOptions o = base_options();
    o.assets_dir = STUNTBIKE_TEST_DATA;  // so "audio/…" names tests/data/audio/…
    start(o);
  }
};

TEST_F(ClipLoading, SceneFilesNameSynthesisedClipsAndWavFiles) {
  auto loaded = engine::load_scene_text(R"({"objects": [
      {"name": "Engine", "components": [{"type": "AudioSource", "clip": "engine_idle", "loop": true}]},
      {"name": "Horn", "components": [{"type": "AudioSource", "clip": "audio/tone_8bit.wav",
                                       "play_on_awake": false}]}]})",
                                        "clips.json");
  ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0]);
  auto* engine_source = GameObject::find("Engine")->get_component<AudioSource>();
  ASSERT_TRUE(engine_source->clip());
  EXPECT_EQ(engine_source->clip()->asset_name(), "engine_idle");
  EXPECT_TRUE(engine_source->clip()->made_to_loop());
  EXPECT_TRUE(engine_source->is_playing()) << "plays on awake";

  auto* horn = GameObject::find("Horn")->get_component<AudioSource>();
  ASSERT_TRUE(horn->clip());
  EXPECT_EQ(horn->clip()->frequency(), 8000);
  // At 8000 Hz a quarter of a second is 2000 frames.
  EXPECT_FLOAT_EQ(horn->clip()->length(), 0.25f);
  EXPECT_FALSE(horn->is_playing());
}

TEST_F(ClipLoading, BadClipNamesAreLoadErrors) {
  auto loaded = engine::load_scene_text(R"({"objects": [
      {"name": "A", "components": [{"type": "AudioSource", "clip": "engine_idel"}]},
      {"name": "B", "components": [{"type": "AudioSource", "clip": "audio/truncated.wav"}]},
      {"name": "C", "components": [{"type": "AudioSource", "clip": "audio/missing.wav"}]}]})",
                                        "bad_clips.json");
  // A bad clip name fails the load as a whole, yet loading goes on: all three errors are collected
  // in file order, and object A exists with an empty clip.
  EXPECT_FALSE(loaded.ok);
  ASSERT_EQ(loaded.errors.size(), 3u);
  EXPECT_THAT(loaded.errors[0], HasSubstr("bad_clips.json"));
  EXPECT_THAT(loaded.errors[0], HasSubstr("unknown sound clip \"engine_idel\""));
  EXPECT_THAT(loaded.errors[1], HasSubstr("format chunk is cut short"));
  EXPECT_THAT(loaded.errors[2], HasSubstr("cannot open the file"));
  EXPECT_FALSE(GameObject::find("A")->get_component<AudioSource>()->clip());
}

TEST_F(AudioTest, SoundSampleSweepsALoopingEngine) {
  auto loaded = engine::load_scene_file(runtime->assets_dir() + "/scenes/sound_sample.json");
  ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0]);
  GameObject* engine_object = GameObject::find("Engine");
  ASSERT_NE(engine_object, nullptr);
  auto* s = engine_object->get_component<AudioSource>();
  auto* sweep = engine_object->get_component<engine::PitchSweep>();
  ASSERT_TRUE(s && sweep);
  EXPECT_TRUE(s->loop);
  std::vector<float> pitches;
  for (int i = 0; i < 8; ++i) {
    // Each round steps an eighth of the sweep's period at 60 frames a second, so eight rounds
    // cover about one full sweep and the samples land near both of its ends.
    step(int(sweep->period * 60 / 8));
    pitches.push_back(s->pitch);
    EXPECT_TRUE(s->is_playing());
    EXPECT_LT(s->time(), s->clip()->length());
  }
  auto [lo, hi] = std::minmax_element(pitches.begin(), pitches.end());
  EXPECT_LT(*lo, sweep->low_pitch + 0.3f);
  EXPECT_GT(*hi, sweep->high_pitch - 0.3f);
}

}  // namespace
