/*
 * Computes tileable surface pictures from hashed noise and shares them as repeating textures. A
 * request by name and size goes through a locked cache; on a miss, a callback can draw the picture
 * by evaluating one texel function per pixel centre. The noise wraps at whole periods, so opposite
 * edges of a tile meet. Each name stands both in the materials() list and in the chain of
 * material_texel(), and the two must be kept in step.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/render/detail/picture_cache.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Depends on nothing but its arguments, so a material comes out the same on every run; unsigned
// overflow wraps and is part of the mixing.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

float hash01(uint32_t x, uint32_t y, uint32_t seed) {
  // 24 bits are as many as a float holds exactly; both 0 and 1 can come out.
  return float(hash(x, y, seed) & 0xffffffu) / float(0xffffff);
}

// The slope is 0 at both ends, so blended noise shows no creases along its lattice lines.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// C++'s % keeps the sign of the left side, hence the second step: wrap(-1, 8) goes -1, then 7. `n`
// must be above 0.
int wrap(int i, int n) { return ((i % n) + n) % n; }

// The distance to the nearest of `period`² jittered points (cellular noise),
// in cells; tiles like the value noise. Pebbles, pores and speckles.
float cell_distance(float u, float v, int period, uint32_t seed) {
  const float x = u * float(period), y = v * float(period);
  const int cx = int(std::floor(x)), cy = int(std::floor(y));
  // Larger than any real result: the point in the pixel's own cell is never more than about 1.42
  // away.
  float best = 4.0f;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int ix = cx + dx, iy = cy + dy;
      // The wrapped index picks the jitter, the unwrapped one places the point. Cell -1 thus
      // borrows the point of the last cell but sits left of the tile, which makes the edges match.
      const uint32_t wx = uint32_t(wrap(ix, period)), wy = uint32_t(wrap(iy, period));
      const float px = float(ix) + hash01(wx, wy, seed);
      // A second seed, or both offsets would be equal and every point would lie on its cell's
      // diagonal.
      const float py = float(iy) + hash01(wx, wy, seed + 17u);
      best = std::min(best, std::hypot(px - x, py - y));
    }
  return best;
}

// A pixel of a material at (u, v) in 0 … 1: rgb multiplier and paint mask.
struct Texel {
  float r, g, b, a = 1.0f;
};

Texel grey(float x) { return {x, x, x, 1.0f}; }

// Distance in u or v to the nearest multiple of `step` (lines of a grid).
float to_line(float t, float step) {
  // For t = 0.48 and step 0.5, f is 0.96, the nearer line is 0.04 of a step away, and the result
  // is 0.02.
  const float f = t / step - std::floor(t / step);
  return std::min(f, 1.0f - f) * step;
}

Texel asphalt(float u, float v, bool marks) {
  const float grain = tiling_fbm(u, v, 64, 3, 0.5f, 11u);
  const float stones = cell_distance(u, v, 96, 12u);
  // May pass 1 where a stone lies on bright grain; byte() clamps it.
  float x = 0.78f + 0.28f * grain + (stones < 0.18f ? 0.16f : 0.0f);
  x *= 0.9f + 0.1f * tiling_fbm(u, v, 4, 2, 0.5f, 13u);  // patches of newer and older tar
  Texel t = grey(x);
  if (!marks) return t;
  // A dashed centre line: 4 of every 12 metres along, 0.15 m wide on a
  // 12 m road (the picture spans the road's width once).
  const bool dash = std::abs(u - 0.5f) < 0.0065f && v < 1.0f / 3.0f;
  if (dash) {
    const float wear = 0.85f + 0.15f * grain;
    // Mask 0 keeps the line its own colour instead of the tar's tint.
    t = {0.95f * wear, 0.94f * wear, 0.88f * wear, 0.0f};
  }
  return t;
}

Texel dirt(float u, float v) {
  const float lumps = tiling_fbm(u, v, 8, 4, 0.55f, 21u);
  const float pebble = cell_distance(u, v, 24, 22u);
  float x = 0.7f + 0.45f * lumps;
  // A pebble is brightest at its middle (1.25 times) and fades to 1.03 times at its rim, so it has
  // hardly any edge.
  if (pebble < 0.22f) x *= 1.25f - pebble;
  // Six ruts a tile, running along v. The count must be whole for the tile to close in u; the
  // lumps shift the phase so that the ruts wander.
  const float ruts = 0.92f + 0.08f * std::sin(u * 6.2831853f * 6.0f + lumps * 3.0f);
  x *= ruts;
  return {x * 1.02f, x, x * 0.95f, 1.0f};
}

Texel grass(float u, float v) {
  // Blades: noise stretched along v, with tufts and lighter and darker patches.
  const float blades =
      0.5f * stretched_noise(u, v, 128, 64, 31u) + 0.5f * tiling_noise(u, v, 96, 34u);
  const float tufts = tiling_fbm(u, v, 16, 3, 0.5f, 32u);
  const float patch = tiling_fbm(u, v, 4, 2, 0.5f, 33u);
  const float x = 0.7f + 0.25f * blades + 0.2f * tufts;
  // Dry patches lean yellow, lush ones blue-green.
  const float dry = std::clamp((patch - 0.5f) * 2.0f, -1.0f, 1.0f);
  // With patch at 0.75, dry is 0.5: red gains 9 %, green 2 %, and blue loses 10 %.
  return {x * (1.0f + 0.18f * dry), x * (1.0f + 0.04f * dry), x * (1.0f - 0.2f * dry), 1.0f};
}

Texel sand(float u, float v) {
  const float fine = tiling_noise(u, v, 256, 41u);
  // Ten ripples a tile along v, a whole number so that top and bottom meet; the noise bends them
  // by up to 0.6 of a ripple.
  const float ripples =
      0.5f + 0.5f * std::sin(6.2831853f * (v * 10.0f + 0.6f * tiling_fbm(u, v, 4, 2, 0.5f, 42u)));
  const float x = 0.86f + 0.1f * fine + 0.07f * ripples;
  return {x, x * 0.98f, x * 0.94f, 1.0f};
}

Texel concrete(float u, float v) {
  const float blotch = tiling_fbm(u, v, 8, 4, 0.5f, 51u);
  const float pores = cell_distance(u, v, 80, 52u);
  float x = 0.82f + 0.2f * blotch - (pores < 0.12f ? 0.12f : 0.0f);
  // Slab joints: two slabs a tile each way.
  const float joint = std::min(to_line(u, 0.5f), to_line(v, 0.5f));
  // Joints lie on the tile's edges too, where each side of the seam draws half of the line.
  if (joint < 0.004f) x *= 0.62f;
  return grey(x);
}

Texel wood(float u, float v) {
  // Planks along v, eight across a tile, each a tone of its own, with grain
  // lines and dark gaps between them.
  const int planks = 8;
  // Planks are hashed without wrapping, so u must stay below 1, as it does at pixel centres.
  const float pu = u * float(planks);
  const int plank = int(std::floor(pu));
  const float across = pu - float(plank);
  const float tone = 0.8f + 0.35f * hash01(uint32_t(plank), 0u, 61u);
  // Planks end at staggered points: a butt joint per plank along v.
  const float offset = hash01(uint32_t(plank), 1u, 62u);
  // The fraction of v + offset: a plank with offset 0.3 has its joint at v = 0.7.
  const float along = v + offset - std::floor(v + offset);
  const float grain = stretched_noise(u, v, 96, 8, 63u);
  // v enters with a whole factor, so the rings meet at the tile's ends; across u they start afresh
  // at each plank, hidden by the gap.
  const float rings =
      0.5f + 0.5f * std::sin(6.2831853f * (across * 3.0f + grain * 2.0f + v * 2.0f));
  float x = tone * (0.82f + 0.12f * rings + 0.1f * grain);
  if (across < 0.04f || across > 0.96f || along < 0.006f) x *= 0.45f;
  return {x * 1.05f, x, x * 0.92f, 1.0f};
}

Texel painted_metal(float u, float v) {
  // Even paint with faint mottling and a few scratches to the metal beneath.
  const float mottle = tiling_fbm(u, v, 8, 3, 0.5f, 71u);
  // Three cells along u against 48 along v draw the noise out into thin streaks along u; only its
  // peaks become scratches.
  const float scratch = stretched_noise(u, v, 3, 48, 72u);
  // Later cases replace earlier ones: a seam covers a scratch and sets the mask back to 1.
  Texel t = grey(0.92f + 0.08f * mottle);
  if (scratch > 0.9f) t = {0.7f, 0.7f, 0.72f, 0.0f};  // bare metal shows untinted
  // Panel seams: a riveted plate per tile.
  if (std::min(to_line(u, 1.0f), to_line(v, 1.0f)) < 0.006f) t = {0.35f, 0.35f, 0.36f, 1.0f};
  return t;
}

Texel bare_metal(float u, float v) {
  // Brushed: fine streaks along u, and a little tarnish.
  // Fine enough to read as brushing, coarse enough not to shimmer on small parts.
  const float streak = stretched_noise(u, v, 2, 48, 81u);
  const float tarnish = tiling_fbm(u, v, 4, 3, 0.5f, 82u);
  const float x = 0.86f + 0.08f * streak + 0.06f * tarnish;
  return {x, x, x * 1.02f, 1.0f};
}

Texel rubber(float u, float v) {
  // Tyre tread: chevrons around the tyre (v) with grooves between.
  const float chevron = v * 16.0f + std::abs(u - 0.5f) * 3.0f;
  const float f = chevron - std::floor(chevron);
  const float dust = tiling_fbm(u, v, 16, 2, 0.5f, 91u);
  float x = 0.85f + 0.2f * dust;
  if (f < 0.3f) x *= 0.45f;
  return grey(x);
}

Texel hazard(float u, float v) {
  // Diagonal stripes: the renderer's colour and dark paint, one pair a tile.
  const float s = u + v;
  // s grows by 1 across a tile either way, so s * 2 moves by whole stripes pairs and the edges
  // match.
  const float f = s * 2.0f - std::floor(s * 2.0f);
  const float wear = 0.88f + 0.12f * tiling_fbm(u, v, 16, 2, 0.5f, 101u);
  if (f < 0.5f) return {0.12f * wear, 0.12f * wear, 0.12f * wear, 0.0f};
  return grey(wear);
}

Texel checker(float u, float v) {
  const int cx = int(std::floor(u * 4.0f)), cy = int(std::floor(v * 4.0f));
  // Neighbouring squares differ in parity; four a side, an even number, lets the pattern go on
  // into the next tile.
  const bool dark = ((cx + cy) & 1) != 0;
  if (dark) return {0.08f, 0.08f, 0.09f, 0.0f};
  return grey(1.0f);
}

Texel rock(float u, float v) {
  const float big = tiling_fbm(u, v, 4, 5, 0.55f, 111u);
  const float cracks = cell_distance(u, v, 10, 112u);
  float x = 0.62f + 0.55f * big;
  // Places far from all points lie between cells, and darkening them draws the cracks.
  if (cracks > 0.55f) x *= 0.7f;
  return {x, x * 0.98f, x * 0.95f, 1.0f};
}

Texel foliage(float u, float v) {
  const float leaves = cell_distance(u, v, 40, 121u);
  const float shade = tiling_fbm(u, v, 8, 3, 0.5f, 122u);
  // A leaf is lightest at its point and fades out half a cell away.
  const float x = 0.6f + 0.35f * shade + 0.25f * (1.0f - std::min(leaves * 2.0f, 1.0f));
  return {x * 0.95f, x, x * 0.85f, 1.0f};
}

Texel bark(float u, float v) {
  // Cells six times longer along v than along u make upright ridges.
  const float ridges = stretched_noise(u, v, 48, 8, 131u);
  const float x = 0.6f + 0.45f * ridges;
  return {x, x * 0.95f, x * 0.9f, 1.0f};
}

// Any name not in the chain ends as bark, so callers check it with find_material() first.
Texel material_texel(const std::string& name, float u, float v) {
  if (name == "asphalt") return asphalt(u, v, true);
  if (name == "asphalt_plain") return asphalt(u, v, false);
  if (name == "dirt") return dirt(u, v);
  if (name == "grass") return grass(u, v);
  if (name == "sand") return sand(u, v);
  if (name == "concrete") return concrete(u, v);
  if (name == "wood") return wood(u, v);
  if (name == "painted_metal") return painted_metal(u, v);
  if (name == "metal") return bare_metal(u, v);
  if (name == "rubber") return rubber(u, v);
  if (name == "hazard") return hazard(u, v);
  if (name == "checker") return checker(u, v);
  if (name == "rock") return rock(u, v);
  if (name == "foliage") return foliage(u, v);
  return bark(u, v);
}

// The clamp must come before the cast, as several materials go above 1 and would wrap round to
// dark.
uint8_t byte(float x) { return uint8_t(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

float tiling_noise(float u, float v, int period, uint32_t seed) {
  return stretched_noise(u, v, period, period, seed);
}

// Value noise on a lattice of its own count each way; the smaller count gives the longer features.
// Both periods must be above 0.
float stretched_noise(float u, float v, int period_u, int period_v, uint32_t seed) {
  const float x = u * float(period_u), y = v * float(period_v);
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = smooth(x - float(x0)), fy = smooth(y - float(y0));
  auto at = [&](int i, int j) {
    // With period 4, u = 0.95 lies between columns 3 and 4, and 4 wraps to 0, the column the next
    // tile starts with.
    return hash01(uint32_t(wrap(i, period_u)), uint32_t(wrap(j, period_v)), seed);
  };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float tiling_fbm(float u, float v, int period, int octaves, float gain, uint32_t seed) {
  float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    // Each octave doubles the period, which stays whole and so still tiles: 8, 16, 32, 64. The
    // seed moves on so that octaves do not repeat one another.
    sum += amplitude * tiling_noise(u, v, period << i, seed + uint32_t(i) * 101u);
    total += amplitude;
    amplitude *= gain;
  }
  // Dividing by the summed weights keeps the result in 0 … 1 for any positive gain; `octaves` must
  // be at least 1, or this is 0 / 0.
  return sum / total;
}

const std::vector<MaterialInfo>& materials() {
  // Built once and never changed, so the pointers find_material() gives out stay good.
  static const std::vector<MaterialInfo> list = {
      {"asphalt",
       {0.24f, 0.24f, 0.26f, 1},
       12.0f,
       true,
       0.05f,
       "road tarmac with grain and a dashed centre line (laid once across a road's width)"},
      {"asphalt_plain", {0.24f, 0.24f, 0.26f, 1}, 6.0f, false, 0.05f, "tarmac without marks"},
      {"dirt", {0.46f, 0.34f, 0.23f, 1}, 6.0f, false, 0.0f, "packed earth with pebbles and ruts"},
      {"grass", {0.31f, 0.5f, 0.22f, 1}, 8.0f, false, 0.0f, "meadow with tufts and dry patches"},
      {"sand", {0.86f, 0.76f, 0.55f, 1}, 8.0f, false, 0.0f, "fine sand with wind ripples"},
      {"concrete", {0.62f, 0.62f, 0.6f, 1}, 4.0f, false, 0.05f, "cast slabs with joints and pores"},
      {"wood", {0.58f, 0.4f, 0.24f, 1}, 2.0f, false, 0.1f, "planks with grain and gaps"},
      {"painted_metal",
       {0.75f, 0.16f, 0.12f, 1},
       2.0f,
       false,
       0.45f,
       "painted plates with seams and scratches"},
      {"metal", {0.66f, 0.68f, 0.7f, 1}, 1.0f, false, 0.6f, "brushed bare steel"},
      {"rubber", {0.09f, 0.09f, 0.1f, 1}, 1.0f, false, 0.1f, "tyre rubber with tread"},
      {"hazard", {0.95f, 0.72f, 0.08f, 1}, 2.0f, false, 0.2f, "warning stripes, colour and black"},
      {"checker",
       {1.0f, 1.0f, 1.0f, 1},
       2.0f,
       false,
       0.1f,
       "black and white start and finish squares"},
      {"rock", {0.52f, 0.5f, 0.47f, 1}, 6.0f, false, 0.0f, "weathered stone with cracks"},
      {"foliage", {0.22f, 0.42f, 0.18f, 1}, 3.0f, false, 0.0f, "leaves of trees and bushes"},
      {"bark", {0.36f, 0.25f, 0.16f, 1}, 1.5f, false, 0.0f, "tree bark"},
  };
  return list;
}

const MaterialInfo* find_material(const std::string& name) {
  for (const MaterialInfo& m : materials())
    if (m.name == name) return &m;
  return nullptr;
}

Image generate_material_image(const std::string& name, int size) {
  Image image;
  // Sizes are powers of two from 16 to 1024: 64 & 63 is 0 and passes, 96 & 95 is 64 and is
  // refused. Refusal is an empty image.
  if (!find_material(name) || size < 16 || size > 1024 || (size & (size - 1)) != 0) return image;
  image.width = image.height = size;
  image.rgba.resize(size_t(size) * size_t(size) * 4u);
  const float inv = 1.0f / float(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres, so the picture is the same whichever way it is flipped.
      const Texel t = material_texel(name, (float(x) + 0.5f) * inv, (float(y) + 0.5f) * inv);
      uint8_t* p = &image.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4u];
      p[0] = byte(t.r);
      p[1] = byte(t.g);
      p[2] = byte(t.b);
      p[3] = byte(t.a);
    }
  return image;
}

std::shared_ptr<Texture> material_texture(const std::string& name, int size) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, std::shared_ptr<Texture>> cache;
  // Held while the picture is made, so two threads asking for the same one share a single texture;
  // requests for others wait meanwhile.
  std::lock_guard<std::mutex> lock(mutex);
  auto key = std::make_pair(name, size);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  if (!find_material(name)) return nullptr;
  Image image = detail::cached_picture("material-" + name + "-" + std::to_string(size),
                                       [&] { return generate_material_image(name, size); });
  // Failures are not remembered: a refused size is tried again at each call.
  if (image.empty()) return nullptr;
  auto texture = Texture::from_image(std::move(image));
  texture->wrap = TextureWrap::repeat;
  // The cache keeps its own reference, so a texture outlives its users, and a change made to it
  // shows for everyone holding it.
  cache.emplace(key, texture);
  return texture;
}

}  // namespace engine
