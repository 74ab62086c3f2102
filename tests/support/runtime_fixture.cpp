/*
 * Gives each test a private temporary folder and an engine runtime whose preferences default to a
 * file inside it. The fixture declares the folder before the runtime, so the runtime is destroyed
 * first.
 */
#include "tests/support/runtime_fixture.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

TempDir::TempDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("stuntbike-test-" + std::to_string(rd()));
    // False means the name already exists, so another number is drawn; real failures throw and end
    // the loop.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

engine::WindowOptions hidden_window_options(int width, int height) {
  // The final 0 keeps a value already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.vsync = false;
  o.target_fps = 0;
  return o;
}

void write_text(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A missing or empty file inserts nothing, giving an empty string.
  s << in.rdbuf();
  return s.str();
}

engine::RuntimeOptions RuntimeTest::base_options() const {
  engine::RuntimeOptions o;
  o.headless = true;
  o.prefs_path = temp.file("prefs.json");
  return o;
}

void RuntimeTest::start(engine::RuntimeOptions options) {
  // Sound goes to OpenAL's silent device, never to the desktop's speakers; set here because
  // ctest's list of variables for discovered tests keeps only the first.
  setenv("ALSOFT_DRIVERS", "null", 0);
  // Destroys the old runtime before the new one is built, so two never coexist here.
  runtime.reset();
  if (options.prefs_path.empty()) options.prefs_path = temp.file("prefs.json");
  runtime = std::make_unique<engine::Runtime>(std::move(options));
}

}  // namespace testing_support
