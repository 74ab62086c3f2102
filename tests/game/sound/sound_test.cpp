// The sound player's one-shot rules, the switches of its source groups, the boost loop, and the
// master switch kept under "music".
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/register.h"
#include "game/data/data_utility.h"
#include "game/data/register.h"
#include "game/sound/audio_setting.h"
#include "game/sound/music_manager.h"
#include "game/sound/play_sound.h"
#include "game/sound/register.h"
#include "tests/support/runtime_fixture.h"

namespace {

using game::PlaySound;

// 4410 mono samples at 44100 Hz make 0.1 s of a constant level, long enough to be still playing
// when checked straight after the call.
std::shared_ptr<engine::AudioClip> short_clip() {
  return engine::AudioClip::from_floats(44100, 1, std::vector<float>(4410, 0.25f));
}

// Matches the whole text, not a part of it, and counts from the last clear_capture.
int warnings_with(const char* text) {
  int n = 0;
  for (const engine::LogLine& l : engine::log::captured())
    if (l.level == engine::LogLevel::warning && l.text == text) ++n;
  return n;
}

// Counting uses up what it counts: each object found is destroyed so that the next find returns
// another one. The destruction has to be immediate, or find could keep returning the same object
// and the loop would not end. Look at a shot before calling this.
int one_shots() {
  int n = 0;
  for (engine::GameObject* o = engine::GameObject::find("One shot audio"); o;
       o = engine::GameObject::find("One shot audio")) {
    ++n;
    engine::destroy_immediate(o);
  }
  return n;
}

// Gives each test a record holding the music and sound switches, and a camera at a known place.
// Tests write the switches directly on the record and then call the sound code. The pointers are
// plain references to components owned by their game objects.
class SoundTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    engine::register_audio_components();
    game::register_data_components();
    game::register_sound_components();
    RuntimeTest::SetUp();
    record = engine::GameObject::create("DataUtility")->add_component<game::data_utility>();
    camera = engine::GameObject::create("Main Camera")->add_component<engine::Camera>();
    // Away from the origin, so a one-shot left at a default position can't pass for one placed at
    // the camera.
    camera->transform().set_position({3.0f, 2.0f, -5.0f});
  }

  // A PlaySound on an object with its boost loop, started by one frame.
  PlaySound* make_player() {
    engine::GameObject* o = engine::GameObject::create("PlaySound");
    auto* nos = o->add_component<engine::AudioSource>();
    nos->set_clip(short_clip());
    nos->loop = true;
    auto* p = o->add_component<PlaySound>();
    // Set before the step, so the camera is already there when the component starts.
    p->audio_listner_camera = camera;
    step();
    return p;
  }

  // Not played on awake, so when a test finds it playing, a call made by the test or a switch
  // started it.
  engine::AudioSource* make_source(const char* name) {
    auto* s = engine::GameObject::create(name)->add_component<engine::AudioSource>();
    s->set_clip(short_clip());
    s->loop = true;
    s->play_on_awake = false;
    return s;
  }

  game::data_utility* record = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(SoundTest, OneShotsFollowTheEffectSwitchAndReportMissingParts) {
  PlaySound* p = make_player();
  ASSERT_EQ(PlaySound::instance.get(), p);
  const char* missing = "Audio Clip Or AudioListner Missing!";

  // Each row is one state of the switch, clip and camera, with the totals expected after two
  // presses. With the switch off, a missing clip must not even warn; with it on, each press either
  // warns or plays.
  struct Case {
    const char* what;
    int sound;
    bool clip;
    bool camera;
    int warnings;  // after two presses
    int played;
  } cases[] = {
      {"switch off, no clip: silent and quiet", 0, false, true, 0, 0},
      {"switch off, clip: silent", 0, true, true, 0, 0},
      {"switch at 2 counts as off", 2, true, true, 0, 0},
      {"switch on, no clip: a warning per press", 1, false, true, 2, 0},
      {"switch on, no camera: a warning per press", 1, true, false, 2, 0},
      {"switch on, clip and camera: played", 1, true, true, 0, 2},
  };
  for (const Case& c : cases) {
    record->sound = c.sound;
    p->buttonClickSound = c.clip ? short_clip() : nullptr;
    p->audio_listner_camera = c.camera ? camera : nullptr;
    // Drops the lines of the previous row, so the counts below belong to this one.
    engine::log::clear_capture();
    p->PlayButtonSound();
    p->on_message("PlayButtonSound", "");  // as a scene's button calls it
    EXPECT_EQ(warnings_with(missing), c.warnings) << c.what;
    // The total equals the warnings counted above, so no other line of any level was logged.
    EXPECT_EQ(engine::log::captured().size(), size_t(c.warnings)) << c.what;
    if (c.played) {
      engine::GameObject* shot = engine::GameObject::find("One shot audio");
      ASSERT_NE(shot, nullptr) << c.what;
      const engine::Vec3 at = shot->transform().position();
      EXPECT_EQ(at, engine::Vec3(3.0f, 2.0f, -5.0f)) << "started where the camera stands";
      EXPECT_TRUE(shot->get_component<engine::AudioSource>()->is_playing());
    }
    // Also removes this row's shots, so the next row starts with none.
    EXPECT_EQ(one_shots(), c.played) << c.what;
  }
}

// As a scene file fills it in: the synthesised click, the camera and the music source by path.
TEST_F(SoundTest, SceneFileWiresClipsCameraAndSources) {
  // The scene text names its components as strings, so Camera has to be registered before the
  // load; the fixture only adds one directly from code.
  engine::register_render_components();
  const engine::LoadResult r = engine::load_scene_text(R"({ "objects": [
      { "name": "Cam", "position": [1, 2, 3], "components": [ { "type": "Camera" } ] },
      { "name": "Music", "components": [
          { "type": "AudioSource", "clip": "music", "loop": true, "play_on_awake": false } ] },
      { "name": "Sound", "components": [
          { "type": "AudioSource", "clip": "nitro", "loop": true },
          { "type": "PlaySound", "audio_listner_camera": "Cam", "buttonClickSound": "click",
            "awakeAudioSources": ["Music"] } ] } ] })",
                                                       "sound_scene.json");
  // Reports every load error instead of stopping at the first.
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  // Both switches are set before the first frame, since that is when the music is started
  // according to its switch.
  record->music = 1;
  record->sound = 1;
  step();
  PlaySound* p = PlaySound::instance.get();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(engine::GameObject::find("Music")->get_component<engine::AudioSource>()->is_playing())
      << "music started by its switch";
  p->PlayButtonSound();
  engine::GameObject* shot = engine::GameObject::find("One shot audio");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->transform().position(), engine::Vec3(1.0f, 2.0f, 3.0f));
  // The scene never names NosSound: the player ends up with the AudioSource on its own object.
  EXPECT_EQ(p->NosSound.get(),
            engine::GameObject::find("Sound")->get_component<engine::AudioSource>());
}

TEST_F(SoundTest, SourceGroupsAndBoostFollowTheirSwitches) {
  engine::AudioSource* music = make_source("Music");
  engine::AudioSource* engine_loop = make_source("Loop");
  record->music = 1;
  record->sound = 2;  // only 1 is on
  // Any value other than 1 would do; it shows that the 1 read below was set by the player's start.
  engine::AudioListener::set_volume(0.3f);
  // This already runs a frame, so the player starts with empty lists. The groups are filled in
  // afterwards and need the explicit checks below to take effect.
  PlaySound* p = make_player();
  p->awakeAudioSources = {music, nullptr};  // a missing entry is skipped
  p->awakeSoundSources = {nullptr, engine_loop};
  p->BgMusicCheck();
  p->soundCheck();
  EXPECT_TRUE(music->is_playing());
  EXPECT_FALSE(engine_loop->is_playing());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f) << "start opens the master volume";

  record->sound = 1;
  p->soundCheck();
  EXPECT_TRUE(engine_loop->is_playing());
  record->sound = 0;
  p->soundCheck();
  // Paused rather than stopped when the switch goes off.
  EXPECT_TRUE(engine_loop->is_paused());
  p->PauseBgMusic();
  EXPECT_TRUE(music->is_paused());

  // The boost loop on the player's own object: opened only while effects are on.
  ASSERT_TRUE(p->NosSound);
  // Brings the volume to 0 first, so the next check shows that play_boost_sound leaves it alone
  // while effects are off.
  p->off_boost_sound();
  p->play_boost_sound();
  EXPECT_FLOAT_EQ(p->NosSound->volume(), 0.0f);
  record->sound = 1;
  p->play_boost_sound();
  EXPECT_FLOAT_EQ(p->NosSound->volume(), 1.0f);
  p->off_boost_sound();
  EXPECT_FLOAT_EQ(p->NosSound->volume(), 0.0f);
}

TEST_F(SoundTest, PlayEffectUsesTheGivenClipOrTheSourcesOwn) {
  engine::AudioSource* s = make_source("Effect");
  record->sound = 0;
  PlaySound::PlayEffect(s, short_clip(), 1.0f, false);
  EXPECT_EQ(s->one_shots_playing(), 0u);
  record->sound = 1;
  PlaySound::PlayEffect(s, short_clip(), 0.5f, false);
  PlaySound::PlayOneShot(s, nullptr, 0.5f, false);  // falls back to the source's clip
  // Two, one from each call: the shot refused while the switch was off added nothing.
  EXPECT_EQ(s->one_shots_playing(), 2u);
  // One-shots don't count as the source's own playback, which is_playing reports; only the looping
  // call below starts that.
  EXPECT_FALSE(s->is_playing());
  PlaySound::PlayEffect(s, nullptr, 0.5f, true);  // looping: the source's own playback
  EXPECT_TRUE(s->is_playing());
  s->set_clip(nullptr);
  // Two one-shots were counted earlier, so the zero at the end needs them gone as well as no new
  // one added.
  s->stop();
  PlaySound::PlayEffect(s, nullptr, 0.5f, false);  // nothing to play
  EXPECT_EQ(s->one_shots_playing(), 0u);
}

TEST_F(SoundTest, MusicManagerKeepsTheMasterVolumeOnTheMusicKey) {
  engine::PreferenceStore& store = engine::PreferenceStore::get();
  // With the key gone, get_int would return its fallback of −1, so reading 1 proves that the
  // manager wrote it.
  store.delete_all();
  engine::GameObject* on = engine::GameObject::create("MusicOn");
  engine::GameObject* off = engine::GameObject::create("MusicOff");
  // Both objects start in the state opposite to the one expected with music on, or at least not
  // yet matching it, so the first frame has to switch them.
  on->set_active(false);
  auto* m = engine::GameObject::create("Music")->add_component<game::MusicManager>();
  EXPECT_EQ(store.get_int("music", -1), 1) << "written as soon as the manager is made";
  // Assigned after the component is made but before its first frame, which is when they are
  // needed.
  m->music_on = on;
  m->music_off = off;
  engine::AudioListener::set_volume(0.5f);
  step();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_TRUE(on->active_self());
  EXPECT_FALSE(off->active_self());

  // The setting shows in the volume and the two objects after the next frame.
  m->setMusic(0);
  step();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_FALSE(on->active_self());
  EXPECT_TRUE(off->active_self());

  store.set_int("music", 7);  // neither on nor off: nothing changes
  // Neither 0 nor 1, so a write of either volume would show.
  engine::AudioListener::set_volume(0.25f);
  step();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
  EXPECT_TRUE(off->active_self());
}

// The start values are copied from the record into statics on the first frame. Each toggle returns
// the opposite of its static without changing it: sound 1 gives 0 on both calls, music 0 gives 1.
// Repeated calls therefore don't alternate.
TEST_F(SoundTest, AudioSettingTogglesWriteTheOppositeOfTheStartValues) {
  record->sound = 1;
  record->music = 0;
  engine::GameObject::create("Settings")->add_component<game::AudioSetting>();
  step();
  EXPECT_EQ(game::AudioSetting::soundEffects, 1);
  EXPECT_EQ(game::AudioSetting::background, 0);
  EXPECT_EQ(game::AudioSetting::ToggleSaveSoundEffectsSettings(), 0);
  EXPECT_EQ(game::AudioSetting::ToggleSaveSoundEffectsSettings(), 0) << "the static is unchanged";
  EXPECT_EQ(game::AudioSetting::ToggleSaveBackgroundSoundSettings(), 1);
  // Flushed at once: the file already holds both keys.
  const std::string file = testing_support::read_text(temp.file("prefs.json"));
  // Searches for the quoted key, so this checks that the key is present in the file, not which
  // value it holds.
  EXPECT_NE(file.find("\"SFX\""), std::string::npos);
  EXPECT_NE(file.find("\"BackgroundSound\""), std::string::npos);
}

}  // namespace
