#pragma once
// A sound in memory: 16-bit samples, mono or stereo. Clips are engine assets,
// named in scene files either by a synthesised clip's name ("engine_idle", see
// synth.h) or by a WAV file's path under assets/ ("audio/horn.wav"). Mono clips
// are placed in the world; stereo clips play as they are, wherever the source is.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class AudioClip final : public Asset {
 public:
  // `samples` interleaved by channel; `channels` 1 or 2.
  AudioClip(int frequency, int channels, std::vector<int16_t> samples);
  // From samples in -1 … 1 (values outside are limited).
  static std::shared_ptr<AudioClip> from_floats(int frequency, int channels,
                                                const std::vector<float>& samples);
  ~AudioClip() override;

  int frequency() const { return frequency_; }  // frames per second
  int channels() const { return channels_; }
  int frames() const { return frames_; }
  float length() const { return float(frames()) / float(frequency_); }  // seconds at pitch 1
  // Empty while let go (see release_samples).
  const std::vector<int16_t>& samples() const { return samples_; }

  // Once the sound card holds a clip, its copy here is not read again: a clip loaded by name
  // (a synthesised clip, a WAV file) lets it go, and reads it again from where it came from
  // should another device (a mix into memory) ask. A clip made in code keeps its samples.
  void release_samples() const;
  // The samples, read again first if they were let go; false if that fails (logged).
  bool ensure_samples() const;

  // Made to be played looping (the synthesised loops); only a hint for tools.
  bool made_to_loop() const { return made_to_loop_; }
  void set_made_to_loop(bool loops) { made_to_loop_ = loops; }

  // Identity of this clip's samples for the sound device's buffer cache.
  uint64_t serial() const { return serial_; }

 private:
  int frequency_;
  int channels_;
  int frames_;
  // The same samples whether held or let go and read again: mutable for that alone.
  mutable std::vector<int16_t> samples_;
  mutable bool released_ = false;
  bool made_to_loop_ = false;
  uint64_t serial_;
};

// The asset loader for clips: a synthesised clip's name, or a path ending in
// ".wav" relative to the assets folder (absolute paths are taken as they are).
std::shared_ptr<AudioClip> load_audio_clip(const std::string& name, std::string& error);

}  // namespace engine
