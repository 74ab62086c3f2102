#include "engine/audio/detail/clip_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine::audio_detail {

namespace {

constexpr char kMagic[8] = {'S', 'B', 'C', 'L', 'I', 'P', '1', '\0'};
constexpr uint64_t kMaxSamples = uint64_t(1) << 26;  // far above any clip the game makes

struct Header {
  char magic[8];
  uint32_t sample_rate;
  uint32_t channels;
  uint32_t loops;
  uint32_t reserved;
  uint64_t sample_count;
  uint64_t content_hash;  // of the samples and the fields above
};

uint64_t fnv1a(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

uint64_t content_hash(const Header& h, const std::vector<int16_t>& samples) {
  Header fields = h;
  fields.content_hash = 0;
  const uint64_t seed = fnv1a(&fields, sizeof fields);
  return fnv1a(samples.data(), samples.size() * sizeof(int16_t), seed);
}

std::string file_for(std::string_view name) {
  const std::string dir = clip_cache_dir();
  if (dir.empty()) return {};
  return dir + "/" + std::string(name) + "-" + STUNTBIKE_SYNTH_HASH + ".clip";
}

}  // namespace

std::string clip_cache_dir() {
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/')
    return std::string(x) + "/stuntbike/clips";
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::string(home) + "/.cache/stuntbike/clips";
  return {};
}

bool read_cached_clip(std::string_view name, CachedClip& clip) {
  const std::string path = file_for(name);
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return false;
  if (h.channels < 1 || h.channels > 2 || h.sample_rate == 0 || h.sample_count > kMaxSamples)
    return false;
  std::vector<int16_t> samples(size_t(h.sample_count));
  if (!in.read(reinterpret_cast<char*>(samples.data()),
               std::streamsize(samples.size() * sizeof(int16_t))))
    return false;
  if (in.peek() != std::char_traits<char>::eof()) return false;  // longer than it says
  if (content_hash(h, samples) != h.content_hash) return false;
  clip.sample_rate = int(h.sample_rate);
  clip.channels = int(h.channels);
  clip.loops = h.loops != 0;
  clip.samples = std::move(samples);
  return true;
}

void write_cached_clip(std::string_view name, const CachedClip& clip) {
  const std::string path = file_for(name);
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.sample_rate = uint32_t(clip.sample_rate);
  h.channels = uint32_t(clip.channels);
  h.loops = clip.loops ? 1 : 0;
  h.sample_count = clip.samples.size();
  h.content_hash = content_hash(h, clip.samples);
  // Written beside and renamed into place: a reader never sees half a file, and
  // two games starting at once each put a whole one there.
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(clip.samples.data()),
              std::streamsize(clip.samples.size() * sizeof(int16_t)));
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace engine::audio_detail
