#pragma once
// Surface materials made by code: a scene names one on a mesh renderer
// ("material": "asphalt") and the renderer draws the mesh with a picture
// generated for it at load, tiled over the mesh by the object's size in
// metres. There are no art files; every picture comes from seeded, periodic
// noise, so it is the same on every run and tiles without a seam.
//
// A material picture's rgb is multiplied with the renderer's colour; its
// alpha marks paint: where it is 0 the picture's own colour shows untinted
// (lane marks stay white on dark tarmac whatever colour a course gives the
// road). A renderer whose colour is left white takes the material's own.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/image.h"

namespace engine {

class Texture;

struct MaterialInfo {
  std::string name;
  Color color;          // what a renderer left white is drawn in
  float tile_metres;    // one repeat of the picture covers this many metres
  bool spans_width;     // across the object's width (x) the picture is laid exactly once
  float smoothness;     // the highlight a renderer left at the default takes
  std::string summary;  // for the README and error messages
};

// Every material a scene may name, in a fixed order.
const std::vector<MaterialInfo>& materials();
// The material of that name, or null.
const MaterialInfo* find_material(const std::string& name);

// The picture of a material, `size` × `size` pixels (a power of two from 16
// to 1024); empty for an unknown name. Deterministic and seamless: the left
// and right columns (and top and bottom rows) continue into each other.
Image generate_material_image(const std::string& name, int size);

// The shared texture of a material at a size, made on first use and kept for
// the rest of the run (a course asks for the same few dozen times over);
// null for an unknown name.
std::shared_ptr<Texture> material_texture(const std::string& name, int size);

// Periodic value noise in 0 … 1 over the unit square, repeating every
// `period` lattice cells (the pictures and the sky's clouds are made of it).
float tiling_noise(float u, float v, int period, uint32_t seed);
// The same with its own period along u and along v (streaks, blades, grain).
float stretched_noise(float u, float v, int period_u, int period_v, uint32_t seed);
// Octaves of it, each twice the frequency at `gain` times the amplitude.
float tiling_fbm(float u, float v, int period, int octaves, float gain, uint32_t seed);

}  // namespace engine
