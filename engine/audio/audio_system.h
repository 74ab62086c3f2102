#pragma once
// The sound service: it keeps the enabled audio sources and listeners, and at
// the end of every frame places each source at its object relative to the
// listener, hands the playing ones to OpenAL and advances their playback by the
// frame's real time (sound is not slowed by slow motion or stopped by a paused
// game; the headless runtime's frames count as real time).
//
// The sound device is opened once, when the first source plays. Where none
// opens, everything goes on in silence. Each playing clip or one-shot holds one
// OpenAL source from a pool while it sounds; each clip is uploaded once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/math/math.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class GameObject;
namespace audio_detail {
class AlDevice;
}

class AudioSystem final : public System {
 public:
  AudioSystem();
  ~AudioSystem() override;

  // The master volume, 0 … 1 (values outside are limited): the listener's gain.
  void set_master_volume(float volume);
  float master_volume() const { return master_volume_; }

  // See AudioSource::play_clip_at_point.
  GameObject* play_clip_at_point(std::shared_ptr<AudioClip> clip, Vec3 position,
                                 float volume = 1.0f);

  // Starts opening the sound card's device on another thread, for a run with a
  // window: the first sound then finds it open instead of waiting for it.
  static void open_device_ahead();
  // No sound at all from here on, even where a device exists (headless
  // command-line rides, which run faster than real time).
  void disable_output();
  // Mixes into memory instead of the sound card, at `frequency` frames a second,
  // for tests and offline capture; read the mix with render_output. False, with
  // a warning, when OpenAL cannot do it.
  bool use_loopback_output(int frequency = 44100);
  // The next `frames` frames of the loopback mix, interleaved stereo; empty
  // without a loopback output.
  std::vector<float> render_output(int frames);

  // A sound device (or loopback output) is open and sounds are being mixed.
  bool has_output() const { return device_ != nullptr; }
  // The gain the mixer applies to everything: read back from OpenAL while a
  // device is open, otherwise the master volume.
  float listener_gain() const;
  // OpenAL sources held by playing clips and one-shots.
  size_t voices_in_use() const;
  // The listener heard now, or null.
  AudioListener* listener() const;

  void end_frame() override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct Placement;

  void add_source(AudioSource* s);
  void remove_source(AudioSource* s);
  void add_listener(AudioListener* l);
  void remove_listener(AudioListener* l);
  void release_device_source(unsigned source);
  void release_all_voices();
  audio_detail::AlDevice* open_device();
  void sync(AudioSource& s, const Placement& where);
  void advance(AudioSource& s, double dt);

  enum class Output { device, none, loopback };
  Output output_ = Output::device;
  audio_detail::AlDevice* device_ = nullptr;  // open output, or null
  std::unique_ptr<audio_detail::AlDevice> loopback_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  float master_volume_ = 1.0f;
};

}  // namespace engine
