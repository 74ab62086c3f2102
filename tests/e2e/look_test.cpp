// The test course as a player sees it, in a real (hidden, offscreen) window at the lowest and
// the highest quality: every pixel is drawn by something (ground, road, sky, bike, interface),
// none is left at the colour the frame is cleared to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/render/image.h"
#include "tests/support/runtime_fixture.h"

namespace {

using testing_support::TempDir;

// The frame's clear colour (the renderer clears to opaque black before the sky and world).
bool is_clear_colour(const engine::Image& im, int x, int y) {
  const uint8_t* p = &im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4u];
  return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

TEST(Look, TheTestCourseLeavesNoPixelUndrawnAtQualityZeroAndFive) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  for (int quality : {0, 5}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    TempDir dir;
    const std::string shot = dir.file("course.png");
    std::string error;
    auto options = app::parse_options(
        {"--scene", "test_course", "--frames", "20", "--size", "640x360", "--quality",
         std::to_string(quality), "--prefs", dir.file("prefs.json"), "--screenshot", shot},
        error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(app::run_game(*options), 0);
    engine::Image image;
    ASSERT_TRUE(engine::Image::read(shot, image, error)) << error;
    ASSERT_EQ(image.width, 640);
    int undrawn = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) undrawn += is_clear_colour(image, x, y) ? 1 : 0;
    EXPECT_EQ(undrawn, 0);
  }
}

}  // namespace
