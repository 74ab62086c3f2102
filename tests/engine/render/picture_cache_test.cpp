// Generated pictures kept in the cache folder: a second run reads the very pixels back without
// making them, and a damaged file is made again rather than drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/cache_file.h"
#include "engine/render/detail/picture_cache.h"
#include "engine/render/material.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Points the cache at a temporary folder through the environment, then counts calls of the making
// function to tell a picture read from disk from one generated anew.
TEST(PictureCache, SecondRunReadsTheSamePixelsAndACutFileIsMadeAgain) {
  testing_support::TempDir temp;
  const char* old = std::getenv("XDG_CACHE_HOME");
  // Copied, because the setenv below may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  setenv("XDG_CACHE_HOME", temp.path().c_str(), 1);

  int made = 0;
  auto make = [&] {
    ++made;
    return engine::generate_material_image("wood", 32);
  };
  const engine::Image first = engine::detail::cached_picture("wood-32", make);
  const engine::Image again = engine::detail::cached_picture("wood-32", make);
  EXPECT_EQ(made, 1) << "the second asks the cache";
  EXPECT_EQ(again.width, 32);
  EXPECT_EQ(again.height, 32);
  EXPECT_EQ(again.rgba, first.rgba);

  const std::filesystem::path dir = engine::cache_dir("pictures");
  // Exactly one entry, so the first one found below must be this picture's file.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  const std::filesystem::path file = std::filesystem::directory_iterator(dir)->path();
  // Loses its last 7 bytes, so the next request must notice the damage and call make a second
  // time.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 7);
  EXPECT_EQ(engine::detail::cached_picture("wood-32", make).rgba, first.rgba);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(engine::detail::cached_picture("wood-32", make).rgba, first.rgba);
  EXPECT_EQ(made, 2) << "and stored whole again";

  // Here the old pointer only tells whether the variable was set, since unset and empty differ.
  if (old)
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
