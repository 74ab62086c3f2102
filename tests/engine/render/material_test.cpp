// Generated materials and skies: the same pixels every run, no seam where a
// picture repeats, and every name a scene gives is one the renderer knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/render/material.h"
#include "engine/render/sky.h"
#include "engine/render/texture.h"

namespace {

float channel(const engine::Image& im, int x, int y, int c) {
  return float(im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4u + size_t(c)]);
}

// The mean step in brightness between two columns (or rows, `vertical`).
float mean_step(const engine::Image& im, int a, int b, bool vertical) {
  float sum = 0.0f;
  for (int i = 0; i < im.width; ++i)
    for (int c = 0; c < 3; ++c)
      sum += vertical ? std::abs(channel(im, i, a, c) - channel(im, i, b, c))
                      : std::abs(channel(im, a, i, c) - channel(im, b, i, c));
  return sum / float(im.width * 3);
}

TEST(Materials, EveryMaterialIsTheSameEveryTimeAndTilesWithoutASeam) {
  constexpr int kSize = 128;
  for (const engine::MaterialInfo& m : engine::materials()) {
    SCOPED_TRACE(m.name);
    const engine::Image a = engine::generate_material_image(m.name, kSize);
    const engine::Image b = engine::generate_material_image(m.name, kSize);
    ASSERT_EQ(a.width, kSize);
    EXPECT_EQ(a.rgba, b.rgba);
    // Across the seam (last column to the first) the picture changes no more
    // than between any two neighbours inside it: a seam would be a jump
    // unlike any other (patterns with sharp edges, like the checker, have
    // theirs at the seam only where an edge belongs).
    for (bool vertical : {false, true}) {
      float largest = 0.0f;
      for (int i = 0; i + 1 < kSize; ++i)
        largest = std::max(largest, mean_step(a, i, i + 1, vertical));
      const float seam = mean_step(a, kSize - 1, 0, vertical);
      EXPECT_LE(seam, largest * 1.05f + 0.5f) << (vertical ? "rows" : "columns");
    }
  }
}

TEST(Materials, PicturesDifferFromOneMaterialToTheNextAndUnknownNamesGiveNone) {
  const engine::Image grass = engine::generate_material_image("grass", 64);
  const engine::Image asphalt = engine::generate_material_image("asphalt", 64);
  EXPECT_NE(grass.rgba, asphalt.rgba);
  EXPECT_TRUE(engine::generate_material_image("lava", 64).empty());
  EXPECT_TRUE(engine::generate_material_image("grass", 100).empty());  // not a power of two
  EXPECT_EQ(engine::material_texture("lava", 64), nullptr);
  // Made once a size and shared.
  EXPECT_EQ(engine::material_texture("grass", 64), engine::material_texture("grass", 64));
  EXPECT_NE(engine::material_texture("grass", 64), engine::material_texture("grass", 128));
}

TEST(Materials, AsphaltPaintsItsCentreLineUntintedAndLeavesTheRestToTheRoadColour) {
  const engine::Image a = engine::generate_material_image("asphalt", 256);
  // Alpha 0 is paint: the dashed line down the middle, in its first third.
  EXPECT_EQ(channel(a, 128, 10, 3), 0.0f);
  EXPECT_EQ(channel(a, 128, 200, 3), 255.0f);  // between dashes
  EXPECT_EQ(channel(a, 40, 10, 3), 255.0f);
  EXPECT_GT(channel(a, 128, 10, 0), 180.0f);  // the line is light
}

TEST(Skies, TheCloudPictureTilesAndEverySkyHasAHorizonForTheFog) {
  const engine::Image s = engine::generate_sky_image(128);
  EXPECT_EQ(s.rgba, engine::generate_sky_image(128).rgba);
  float largest = 0.0f;
  for (int i = 0; i + 1 < 128; ++i) largest = std::max(largest, mean_step(s, i, i + 1, false));
  EXPECT_LE(mean_step(s, 127, 0, false), largest * 1.05f + 0.5f);
  for (const char* name : {"day", "dusk", "night", "overcast"})
    EXPECT_NE(engine::find_sky(name), nullptr) << name;
  EXPECT_EQ(engine::find_sky("Day"), nullptr);
}

// Every "material" and "sky" a scene or prefab names: the scenes are data,
// and a misspelt name would only show as a plain surface or a plain sky.
TEST(Materials, EveryMaterialAndSkyNamedInTheAssetsExists) {
  namespace fs = std::filesystem;
  const fs::path assets = fs::path(STUNTBIKE_TEST_DATA).parent_path().parent_path() / "assets";
  ASSERT_TRUE(fs::is_directory(assets)) << assets;
  const std::regex named("\"(material|sky)\"\\s*:\\s*\"([^\"]*)\"");
  int seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), named), end; it != end; ++it) {
      const std::string kind = (*it)[1], name = (*it)[2];
      ++seen;
      if (kind == "material")
        EXPECT_NE(engine::find_material(name), nullptr) << entry.path() << ": material " << name;
      else
        EXPECT_NE(engine::find_sky(name), nullptr) << entry.path() << ": sky " << name;
    }
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
