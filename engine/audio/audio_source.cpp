/*
 * Keeps the playback state of one main clip and its overlaid one-shots, while the audio system
 * owns the device sources that sound them. Playing only records what should be heard: a voice
 * starts without a device source, and a restart flag asks for an existing one to be rewound.
 * Enabling registers the source and sets the system pointer that playing depends on; disabling
 * stops everything before clearing it.
 */
#include "engine/audio/audio_source.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (playing_) {
    release(main_);
    main_ = {};
    playing_ = false;
    // The pause flag is shared with the one-shots, so it must survive while there are still some
    // to hold.
    if (shots_.empty()) paused_ = false;
  }
  clip_ = std::move(clip);
}

float AudioSource::volume() const {
  if (!(volume_ == volume_)) return 0.0f;  // NaN
  return clamp01(volume_);
}

void AudioSource::set_volume(float volume) { volume_ = volume == volume ? clamp01(volume) : 0.0f; }

bool AudioSource::can_play(const char* what) const {
  if (system_) return true;
  log::warning(std::string("sound: cannot ") + what + " on a disabled audio source (" +
               game_object().path() + ")");
  return false;
}

void AudioSource::play() {
  if (!clip_ || !can_play("play")) return;
  // Replaying the same clip keeps its device source and only rewinds it; otherwise the voice is
  // rebuilt from scratch.
  if (playing_ && main_.clip == clip_ && main_.device_source) {
    main_.restart = true;
  } else {
    release(main_);
    main_ = {};
    main_.clip = clip_;
  }
  main_.time = 0.0;
  playing_ = true;
  paused_ = false;
}

void AudioSource::pause() {
  if (playing_ || !shots_.empty()) paused_ = true;
}

void AudioSource::unpause() { paused_ = false; }

void AudioSource::stop() {
  release(main_);
  main_ = {};
  for (Voice& v : shots_) release(v);
  shots_.clear();
  playing_ = false;
  paused_ = false;
}

void AudioSource::set_time(float seconds) {
  if (!playing_ || !main_.clip) return;
  const double length = main_.clip->length();
  double t = seconds < 0.0f ? 0.0 : double(seconds);
  // For a 2 s clip, 5 s wraps to 1 s when looping and stops at 2 s when not.
  if (t >= length) t = loop && length > 0 ? std::fmod(t, length) : length;
  main_.time = t;
  if (main_.device_source) main_.restart = true;  // the device seeks there on its next sync
}

void AudioSource::play_one_shot(std::shared_ptr<AudioClip> clip, float volume_scale) {
  if (!clip || !can_play("play a one-shot")) return;
  Voice v;
  v.clip = std::move(clip);
  // The comparison also turns NaN into 0; there is no upper limit here.
  v.scale = volume_scale > 0.0f ? volume_scale : 0.0f;
  shots_.push_back(std::move(v));
}

GameObject* AudioSource::play_clip_at_point(std::shared_ptr<AudioClip> clip, Vec3 position,
                                            float volume) {
  return Runtime::current().system<AudioSystem>().play_clip_at_point(std::move(clip), position,
                                                                     volume);
}

void AudioSource::release(Voice& v) {
  if (v.device_source && system_) system_->release_device_source(v.device_source);
  v.device_source = 0;
}

void AudioSource::on_enable() {
  system_ = &Runtime::current().system<AudioSystem>();
  system_->add_source(this);
  if (play_on_awake && clip_) play();
}

void AudioSource::on_disable() {
  // Must come before system_ is cleared, since release() can hand device sources back only through
  // it.
  stop();
  if (system_) system_->remove_source(this);
  system_ = nullptr;
}

void AudioSource::on_destroy() {
  // A null system_ means on_disable() has already run, so the source is not removed twice.
  if (system_) on_disable();
}

}  // namespace engine
