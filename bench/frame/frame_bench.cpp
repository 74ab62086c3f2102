// Frame time of the game's own scenes in a window, at every quality level, as
// a player's machine draws them: the whole frame (game, physics, interface,
// drawing) with the GPU finished before the clock stops, no frame-rate cap.
//
//   bench_frame [--scene NAME]... [--quality N]... [--frames N] [--size WxH]
//
// Prints one line a scene and level: milliseconds a frame (median and the
// slowest tenth), frames a second, and the CPU time a frame took. Run it
// pinned to the cores being measured (taskset) with LP_NUM_THREADS set to
// match, under Xvfb or with SDL_VIDEODRIVER=offscreen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace {

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Result {
  double median_ms = 0, p90_ms = 0, cpu_ms = 0;
  int draw_calls = 0, triangles = 0;
};

Result measure(const std::string& scene, int quality, int frames, engine::Window& window) {
  engine::RuntimeOptions ro;
  ro.headless = false;
  ro.assets_dir = STUNTBIKE_ASSETS;
  ro.prefs_path = (std::filesystem::temp_directory_path() / "bench-frame-prefs.json").string();
  engine::Runtime runtime(ro);
  runtime.system<engine::PreferenceStore>();
  runtime.system<engine::Input>();
  runtime.system<engine::ui::UiSystem>();
  auto& render = runtime.system<engine::RenderSystem>();
  render.attach_window(window);
  runtime.system<engine::AudioSystem>().disable_output();
  engine::SceneManager::load_scene(scene);
  runtime.world().process_destruction();
  render.set_quality_level(quality);
  // The bike rides a wide circle, so the picture moves as it does in play.
  engine::Input::set_axis_override("Vertical", 1.0f);
  engine::Input::set_axis_override("Horizontal", 0.3f);
  for (int i = 0; i < 30; ++i) runtime.step_frame(1.0f / 60.0f);
  render.finish_gpu();

  std::vector<double> times;
  times.reserve(size_t(frames));
  const double cpu0 = cpu_seconds();
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    window.poll_events();
    runtime.step_frame(1.0f / 60.0f);
    render.finish_gpu();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  Result r;
  r.cpu_ms = (cpu_seconds() - cpu0) * 1000.0 / frames;
  std::sort(times.begin(), times.end());
  r.median_ms = times[times.size() / 2];
  r.p90_ms = times[times.size() * 9 / 10];
  r.draw_calls = render.stats().draw_calls;
  r.triangles = render.stats().triangles;
  render.detach_window();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> scenes;
  std::vector<int> levels;
  int frames = 240, width = 1280, height = 720;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--scene")
      scenes.push_back(argv[i + 1]);
    else if (a == "--quality")
      levels.push_back(std::atoi(argv[i + 1]));
    else if (a == "--frames")
      frames = std::max(10, std::atoi(argv[i + 1]));
    else if (a == "--size")
      std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    else {
      std::fprintf(stderr, "bench_frame: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (scenes.empty()) scenes = {"test_course", "sample"};
  if (levels.empty()) levels = {0, 1, 2, 3, 4, 5};

  app::register_all_components();
  engine::WindowOptions wo;
  wo.width = width;
  wo.height = height;
  wo.vsync = false;
  wo.target_fps = 0;  // as fast as it goes: we measure, not pace
  engine::Window window(wo);
  if (!window.is_open()) {
    std::fprintf(stderr, "bench_frame: no window: %s\n", window.error().c_str());
    return 1;
  }
  std::printf("%dx%d, %d frames a case\n", window.drawable_width(), window.drawable_height(),
              frames);
  for (const std::string& scene : scenes)
    for (int q : levels) {
      Result r = measure(scene, q, frames, window);
      std::printf(
          "%-12s quality %d: %6.2f ms a frame (slowest tenth %6.2f), %5.1f fps, %6.2f ms "
          "CPU, %d draws, %d triangles\n",
          scene.c_str(), q, r.median_ms, r.p90_ms, 1000.0 / r.median_ms, r.cpu_ms, r.draw_calls,
          r.triangles);
      std::fflush(stdout);
    }
  return 0;
}
