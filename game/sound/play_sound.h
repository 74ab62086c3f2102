#pragma once
// The scene's sound player: the short interface and event sounds, the two groups of the scene's
// audio sources that follow the progress record's switches (background music follows `music`,
// looping effects follow `sound`; 1 is on, any other value off), and the boost loop's volume.
//
// One per scene (menu, garage, each level). The one that started last is `instance`, so callers
// reach the clips and sources of the scene they are in. Without a live progress record every
// switch reads as off.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"

namespace game {

class PlaySound : public engine::Behaviour {
 public:
  // The PlaySound that started last; every caller plays through it.
  static engine::Handle<PlaySound> instance;

  // One-shot sounds are started where this camera stands (and stay there).
  engine::Handle<engine::Camera> audio_listner_camera;
  // The scene's background music; follows `music`.
  std::vector<engine::Handle<engine::AudioSource>> awakeAudioSources;
  // The scene's looping effect sounds; follows `sound`.
  std::vector<engine::Handle<engine::AudioSource>> awakeSoundSources;
  std::shared_ptr<engine::AudioClip> buttonClickSound;
  std::shared_ptr<engine::AudioClip> buttonOneSound;
  std::shared_ptr<engine::AudioClip> buttonTwoSound;
  std::shared_ptr<engine::AudioClip> buttonThreeSound;
  std::shared_ptr<engine::AudioClip> buttonWhooshSound;
  std::shared_ptr<engine::AudioClip> buttonWrongWaySound;
  std::shared_ptr<engine::AudioClip> buttonStatAnimationSound;
  std::shared_ptr<engine::AudioClip> buttonNosPickUpSound;
  // The boost loop: the audio source on this object, taken at start. It plays all the time;
  // the boost operations only open and close its volume.
  engine::Handle<engine::AudioSource> NosSound;

  template <class F>
  void fields(F& f) {
    f("audio_listner_camera", audio_listner_camera);
    f("awakeAudioSources", awakeAudioSources);
    f("awakeSoundSources", awakeSoundSources);
    f("buttonClickSound", buttonClickSound);
    f("buttonOneSound", buttonOneSound);
    f("buttonTwoSound", buttonTwoSound);
    f("buttonThreeSound", buttonThreeSound);
    f("buttonWhooshSound", buttonWhooshSound);
    f("buttonWrongWaySound", buttonWrongWaySound);
    f("buttonStatAnimationSound", buttonStatAnimationSound);
    f("buttonNosPickUpSound", buttonNosPickUpSound);
  }

  // One-shots at the listener camera, each with its own clip. Silent while `sound` is off; a
  // missing clip or camera logs "Audio Clip Or AudioListner Missing!" on every attempt.
  void PlayButtonSound();  // the click of every interface action
  void PlayOneSound();
  void PlayTwoSound();
  void PlayThreeSound();
  void PlayWhooshSound();
  void PlayWrongWaySound();
  void PlayStatAnimationSound();
  void PlayNosPicUpSound();

  // Plays (switch on) or pauses (off) every present source of awakeSoundSources, in order.
  void soundCheck();
  // The same for awakeAudioSources with `music`.
  void BgMusicCheck();
  // Pauses every present source of awakeAudioSources.
  void PauseBgMusic();

  // Opens the boost loop (volume 1) when `sound` is on; otherwise nothing.
  void play_boost_sound();
  // Closes the boost loop (volume 0) whatever the switch.
  void off_boost_sound();

  // When `sound` is on and the clip exists, plays it once as a free-standing sound at a world
  // position (metres) with a volume of 0 … 1.
  void PlayClipAtPoint(std::shared_ptr<engine::AudioClip> clip, engine::Vec3 position,
                       float volume);

  // When `sound` is on: a looping request starts the source's own clip with its own settings
  // (`clip` and `volume` unused); otherwise `clip` plays once on the source at `volume`, or the
  // source's own clip when `clip` is missing, or nothing when both are.
  static void PlayEffect(engine::AudioSource* source, std::shared_ptr<engine::AudioClip> clip,
                         float volume, bool loop);
  static void PlayOneShot(engine::AudioSource* source, std::shared_ptr<engine::AudioClip> clip,
                          float volume, bool loop);

  // Scene-bound calls (a button's or an animation's event) by operation name: the eight
  // one-shots, soundCheck, BgMusicCheck, PauseBgMusic, play_boost_sound, off_boost_sound.
  void on_message(std::string_view method, std::string_view argument) override;

  // The click through `instance`, for callers in any scene; nothing when no PlaySound started.
  static void button_click();

  // The effect and music switches of the live progress record (0 without one).
  static int sound_switch();
  static int music_switch();

 protected:
  void start() override;

 private:
  void play_at_listener(const std::shared_ptr<engine::AudioClip>& clip);
  static void follow_switch(const std::vector<engine::Handle<engine::AudioSource>>& sources,
                            bool on);
  bool boost_source_present();

  bool boost_missing_reported_ = false;
};

}  // namespace game
