// Synthesised clips kept in the cache folder: a second load reads the same samples back, and a
// damaged or cut file is made again rather than played.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/clip_cache.h"
#include "engine/audio/synth.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Points the cache at the test's temporary folder, so that the first load finds nothing stored and
// the user's own cache is left alone. The variable is set before the runtime starts and put back
// after it has shut down.
class ClipCache : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv may invalidate the pointer from getenv. The flag tells a variable that
    // was unset from one that was empty, since the two are restored differently.
    saved_ = old ? old : "";
    had_ = old != nullptr;
    setenv("XDG_CACHE_HOME", temp.path().c_str(), 1);
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    if (had_)
      setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }
  static std::shared_ptr<engine::AudioClip> load(const std::string& name) {
    std::string error;
    auto clip = engine::load_audio_clip(name, error);
    EXPECT_TRUE(clip) << error;
    return clip;
  }
  static std::filesystem::path file_of(const std::string& name) {
    // The dash ends the name, so looking for "click" cannot match a longer name that starts the
    // same way. An empty path means nothing was stored; a missing folder makes the iterator throw.
    for (const auto& e :
         std::filesystem::directory_iterator(engine::audio_detail::clip_cache_dir()))
      if (e.path().filename().string().starts_with(name + "-")) return e.path();
    return {};
  }

  std::string saved_;
  bool had_ = false;
};

TEST_F(ClipCache, SecondLoadReadsTheSameClipAndDamageIsMadeAgain) {
  EXPECT_EQ(engine::audio_detail::clip_cache_dir(), temp.path().string() + "/stuntbike/clips");
  const auto made = load("click");
  const std::filesystem::path file = file_of("click");
  ASSERT_FALSE(file.empty()) << "the first load stores the clip";

  const auto cached = load("click");
  EXPECT_EQ(cached->samples(), made->samples());
  EXPECT_EQ(cached->channels(), made->channels());
  EXPECT_EQ(cached->frequency(), made->frequency());
  EXPECT_EQ(cached->made_to_loop(), made->made_to_loop());

  struct Damage {
    const char* what;
    void (*apply)(const std::filesystem::path&);
  };
  const Damage damages[] = {
      {"a flipped sample",
       [](const std::filesystem::path& p) {
         // Opening for both reading and writing keeps the contents, so one byte changes and the
         // file size stays the same. Opening for output alone would empty the file.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(100);
         f.put('\x55');
       }},
      {"cut short",
       [](const std::filesystem::path& p) {
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
       }},
      {"not a clip at all", [](const std::filesystem::path& p) { std::ofstream(p) << "hello"; }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.apply(file);
    // The first load meets the damage and must rebuild the clip; the second reads what that load
    // stored. This also gives the next kind of damage a whole file to start from.
    EXPECT_EQ(load("click")->samples(), made->samples());
    EXPECT_EQ(load("click")->samples(), made->samples()) << "and stored whole again";
  }
}

}  // namespace
