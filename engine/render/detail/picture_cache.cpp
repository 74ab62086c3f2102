/*
 * Returns a picture from its cache file when the stored size and data agree, and otherwise makes
 * it and writes the file for the next run.
 */
#include "engine/render/detail/picture_cache.h"

#include "engine/core/cache_file.h"

namespace engine::detail {

namespace {
constexpr std::string_view kMagic = "SBPICT1";
constexpr int kMaxSide = 4096;  // pixels: far above any picture the game makes
}  // namespace

// The hash is part of the file name, so pictures made under another hash are simply not found and
// are made anew. The caller gets a picture by value either way and cannot tell which path it took.
Image cached_picture(std::string_view name, const std::function<Image()>& make) {
  const std::string dir = cache_dir("pictures");
  const std::string path =
      dir.empty() ? std::string() : dir + "/" + std::string(name) + "-" + STUNTBIKE_PICTURE_HASH;
  CacheFields f;
  Image image;
  // Four bytes for each pixel of the largest picture allowed, 4096 by 4096: 67,108,864 bytes.
  const uint64_t most = uint64_t(kMaxSide) * kMaxSide * 4;
  if (read_cache_file(path, kMagic, f, image.rgba, most)) {
    image.width = int(f.values[0]);
    image.height = int(f.values[1]);
    // The sides are checked before they are multiplied, and a stored value too large for an int
    // turns negative and fails too. The data must then match exactly: a 256 by 128 picture needs
    // 131,072 bytes. On a mismatch the picture is made again.
    if (image.width > 0 && image.height > 0 && image.width <= kMaxSide &&
        image.height <= kMaxSide && image.rgba.size() == size_t(image.width) * image.height * 4)
      return image;
  }
  // Replaces whatever the rejected read left in the image.
  image = make();
  // An empty result is handed back without being stored, so the next call tries to make it again.
  if (image.empty()) return image;
  f = CacheFields{};
  f.values[0] = uint32_t(image.width);
  f.values[1] = uint32_t(image.height);
  write_cache_file(path, kMagic, f, image.rgba.data(), image.rgba.size());
  return image;
}

}  // namespace engine::detail
