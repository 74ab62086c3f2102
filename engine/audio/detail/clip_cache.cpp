#include "engine/audio/detail/clip_cache.h"

#include "engine/core/cache_file.h"

namespace engine::audio_detail {

namespace {

// The second layout of these files, under a name of its own: a game of the
// first layout beside this one never reads (and replaces) this one's files.
constexpr std::string_view kMagic = "SBCLIP2";
constexpr uint64_t kMaxSamples = uint64_t(1) << 26;  // far above any clip the game makes

std::string file_for(std::string_view name) {
  const std::string dir = clip_cache_dir();
  if (dir.empty()) return {};
  return dir + "/" + std::string(name) + "-" + STUNTBIKE_SYNTH_HASH + ".clip2";
}

}  // namespace

std::string clip_cache_dir() { return cache_dir("clips"); }

bool read_cached_clip(std::string_view name, CachedClip& clip) {
  CacheFields f;
  std::vector<int16_t> samples;
  if (!read_cache_file(file_for(name), kMagic, f, samples, kMaxSamples)) return false;
  const uint32_t sample_rate = f.values[0], channels = f.values[1];
  if (channels < 1 || channels > 2 || sample_rate == 0) return false;
  clip.sample_rate = int(sample_rate);
  clip.channels = int(channels);
  clip.loops = f.values[2] != 0;
  clip.samples = std::move(samples);
  return true;
}

void write_cached_clip(std::string_view name, const CachedClip& clip) {
  CacheFields f;
  f.values[0] = uint32_t(clip.sample_rate);
  f.values[1] = uint32_t(clip.channels);
  f.values[2] = clip.loops ? 1 : 0;
  write_cache_file(file_for(name), kMagic, f, clip.samples.data(),
                   clip.samples.size() * sizeof(int16_t));
}

}  // namespace engine::audio_detail
