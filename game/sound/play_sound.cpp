/*
 * Plays the game's interface, effect and boost sounds, and starts or pauses lists of sources
 * according to the progress record's switches. The switches are read afresh at each use rather
 * than kept here, so a change counts from the next call. The button sounds share one path that
 * plays a clip at the camera, and scene calls by name reach the methods through a table. Callers
 * elsewhere use the static functions, some of which need no live PlaySound.
 */
#include "game/sound/play_sound.h"

#include <string>
#include <utility>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/data/data_utility.h"

namespace game {

engine::Handle<PlaySound> PlaySound::instance;

namespace {
const engine::StaticReset kReset([] { PlaySound::instance.reset(); });

constexpr const char* kMissing = "Audio Clip Or AudioListner Missing!";
}  // namespace

// No progress record counts as off, so nothing that asks for a switch value of 1 plays before the
// record exists.
int PlaySound::sound_switch() {
  data_utility* record = data_utility::instance.get();
  return record ? record->sound : 0;
}

int PlaySound::music_switch() {
  data_utility* record = data_utility::instance.get();
  return record ? record->music : 0;
}

// The latest component to start becomes the shared instance. The boost source is looked up here,
// so the boost methods find none before this has run.
void PlaySound::start() {
  instance = this;
  BgMusicCheck();
  soundCheck();
  engine::AudioListener::set_volume(1.0f);
  NosSound = get_component<engine::AudioSource>();
}

// The switch is tested first, so a muted game logs no warning about a missing clip or camera. Past
// that test `sound` is 1, which makes the volume full.
void PlaySound::play_at_listener(const std::shared_ptr<engine::AudioClip>& clip) {
  const int sound = sound_switch();
  if (sound != 1) return;
  engine::Camera* camera = audio_listner_camera.get();
  if (!clip || !camera) {
    engine::log::warning(kMissing);
    return;
  }
  // The sound is placed where the camera is now and stays there.
  engine::AudioSource::play_clip_at_point(clip, camera->transform().position(), float(sound));
}

void PlaySound::PlayButtonSound() { play_at_listener(buttonClickSound); }
void PlaySound::on_message(std::string_view method, std::string_view) {
  using Operation = void (PlaySound::*)();
  // A method can be called from a scene only if it has a row here. A name without one runs through
  // the loop and does nothing, and the message's argument is not used.
  static constexpr std::pair<std::string_view, Operation> kOperations[] = {
      {"PlayButtonSound", &PlaySound::PlayButtonSound},
      {"PlayOneSound", &PlaySound::PlayOneSound},
      {"PlayTwoSound", &PlaySound::PlayTwoSound},
      {"PlayThreeSound", &PlaySound::PlayThreeSound},
      {"PlayWhooshSound", &PlaySound::PlayWhooshSound},
      {"PlayWrongWaySound", &PlaySound::PlayWrongWaySound},
      {"PlayStatAnimationSound", &PlaySound::PlayStatAnimationSound},
      {"PlayNosPicUpSound", &PlaySound::PlayNosPicUpSound},
      {"soundCheck", &PlaySound::soundCheck},
      {"BgMusicCheck", &PlaySound::BgMusicCheck},
      {"PauseBgMusic", &PlaySound::PauseBgMusic},
      {"play_boost_sound", &PlaySound::play_boost_sound},
      {"off_boost_sound", &PlaySound::off_boost_sound},
  };
  for (const auto& [name, operation] : kOperations)
    if (name == method) return (this->*operation)();
}

// Lets code with no PlaySound at hand play the click; without a live instance it does nothing.
void PlaySound::button_click() {
  if (PlaySound* player = instance.get()) player->PlayButtonSound();
}

void PlaySound::PlayOneSound() { play_at_listener(buttonOneSound); }
void PlaySound::PlayTwoSound() { play_at_listener(buttonTwoSound); }
void PlaySound::PlayThreeSound() { play_at_listener(buttonThreeSound); }
void PlaySound::PlayWhooshSound() { play_at_listener(buttonWhooshSound); }
void PlaySound::PlayWrongWaySound() { play_at_listener(buttonWrongWaySound); }
void PlaySound::PlayStatAnimationSound() { play_at_listener(buttonStatAnimationSound); }
void PlaySound::PlayNosPicUpSound() { play_at_listener(buttonNosPickUpSound); }

// Empty handles are skipped, so a list may hold sources that are gone.
void PlaySound::follow_switch(const std::vector<engine::Handle<engine::AudioSource>>& sources,
                              bool on) {
  for (const auto& handle : sources) {
    engine::AudioSource* source = handle.get();
    if (!source) continue;
    if (on)
      source->play();
    else
      source->pause();
  }
}

void PlaySound::soundCheck() { follow_switch(awakeSoundSources, sound_switch() == 1); }

void PlaySound::BgMusicCheck() { follow_switch(awakeAudioSources, music_switch() == 1); }

// Pauses whatever the music switch says. BgMusicCheck is the way back, and it plays the sources
// only if the switch is 1.
void PlaySound::PauseBgMusic() { follow_switch(awakeAudioSources, false); }

// The flag limits the error to one entry per component, however often the boost is used.
bool PlaySound::boost_source_present() {
  if (NosSound) return true;
  if (!boost_missing_reported_) {
    boost_missing_reported_ = true;
    engine::log::error("PlaySound: no AudioSource on " + game_object().path() +
                       " for the boost sound; the boost stays silent");
  }
  return false;
}

// This only raises the volume and does not start the source, so the boost is heard only if the
// source is already playing.
void PlaySound::play_boost_sound() {
  if (sound_switch() != 1) return;
  if (boost_source_present()) NosSound->set_volume(1.0f);
}

// The sound switch is not consulted, so a boost that is sounding can still be silenced after
// effects are switched off.
void PlaySound::off_boost_sound() {
  if (boost_source_present()) NosSound->set_volume(0.0f);
}

// A missing clip is passed over in silence here, without the warning that play_at_listener logs.
void PlaySound::PlayClipAtPoint(std::shared_ptr<engine::AudioClip> clip, engine::Vec3 position,
                                float volume) {
  if (sound_switch() != 1 || !clip) return;
  engine::AudioSource::play_clip_at_point(std::move(clip), position, volume);
}

void PlaySound::PlayEffect(engine::AudioSource* source, std::shared_ptr<engine::AudioClip> clip,
                           float volume, bool loop) {
  if (sound_switch() != 1 || !source) return;
  // A looping request plays the source as it is set up; `clip` and `volume` have no part in it.
  if (loop) {
    source->play();
    return;
  }
  // A one-shot without a clip of its own falls back on the source's clip, and is dropped if that
  // is missing too.
  if (!clip) clip = source->clip();
  if (!clip) return;
  source->play_one_shot(std::move(clip), volume);
}

void PlaySound::PlayOneShot(engine::AudioSource* source, std::shared_ptr<engine::AudioClip> clip,
                            float volume, bool loop) {
  PlayEffect(source, std::move(clip), volume, loop);
}

}  // namespace game
