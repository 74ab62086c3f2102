/*
 * Builds 16-bit clips from raw samples, floats, WAV files or synthesised sounds, and manages the
 * memory they hold. A name ending in .wav is read from disk; a synthesised name is first looked up
 * in the clip cache, then generated and stored there. Because a named clip can be loaded again, it
 * may drop its samples and later refill them through the same loader. Its serial, frame count and
 * format stay fixed throughout, and the destructor uses the serial to tell the device side to
 * forget the clip.
 */
#include "engine/audio/audio_clip.h"

#include <atomic>
#include <cctype>
#include <cmath>

#include "engine/audio/detail/al_device.h"
#include "engine/audio/detail/clip_cache.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

std::atomic<uint64_t> next_serial{1};

// Only `s` is lowered before comparing, so `suffix` must be given in lower case: "HORN.WAV"
// matches ".wav", but nothing would match ".WAV".
bool ends_with(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
      return false;
  return true;
}

std::string synth_name_list() {
  std::string list;
  for (std::string_view n : synth::kClipNames) {
    if (!list.empty()) list += ", ";
    list += n;
  }
  return list;
}

}  // namespace

AudioClip::AudioClip(int frequency, int channels, std::vector<int16_t> samples)
    : frequency_(frequency > 0 ? frequency : synth::kSampleRate),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)),
      serial_(next_serial++) {
  // Drops a trailing partial frame so the channels stay paired: 7 stereo samples become 6, which
  // is 3 frames.
  samples_.resize(samples_.size() - samples_.size() % size_t(channels_));
  frames_ = int(samples_.size()) / channels_;
}

void AudioClip::release_samples() const {
  const std::string& name = asset_name();
  if (released_ || name.empty() || !(ends_with(name, ".wav") || synth::is_synth_clip(name))) return;
  // Swapping with an empty vector gives the memory back, which clear() need not do. frames_ is
  // kept, so length() still works while the samples are gone.
  std::vector<int16_t>().swap(samples_);
  released_ = true;
}

bool AudioClip::ensure_samples() const {
  if (!released_) return true;
  std::string error;
  const std::shared_ptr<AudioClip> again = load_audio_clip(asset_name(), error);
  // A WAV file changed on disk since is not this clip any more.
  if (!again || again->frequency_ != frequency_ || again->channels_ != channels_ ||
      again->frames_ != frames_) {
    log::warning("sound: clip \"" + asset_name() + "\" cannot be read again" +
                 (error.empty() ? std::string(": it changed") : ": " + error));
    return false;
  }
  // Only the samples move over. The temporary clip has its own serial, so its destruction does not
  // make the device side forget this one.
  samples_ = std::move(again->samples_);
  released_ = false;
  return true;
}

std::shared_ptr<AudioClip> AudioClip::from_floats(int frequency, int channels,
                                                  const std::vector<float>& samples) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    float v = samples[i];
    // NaN is the only value unequal to itself; it becomes silence here because the range limit
    // below would let it through to the integer conversion.
    if (!(v == v)) v = 0.0f;
    v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    // Scaling by 32767 keeps both ends symmetric: -1 gives -32767, 1 gives 32767 and 0.5 rounds to
    // 16384.
    pcm[i] = int16_t(std::lround(v * 32767.0f));
  }
  return std::make_shared<AudioClip>(frequency, channels, std::move(pcm));
}

AudioClip::~AudioClip() { audio_detail::forget_clip(serial_); }

std::shared_ptr<AudioClip> load_audio_clip(const std::string& name, std::string& error) {
  if (ends_with(name, ".wav")) {
    if (!Assets::is_safe_path(name)) {
      error = "sound clip \"" + name + "\" is refused: it leaves the assets folder";
      return nullptr;
    }
    const Runtime* rt = Runtime::current_or_null();
    const std::string dir = rt ? rt->assets_dir() : std::string("assets");
    const std::string path = dir.empty() ? name : dir + "/" + name;
    wav::WavData data;
    std::string why;
    if (!wav::read_file(path, data, why)) {
      error = "sound clip \"" + name + "\" (" + path + "): " + why;
      return nullptr;
    }
    return std::make_shared<AudioClip>(data.sample_rate, data.channels, std::move(data.samples));
  }
  if (synth::is_synth_clip(name)) {
    audio_detail::CachedClip cached;
    if (audio_detail::read_cached_clip(name, cached)) {
      auto clip = std::make_shared<AudioClip>(cached.sample_rate, cached.channels,
                                              std::move(cached.samples));
      clip->set_made_to_loop(cached.loops);
      return clip;
    }
  }
  // Reached on a cache miss as well as for names that are not synthesised, which yield no clip and
  // fall through to the error.
  if (std::optional<synth::SynthClip> made = synth::synthesise(name)) {
    auto clip = AudioClip::from_floats(made->sample_rate, made->channels, made->samples);
    clip->set_made_to_loop(made->loops);
    audio_detail::write_cached_clip(
        name, {clip->frequency(), clip->channels(), made->loops, clip->samples()});
    return clip;
  }
  error = "unknown sound clip \"" + name + "\": neither a .wav file under assets/ nor one of " +
          synth_name_list();
  return nullptr;
}

}  // namespace engine
