#include "engine/core/cache_file.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

struct Header {
  char magic[8];
  CacheFields fields;
  uint64_t bytes;
  uint64_t content_hash;  // of the contents and the fields above
};

constexpr uint64_t kHashBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kHashPrime = 0x100000001b3ull;  // FNV's

// One step of the hash. Both halves are bijections of `h` (the multiplier is odd, and a
// right shift folded in by xor can be undone), so one changed word always changes the result;
// the shift carries the high bits, which a multiply never moves down, into the low ones.
uint64_t mix(uint64_t h, uint64_t word) {
  h = (h ^ word) * kHashPrime;
  return h ^ (h >> 29);
}

// FNV-1a's step over 8-byte words in four interleaved lanes, folded at the end. A byte at a
// time, the hash waited on one multiply per byte: milliseconds for a level's clips at start-up.
uint64_t hash_bytes(const void* data, size_t size, uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t lanes[4] = {seed, seed + 1, seed + 2, seed + 3};
  size_t i = 0;
  for (; i + sizeof lanes <= size; i += sizeof lanes)
    for (int k = 0; k < 4; ++k) {
      uint64_t word;
      std::memcpy(&word, p + i + 8 * k, sizeof word);
      lanes[k] = mix(lanes[k], word);
    }
  uint64_t h = mix(seed, uint64_t(size));
  for (; i < size; ++i) h = mix(h, p[i]);
  for (uint64_t lane : lanes) h = mix(h, lane);
  return h;
}

uint64_t content_hash(const Header& h, const void* contents) {
  Header fields = h;
  fields.content_hash = 0;
  return hash_bytes(contents, size_t(h.bytes), hash_bytes(&fields, sizeof fields, kHashBasis));
}

void set_magic(Header& h, std::string_view magic) {
  std::memset(h.magic, 0, sizeof h.magic);
  std::memcpy(h.magic, magic.data(), std::min(magic.size(), sizeof h.magic));
}

}  // namespace

std::string cache_dir(std::string_view kind) {
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/')
    return std::string(x) + "/stuntbike/" + std::string(kind);
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::string(home) + "/.cache/stuntbike/" + std::string(kind);
  return {};
}

bool detail::read_cache_file(const std::string& path, std::string_view magic, CacheFields& fields,
                             uint64_t max_bytes, size_t unit,
                             const std::function<void*(uint64_t bytes)>& storage) {
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
  Header want{};
  set_magic(want, magic);
  if (std::memcmp(h.magic, want.magic, sizeof h.magic) != 0) return false;
  if (h.bytes > max_bytes || h.bytes % unit != 0) return false;
  void* room = storage(h.bytes);
  if (h.bytes > 0 && !in.read(static_cast<char*>(room), std::streamsize(h.bytes))) return false;
  if (in.peek() != std::char_traits<char>::eof()) return false;  // longer than it says
  if (content_hash(h, room) != h.content_hash) return false;
  fields = h.fields;
  return true;
}

void write_cache_file(const std::string& path, std::string_view magic, const CacheFields& fields,
                      const void* contents, size_t bytes) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return;
  Header h{};
  set_magic(h, magic);
  h.fields = fields;
  h.bytes = bytes;
  h.content_hash = content_hash(h, contents);
  // Two games starting at once each put a whole file there.
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(static_cast<const char*>(contents), std::streamsize(bytes));
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace engine
