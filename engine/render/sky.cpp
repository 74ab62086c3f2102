/*
 * Keeps a fixed table of sky looks, found by exact name, and makes the tiling picture of clouds
 * and stars. The picture depends on its size alone, so no preset needs its own. sky_texture()
 * hands generate_sky_image() to the picture cache as a callback and keeps one Texture per size,
 * under a mutex, for the life of the process.
 */
#include "engine/render/sky.h"
#include "engine/render/detail/picture_cache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/render/detail/picture_cache.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

const std::vector<SkyPreset>& skies() {
  // Built on the first call and const, so pointers from find_sky() stay valid until exit. Values
  // follow SkyPreset's field order, which a new field must match in each entry.
  static const std::vector<SkyPreset> list = {
      {"day",
       {0.22f, 0.45f, 0.84f, 1},
       {0.72f, 0.82f, 0.92f, 1},
       {0.42f, 0.45f, 0.42f, 1},
       {1.0f, 0.97f, 0.88f, 0.5f},
       1.4f,
       {1.0f, 1.0f, 1.0f, 0.45f},
       0.0f},
      {"dusk",
       {0.16f, 0.2f, 0.42f, 1},
       {0.98f, 0.6f, 0.36f, 1},
       {0.3f, 0.22f, 0.2f, 1},
       {1.0f, 0.7f, 0.38f, 0.9f},
       2.2f,
       {0.98f, 0.58f, 0.44f, 0.55f},
       0.0f},
      {"night",
       {0.01f, 0.02f, 0.06f, 1},
       {0.08f, 0.11f, 0.2f, 1},
       {0.03f, 0.035f, 0.05f, 1},
       {0.85f, 0.9f, 1.0f, 0.35f},
       1.6f,
       {0.2f, 0.24f, 0.34f, 0.3f},
       1.0f},
      {"overcast",
       {0.5f, 0.55f, 0.6f, 1},
       {0.7f, 0.72f, 0.74f, 1},
       {0.4f, 0.4f, 0.4f, 1},
       {1.0f, 1.0f, 1.0f, 0.05f},
       3.0f,
       {0.8f, 0.82f, 0.85f, 0.9f},
       0.0f},
  };
  return list;
}

const SkyPreset* find_sky(const std::string& name) {
  for (const SkyPreset& s : skies())
    if (s.name == name) return &s;
  return nullptr;
}

Image generate_sky_image(int size) {
  Image image;
  image.width = image.height = size;
  image.rgba.resize(size_t(size) * size_t(size) * 4u);
  const float inv = 1.0f / float(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
      // Cumulus: billowing noise, cut off below a threshold so blue shows between.
      const float c = tiling_fbm(u, v, 4, 5, 0.5f, 201u);
      // Noise up to 0.42 gives no cloud and from about 0.80 full cloud; 0.62 gives 0.52, stored as
      // 133.
      const float cloud = std::clamp((c - 0.42f) * 2.6f, 0.0f, 1.0f);
      // Stars: one in a few cells, of random brightness, a pixel or two wide.
      const float h = tiling_noise(u, v, size, 202u);
      const float star = h > 0.93f ? (h - 0.93f) / 0.07f : 0.0f;
      uint8_t* p = &image.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4u];
      p[0] = uint8_t(std::lround(cloud * 255.0f));
      p[1] = uint8_t(std::lround(star * 255.0f));
      p[2] = uint8_t(std::lround(c * 255.0f));
      p[3] = 255;
    }
  return image;
}

std::shared_ptr<Texture> sky_texture(int size) {
  static std::mutex mutex;
  static std::map<int, std::shared_ptr<Texture>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  // A new size gets a null entry here, filled with the lock still held, so two threads asking for
  // one size cannot both make it.
  auto& t = cache[size];
  if (!t) {
    t = Texture::from_image(detail::cached_picture("sky-" + std::to_string(size),
                                                   [size] { return generate_sky_image(size); }));
    // The noise tiles, so repeating shows no seam; a Texture clamps by default.
    t->wrap = TextureWrap::repeat;
  }
  return t;
}

}  // namespace engine
