#pragma once
// The shared fixture: a fresh runtime per test with its own preference file in
// a temporary folder, stepping whole frames of 1/60 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/platform/window.h"

namespace testing_support {

// A temporary folder removed with its contents at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A hidden window of the given size that draws as fast as it can and never shows on a desktop:
// where there is no display, a real GL context on the software renderer.
engine::WindowOptions hidden_window_options(int width, int height);

void write_text(const std::string& path, const std::string& text);
std::string read_text(const std::string& path);

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { runtime.reset(); }

  // Starts (or restarts) the runtime; options keep this fixture's preference file.
  void start(engine::RuntimeOptions options = {});
  void stop() { runtime.reset(); }
  void step(int frames = 1) { runtime->run_frames(frames); }
  engine::RuntimeOptions base_options() const;

  TempDir temp;
  std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace testing_support
