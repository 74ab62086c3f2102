/*
 * Checks what an audio source reports, and what is heard from it, as frames are stepped. One group
 * runs the same play, pause, loop and one-shot tests against three outputs, because state and play
 * position must not depend on a sound device. The other tests cover volume, sounds that remove
 * themselves, the listener's direction, disabling, and the life of a clip's samples. Loudness is
 * measured by mixing into memory: a test switches to the loopback output, has a listener in the
 * scene, steps so that changes reach the output, and then measures a settled mix.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/synth.h"
#include "engine/core/asset.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "tests/engine/audio/audio_fixture.h"

namespace {

using namespace audio_test;
using engine::AudioListener;
using engine::AudioSource;
using engine::GameObject;
using engine::Handle;
using engine::Vec3;

// The states a caller reads are the same with a sound device, with none, and
// with a mix into memory.
enum class Output { device, none, loopback };

// Runs every TEST_P below once per output. The device case takes whatever the runtime opened,
// which may be no output at all. A skip raised in SetUp keeps the test body from running.
class SourceStates : public AudioTest, public ::testing::WithParamInterface<Output> {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    if (GetParam() == Output::none) audio().disable_output();
    if (GetParam() == Output::loopback && !audio().use_loopback_output())
      GTEST_SKIP() << "OpenAL has no loopback device here";
  }
  // One OpenAL source per sounding clip, where there is an output at all.
  void expect_voices(size_t n) {
    // Without an output there are no voices to count, so the check passes silently and only the
    // reported states are tested.
    if (audio().has_output()) {
      EXPECT_EQ(audio().voices_in_use(), n);
    }
  }
};

TEST_P(SourceStates, PlayPauseUnpauseAndStop) {
  AudioSource* s = make_source(tone(2.0f));
  s->pitch = 2.0f;  // two seconds of clip per second of playback
  s->play();
  EXPECT_TRUE(s->is_playing());
  EXPECT_EQ(s->time(), 0.0f);
  step(30);
  // 30 frames are half a second, and at pitch 2 that covers 1.0 s of the clip.
  EXPECT_NEAR(s->time(), 30 * kFrame * 2.0f, 1e-4);
  expect_voices(1);

  s->pause();
  EXPECT_FALSE(s->is_playing());
  EXPECT_TRUE(s->is_paused());
  step(30);
  EXPECT_NEAR(s->time(), 1.0f, 1e-4) << "a paused source holds its place";
  // Pausing keeps the voice, unlike stopping, which gives it back.
  expect_voices(1);

  s->unpause();
  EXPECT_TRUE(s->is_playing());
  step(15);
  // 15 more frames at pitch 2 add 0.5 s to the 1.0 s held during the pause.
  EXPECT_NEAR(s->time(), 1.5f, 1e-4);

  s->stop();
  EXPECT_FALSE(s->is_playing());
  EXPECT_FALSE(s->is_paused());
  // Stopping rewinds at once, without waiting for a step.
  EXPECT_EQ(s->time(), 0.0f);
  step(5);
  EXPECT_EQ(s->time(), 0.0f);
  expect_voices(0);
}

TEST_P(SourceStates, ClipEndsOrWrapsAtItsLength) {
  AudioSource* s = make_source(tone(1.0f));
  s->play();
  // 58 frames are 0.967 s, just short of the end. Four more make 1.033 s, so the test leaves room
  // for rounding on both sides.
  step(58);
  EXPECT_TRUE(s->is_playing());
  step(4);  // past the clip's one second
  EXPECT_FALSE(s->is_playing());
  EXPECT_EQ(s->time(), 0.0f);
  expect_voices(0);

  s->loop = true;
  s->play();
  step(90);  // a second and a half
  EXPECT_TRUE(s->is_playing());
  // 1.5 s into a 1 s loop wraps round to 0.5 s.
  EXPECT_NEAR(s->time(), 0.5f, 1e-3);
  expect_voices(1);
}

TEST_P(SourceStates, OneShotLeavesTheLoopingClipAlone) {
  auto loop_clip = tone(1.0f);
  AudioSource* s = make_source(loop_clip, true);
  s->play();
  step(30);

  // The shot lasts 15 frames: it still sounds after the 6 frames below and is over after 12 more.
  // The loop reaches 48 frames, or 0.8 s, by then, so it has not wrapped and its time can be
  // compared directly.
  s->play_one_shot(tone(0.25f, 880.0f), 0.5f);
  step(6);
  EXPECT_TRUE(s->is_playing());
  EXPECT_EQ(s->clip(), loop_clip);
  EXPECT_NEAR(s->time(), 36 * kFrame, 1e-4) << "the one-shot must not restart the clip";
  EXPECT_EQ(s->one_shots_playing(), 1u);
  expect_voices(2);

  step(12);  // the quarter-second shot is over
  EXPECT_EQ(s->one_shots_playing(), 0u);
  EXPECT_TRUE(s->is_playing());
  EXPECT_NEAR(s->time(), 48 * kFrame, 1e-4);
  expect_voices(1);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SourceStates,
                         ::testing::Values(Output::device, Output::none, Output::loopback),
                         [](const auto& info) {
                           // These become part of the test names, which GoogleTest limits to
                           // letters, digits and underscores.
                           switch (info.param) {
                             case Output::device: return "Device";
                             case Output::none: return "NoOutput";
                             default: return "Loopback";
                           }
                         });

TEST_F(AudioTest, VolumeReadsBackWithinZeroToOne) {
  struct Case {
    float written, read;
  };
  AudioSource* s = make_source(tone(0.1f));
  // Values outside the range are clamped when set, not when heard, so the getter already shows the
  // limited value.
  for (Case c : {Case{1.8f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.35f, 0.35f}}) {
    s->set_volume(c.written);
    EXPECT_FLOAT_EQ(s->volume(), c.read) << "written " << c.written;
  }
  // A scene file is limited the same way.
  auto loaded = engine::load_scene_text(R"({"objects": [
      {"name": "Loud", "components": [{"type": "AudioSource", "volume": 1.8}]},
      {"name": "Below", "components": [{"type": "AudioSource", "volume": -0.2}]}]})",
                                        "volumes.json");
  ASSERT_TRUE(loaded.ok);
  EXPECT_FLOAT_EQ(GameObject::find("Loud")->get_component<AudioSource>()->volume(), 1.0f);
  EXPECT_FLOAT_EQ(GameObject::find("Below")->get_component<AudioSource>()->volume(), 0.0f);
}

TEST_F(AudioTest, ClipAtPointRemovesItsObjectWhenTheClipEnds) {
  // The handle turns false once the object is destroyed, which is what the checks below rely on. A
  // raw pointer would be left dangling.
  Handle<GameObject> o = AudioSource::play_clip_at_point(tone(0.5f), Vec3{3, 0, 4}, 0.7f);
  ASSERT_TRUE(o);
  auto* s = o->get_component<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->is_playing());
  EXPECT_FLOAT_EQ(s->volume(), 0.7f);
  EXPECT_FLOAT_EQ(s->spatial_blend, 1.0f);
  EXPECT_EQ(o->transform().position(), (Vec3{3, 0, 4}));

  step(29);  // 0.483 s
  EXPECT_TRUE(o) << "gone before its clip ended";
  step(2);  // 0.517 s
  EXPECT_FALSE(o);
  // With no clip there is nothing to play, and a null result comes back.
  EXPECT_EQ(AudioSource::play_clip_at_point(nullptr, Vec3{0.0f}), nullptr);
}

TEST_F(AudioTest, ClipAtPointEndsWhileTheGameIsPaused) {
  engine::Time::set_time_scale(0.0f);
  Handle<GameObject> o = AudioSource::play_clip_at_point(tone(0.2f), Vec3{0.0f});
  // 15 frames are 0.25 s of real time, enough to end the 0.2 s clip although game time stands
  // still.
  step(15);
  EXPECT_FALSE(o) << "a sound runs on real time, so a click in a paused menu still ends";
}

TEST_F(AudioTest, MasterVolumeZeroSilencesTheMix) {
  if (!audio().use_loopback_output()) GTEST_SKIP() << "OpenAL has no loopback device here";
  GameObject::create("Camera")->add_component<AudioListener>();
  AudioSource* s = make_source(tone(1.0f), true);
  s->play();
  step(2);
  EXPECT_GT(rms(settled_mix(), 0), 0.05f);

  AudioListener::set_volume(0.0f);
  // The master volume reads back immediately, but the listener's gain follows only at the next
  // step.
  EXPECT_EQ(audio().master_volume(), 0.0f);
  step(1);
  EXPECT_EQ(audio().listener_gain(), 0.0f);
  std::vector<float> quiet = settled_mix();
  // The peak is used here, not the RMS, so that a single stray sample would fail the test.
  // settled_mix has already thrown away the frames in which the gain was still changing.
  float loudest = 0.0f;
  for (float v : quiet) loudest = std::max(loudest, std::fabs(v));
  EXPECT_LT(loudest, 1e-6f);
  EXPECT_TRUE(s->is_playing()) << "silenced, not stopped";

  AudioListener::set_volume(1.0f);
  step(1);
  EXPECT_GT(rms(settled_mix(), 0), 0.05f);
}

TEST_F(AudioTest, SourcesAreHeardFromTheListenersSide) {
  if (!audio().use_loopback_output()) GTEST_SKIP() << "OpenAL has no loopback device here";
  GameObject* camera = GameObject::create("Camera");
  camera->add_component<AudioListener>();
  AudioSource* s = make_source(tone(1.0f), true, Vec3{5, 0, 0});  // to the right of +z
  s->spatial_blend = 1.0f;
  s->play();
  step(1);
  std::vector<float> mix = settled_mix();
  // Channel 0 is left and channel 1 is right. The unturned listener faces +z with +x on its right,
  // so the source at x = 5 must be clearly louder in channel 1.
  EXPECT_GT(rms(mix, 1), 1.5f * rms(mix, 0)) << "heard on the right";

  camera->transform().set_euler_angles(Vec3{0, 180, 0});  // the listener turns round
  step(1);
  mix = settled_mix();
  EXPECT_GT(rms(mix, 0), 1.5f * rms(mix, 1)) << "now on the left";

  s->spatial_blend = 0.0f;  // heard as it is
  step(1);
  mix = settled_mix();
  // With a spatial blend of 0 the position no longer counts, and the two sides must agree within 5
  // percent.
  EXPECT_NEAR(rms(mix, 0), rms(mix, 1), 0.05f * rms(mix, 0));
}

TEST_F(AudioTest, DisablingASourceStopsIt) {
  AudioSource* s = make_source(tone(1.0f), true);
  s->play();
  step(3);
  s->game_object().set_active(false);
  // Deactivating the object stops the source at once, with no step in between. Activating it again
  // starts the clip from the beginning instead of resuming it.
  EXPECT_FALSE(s->is_playing());
  s->play();  // refused: it is not enabled
  EXPECT_FALSE(s->is_playing());
  s->game_object().set_active(true);  // play on awake starts it again
  EXPECT_TRUE(s->is_playing());
  EXPECT_EQ(s->time(), 0.0f);
}

// The device keeps one buffer per clip; a clip that goes away takes its buffer with it, and every
// other clip still finds its own.
TEST_F(AudioTest, AClipThatGoesAwayLeavesTheOthersPlayable) {
  if (!audio().use_loopback_output()) GTEST_SKIP() << "OpenAL has no loopback device here";
  GameObject::create("Camera")->add_component<AudioListener>();
  std::shared_ptr<engine::AudioClip> clips[] = {tone(1.0f, 220.0f), tone(1.0f, 440.0f),
                                                tone(1.0f, 880.0f)};
  std::vector<AudioSource*> first;
  for (const auto& c : clips) {
    first.push_back(make_source(c, true));
    first.back()->play();
  }
  step(2);
  // Sources share ownership of their clips, so they have to be gone before dropping the test's own
  // pointer can end a clip. The step lets the destruction take place, and the pointers in `first`
  // must not be used after it.
  for (AudioSource* s : first) engine::destroy(&s->game_object());
  step(1);
  clips[0].reset();  // its buffer is given back
  // The remaining clips are played in reverse order, each from a new source, so a buffer lookup
  // that went wrong when the first clip left would show up as silence.
  for (int i : {2, 1}) {
    AudioSource* s = make_source(clips[i], true);
    s->play();
    step(2);
    EXPECT_GT(rms(settled_mix(), 0), 0.05f) << "clip " << i;
    engine::destroy(&s->game_object());
    step(1);
    // Silence here also proves that the next round hears only its own clip.
    EXPECT_LT(rms(settled_mix(), 0), 1e-4f) << "silent again after clip " << i;
  }
}

// The sound card holds what plays: a clip loaded by name lets its own copy go there, and a
// mix into memory opened later still hears it (read again); a clip made in code keeps its copy.
TEST_F(AudioTest, ClipsTheSoundCardHoldsLetTheirSamplesGoAndStillPlayElsewhere) {
  GameObject::create("Camera")->add_component<AudioListener>();
  auto named = engine::Assets::load<engine::AudioClip>(std::string(engine::synth::kEngineIdle));
  ASSERT_NE(named, nullptr);
  auto made = tone(1.0f);
  // Taken while the samples are still there, to show later that the length does not depend on
  // them.
  const float length = named->length();
  // Both clips are played once on the default output, which is when a named clip may hand its
  // samples over.
  for (const auto& clip : {named, made}) {
    AudioSource* s = make_source(clip, true);
    s->play();
    step(2);
    engine::destroy(&s->game_object());
    step(1);
  }
  if (!audio().has_output()) GTEST_SKIP() << "no sound device here";
  EXPECT_TRUE(named->samples().empty());
  EXPECT_EQ(named->length(), length);
  EXPECT_FALSE(made->samples().empty());

  // Switching the output in the middle of the test means the named clip is needed again after its
  // samples were released.
  if (!audio().use_loopback_output()) GTEST_SKIP() << "OpenAL has no loopback device here";
  AudioSource* s = make_source(named, true);
  s->play();
  step(2);
  EXPECT_GT(rms(settled_mix(), 0), 0.01f);
  // Frame and channel counts outlive the release, so they tell whether the samples came back in
  // full.
  EXPECT_EQ(named->frames() * named->channels(), int(named->samples().size()));
}

}  // namespace
