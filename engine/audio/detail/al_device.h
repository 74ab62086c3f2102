#pragma once
// The OpenAL side of the sound module: one device with its context, a buffer per
// clip and a pool of sources. Only the audio system and clips use it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AudioClip;
}

namespace engine::audio_detail {

class AlDevice {
 public:
  // The sound card's device, opened on the first call. Null when none opens;
  // then no further attempt is made for the rest of the process, and the game
  // plays silently.
  static AlDevice* shared();
  // Starts opening the sound card's device on another thread; the first
  // shared() waits for it and takes it instead of opening one itself.
  static void open_shared_ahead();
  // A device that mixes into memory when asked (for tests and offline capture):
  // stereo float frames at `frequency`. Null, with the reason, when OpenAL lacks
  // loopback devices.
  static std::unique_ptr<AlDevice> open_loopback(int frequency, std::string& error);

  ~AlDevice();
  AlDevice(const AlDevice&) = delete;
  AlDevice& operator=(const AlDevice&) = delete;

  bool is_loopback() const { return loopback_; }
  // Makes this device's context the one OpenAL calls go to.
  void make_current();

  // The buffer holding the clip's samples on this device, made on first use; 0 on failure.
  unsigned buffer_for(const AudioClip& clip);
  // A source from the pool, reset to defaults; 0 when no more can be had.
  unsigned acquire_source();
  void release_source(unsigned source);
  size_t sources_in_use() const { return in_use_; }

  void set_listener_gain(float gain);
  float listener_gain();

  // Loopback devices only: mixes `frames` frames of interleaved stereo into out.
  void render(float* out, int frames);

  // Drops the buffer of a clip that is going away.
  void forget(uint64_t clip_serial);

 private:
  // The OpenAL device and context, kept untyped so this header needs no OpenAL header.
  AlDevice(void* device, void* context, bool loopback);

  void* device_;   // ALCdevice
  void* context_;  // ALCcontext
  bool loopback_;
  // The clips on the device (clip serial, buffer): a short list, searched in place, with room
  // kept for a level's clips so the first play of one mid-ride does not allocate.
  std::vector<std::pair<uint64_t, unsigned>> buffers_;
  std::pair<uint64_t, unsigned>* find_buffer(uint64_t clip_serial);
  std::vector<unsigned> free_sources_;
  std::vector<unsigned> all_sources_;
  size_t in_use_ = 0;
  bool pool_exhausted_reported_ = false;
  // The listener gain last set, sent again only when it changes (it is set every frame).
  float gain_sent_ = -1.0f;
};

// Called by a clip's destructor: every open device drops its buffer.
void forget_clip(uint64_t clip_serial);

}  // namespace engine::audio_detail
