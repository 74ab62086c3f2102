#pragma once
// Named skies: a gradient, a sun (or moon) disc where the scene's sun light
// comes from, drifting clouds and, at night, stars. A scene names one in its
// RenderSettings ("sky": "dusk"); a camera may name one for scenes that do
// not. With a sky named, the fog takes the sky's horizon colour, so far
// things sink into the sky and never into a grey wall.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/image.h"

namespace engine {

class Texture;

struct SkyPreset {
  std::string name;
  Color top;       // straight up
  Color horizon;   // at the horizon, and the fog's colour
  Color ground;    // below the horizon, where no ground covers it
  Color sun_disc;  // the sun's (or moon's) disc and glow; alpha scales the glow
  float sun_size;  // the disc's angular radius, degrees
  Color clouds;    // lit side of the clouds; alpha: how much of the sky they cover (0 … 1)
  float stars;     // 0 … 1: how bright the stars are (night)
};
// The sun and ambient light each sky is meant to have are the course
// builder's (tools/course.py, SKY_LIGHT): a scene sets its own lights.

// Every sky a scene may name.
const std::vector<SkyPreset>& skies();
// The sky of that name, or null.
const SkyPreset* find_sky(const std::string& name);

// The sky's cloud and star picture: r cloud density, g stars; tiles, made once.
Image generate_sky_image(int size);
std::shared_ptr<Texture> sky_texture(int size);

}  // namespace engine
