#pragma once
// Synthesised clips kept on disk between runs, so a launch reads them in a
// few milliseconds instead of making them again. Files live in the user's
// cache folder ($XDG_CACHE_HOME/stuntbike/clips, else ~/.cache/...), named
// after the clip and a hash of the synthesis code, so a game whose sounds
// changed never reads an older game's clips. Each file carries a hash of its
// own contents: a damaged or cut file is not used (and is made again); see
// engine/core/cache_file.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio_detail {

struct CachedClip {
  int sample_rate = 0;
  int channels = 1;
  bool loops = false;
  std::vector<int16_t> samples;  // interleaved by channel
};

// The folder, or empty when no cache folder can be named (no HOME).
std::string clip_cache_dir();
// The clip from the cache, or false when it is absent or damaged.
bool read_cached_clip(std::string_view name, CachedClip& clip);
// Stores the clip; a failure only costs the next launch the synthesis.
void write_cached_clip(std::string_view name, const CachedClip& clip);

}  // namespace engine::audio_detail
