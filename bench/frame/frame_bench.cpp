// Frame time of the game's own scenes in a window, at every quality level, as
// a player's machine draws them: the whole frame (game, physics, interface,
// drawing) with the GPU finished before the clock stops, no frame-rate cap.
//
//   bench_frame [--scene NAME]... [--quality N]... [--frames N] [--size WxH] [--ride N]
//
// Prints one line a scene and level: milliseconds a frame (median, the slowest
// tenth and the slowest frame), frames a second, the CPU time a frame took, and
// how much of the window the interface drew again a frame (it keeps the rest).
// With --ride N a level rides its recorded ride (assets/demo/<scene>_ride.json,
// on the garage bike its first line names) for up to N frames instead of
// circling, so the slowest frame is the level's peak cost along its course. Run it
// pinned to the cores being measured (taskset) with LP_NUM_THREADS set to
// match, under Xvfb or with SDL_VIDEODRIVER=offscreen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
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
#include "game/frontend/store_manager.h"

namespace {

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Result {
  double median_ms = 0, p90_ms = 0, max_ms = 0, cpu_ms = 0;
  int draw_calls = 0, triangles = 0;
  double gui_redrawn = 0;  // share of the window's pixels the interface drew again, a frame
  double gui_laid = 0;     // share the interface's layer covers
  int gui_triangles = 0;
};

// The garage bike a recorded ride names in its first line ("… on garage bike 9 …"), or 0.
int ride_bike(const std::string& path) {
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  const auto at = first.find("garage bike ");
  return at == std::string::npos ? 0 : std::atoi(first.c_str() + at + 12);
}

Result measure(const std::string& scene, int quality, int frames, int ride_frames,
               engine::Window& window) {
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
  const std::string ride = std::string(STUNTBIKE_ASSETS) + "/demo/" + scene + "_ride.json";
  const bool riding = ride_frames > 0 && std::filesystem::exists(ride);
  if (riding) game::Store_Manager::current_vehicle_no = ride_bike(ride);
  engine::SceneManager::load_scene(scene);
  runtime.world().process_destruction();
  render.set_quality_level(quality);
  if (riding) {
    // From the first frame, as the ride was recorded.
    engine::Input::play_script_file(ride);
    frames = ride_frames;
  } else {
    // The bike rides a wide circle, so the picture moves as it does in play.
    engine::Input::set_axis_override("Vertical", 1.0f);
    engine::Input::set_axis_override("Horizontal", 0.3f);
    for (int i = 0; i < 30; ++i) runtime.step_frame(1.0f / 60.0f);
  }
  render.finish_gpu();

  std::vector<double> times;
  times.reserve(size_t(frames));
  double gui_redrawn = 0;
  const double cpu0 = cpu_seconds();
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    window.poll_events();
    runtime.step_frame(1.0f / 60.0f);
    render.finish_gpu();
    gui_redrawn += double(render.stats().gui_redrawn_pixels);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  Result r;
  r.cpu_ms = (cpu_seconds() - cpu0) * 1000.0 / frames;
  std::sort(times.begin(), times.end());
  r.median_ms = times[times.size() / 2];
  r.p90_ms = times[times.size() * 9 / 10];
  r.max_ms = times.back();
  r.draw_calls = render.stats().draw_calls;
  r.triangles = render.stats().triangles;
  const double window_pixels = double(window.drawable_width()) * window.drawable_height();
  r.gui_redrawn = gui_redrawn / frames / window_pixels;
  r.gui_laid = double(render.stats().gui_composited_pixels) / window_pixels;
  r.gui_triangles = render.stats().gui_triangles;
  render.detach_window();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> scenes;
  std::vector<int> levels;
  int frames = 240, width = 1280, height = 720, ride_frames = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--scene")
      scenes.push_back(argv[i + 1]);
    else if (a == "--quality")
      levels.push_back(std::atoi(argv[i + 1]));
    else if (a == "--frames")
      frames = std::max(10, std::atoi(argv[i + 1]));
    else if (a == "--ride")
      ride_frames = std::max(0, std::atoi(argv[i + 1]));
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
      Result r = measure(scene, q, frames, ride_frames, window);
      std::printf(
          "%-12s quality %d: %6.2f ms a frame (slowest tenth %6.2f, slowest %6.2f), %5.1f fps, "
          "%6.2f ms CPU, %d draws, %d triangles, interface %.1f %% redrawn a frame (%d "
          "triangles over %.0f %% of the window)\n",
          scene.c_str(), q, r.median_ms, r.p90_ms, r.max_ms, 1000.0 / r.median_ms, r.cpu_ms,
          r.draw_calls, r.triangles, 100.0 * r.gui_redrawn, r.gui_triangles, 100.0 * r.gui_laid);
      std::fflush(stdout);
    }
  return 0;
}
