#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/sample_behaviours.h"
#include "engine/audio/audio_system.h"
#include "engine/core/detail/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/platform/window.h"
#include "engine/register.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/data/graphics_quality.h"
#include "game/data/level_handover.h"
#include "game/diagnostics/capture_screenshot.h"
#include "game/diagnostics/fps.h"
#include "game/frontend/store_manager.h"
#include "game/host/desktop_host.h"
#include "game/host/health.h"
#include "game/language/localization_manager.h"
#include "game/level/game_manager.h"
#include "game/register.h"
#include "game/replay/replay_slot.h"
#include "game/replay/replay_view.h"
#include "game/replay/run_file.h"
#include "game/replay/run_player.h"
#include "game/replay/run_recorder.h"

namespace app {

namespace {

// A headless run with no --frames is a demo: half a minute of game.
constexpr int kDefaultHeadlessFrames = 1800;
// A windowed frame longer than this (a stall, a breakpoint) counts as this long,
// so the game slows down instead of jumping.
constexpr float kMaxRealFrame = 0.1f;
// A fast replay on a slow machine draws fewer pictures, never falls behind without end.
constexpr int kMaxReplayStepsPerPicture = 8;

std::string start_scene(const Options& o) {
  if (!o.scene.empty()) return o.scene;
  const auto& list = engine::SceneManager::scene_list();
  return list.empty() ? std::string("sample") : list.front();
}

bool write_report(const Options& o, const nlohmann::json* replay = nullptr) {
  using nlohmann::json;
  json r;
  const engine::Scene& scene = engine::SceneManager::active_scene();
  r["scene"] = scene.name();
  r["scene_index"] = scene.build_index();
  r["frames"] = engine::Time::frame_count();
  r["time"] = engine::Time::time();
  r["unscaled_time"] = engine::Time::unscaled_time();
  r["time_scale"] = engine::Time::time_scale();
  json lines = json::array();
  for (const auto& l : engine::log::captured())
    lines.push_back({{"level", engine::log::level_name(l.level)}, {"text", l.text}});
  r["log"] = std::move(lines);
  r["prefs"] = json::parse(engine::PreferenceStore::get().dump_json());
  json dumps = json::object();
  for (const std::string& path : o.dumps) {
    engine::GameObject* obj = engine::GameObject::find(path);
    if (!obj) {
      dumps[path] = nullptr;
      continue;
    }
    json d;
    engine::dump_object(*obj, d);
    dumps[path] = std::move(d);
  }
  r["dumps"] = std::move(dumps);
  if (replay) r["replay"] = *replay;
  std::ofstream out(o.report_file, std::ios::binary);
  // Log lines quote outside data (a damaged file's bytes): the report must hold whatever
  // they are, so bytes that are not UTF-8 come out as U+FFFD.
  out << r.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
  if (!out) {
    std::fprintf(stderr, "stuntbike: cannot write the report %s\n", o.report_file.c_str());
    return false;
  }
  return true;
}

void set_up_host(const Options& o) {
  game::HostSetup h;
  h.attach_host = !o.no_host;
  h.test_mode = o.test_mode;
  if (o.channel) h.desktop.channel = *o.channel;
  if (o.age) h.desktop.age = *o.age;
  h.desktop.videos_offered = !o.no_videos;
  if (o.video_seconds) h.desktop.video_seconds = *o.video_seconds;
  if (o.video_outcome) game::parse_video_outcome(*o.video_outcome, h.desktop.outcome);
  game::set_up_host(h);
}

// Engine services every run has, made before the first scene so that their
// order in the frame is fixed: input first, then the rest.
void make_systems(engine::Runtime& runtime, engine::Window* window, bool replaying) {
  runtime.system<engine::PreferenceStore>();
  auto& input = runtime.system<engine::Input>();
  if (window)
    window->add_event_listener([](const SDL_Event& e) { engine::Input::handle_sdl_event(e); });
  auto& ui = runtime.system<engine::ui::UiSystem>();
  // Scripted clicks name interface objects; the interface knows where they are.
  input.set_object_locator([&ui](std::string_view path, engine::Vec2& at, std::string& why) {
    return ui.locate(path, at, why);
  });
  auto& render = runtime.system<engine::RenderSystem>();
  if (window) render.attach_window(*window);
  // A headless run goes faster than real time: sound would only stutter.
  if (!window) runtime.system<engine::AudioSystem>().disable_output();
  // Every level run is recorded, except a replay's own ride.
  if (!replaying) runtime.system<game::RunRecorder>();
  runtime.system<game::ReplaySlot>();
}

void request_screenshot(const std::string& path) {
  engine::RenderSystem::find()->request_screenshot(path, [path](bool ok) {
    if (ok) engine::log::info("Screenshot written to " + path);
  });
}

// What a headless run prints at its end: where it got to and where the dumped
// objects are.
void print_summary(const Options& o) {
  const engine::Scene& scene = engine::SceneManager::active_scene();
  std::printf("scene %s, %lld frames, %.2f s of game time\n", scene.name().c_str(),
              static_cast<long long>(engine::Time::frame_count()), engine::Time::time());
  for (const std::string& path : o.dumps) {
    const engine::GameObject* obj = engine::GameObject::find(path);
    if (!obj) {
      std::printf("%s: no active object\n", path.c_str());
      continue;
    }
    const engine::Vec3 p = obj->transform().position();
    const engine::Vec3 e = obj->transform().euler_angles();
    std::printf("%s at (%.2f, %.2f, %.2f), turned (%.1f, %.1f, %.1f)\n", path.c_str(), p.x, p.y,
                p.z, e.x, e.y, e.z);
  }
  if (!o.report_file.empty()) std::printf("report: %s\n", o.report_file.c_str());
}

// A replay in a window: the run plays at the chosen speed; paused (or slower than its frames)
// the picture is drawn again without the world moving on.
void watch_replay(game::RunPlayer& player, engine::Runtime& runtime, engine::Window& window,
                  int pictures = -1, const std::string& screenshot = {}) {
  game::ReplayView& view = game::ReplayView::open(player);
  int picture = 0;
  // Real seconds of the run owed to the picture at the chosen speed.
  double owed = 0.0;
  auto last = std::chrono::steady_clock::now();
  while (window.poll_events() && !runtime.quit_requested() && !view.quit() &&
         (pictures < 0 || picture < pictures)) {
    if (picture++ == pictures - 1 && !screenshot.empty()) request_screenshot(screenshot);
    const auto now = std::chrono::steady_clock::now();
    const double real =
        std::min(double(kMaxRealFrame), std::chrono::duration<double>(now - last).count());
    last = now;
    if (!view.paused()) owed += real * double(view.speed());
    int steps = 0;
    while (player.has_next_frame() && !view.paused() && owed >= player.next_frame_time() &&
           steps < kMaxReplayStepsPerPicture) {
      owed -= player.next_frame_time();
      runtime.step_frame(player.next_frame_time());
      view.read_keys();  // a key is down for one frame only
      ++steps;
    }
    if (steps == kMaxReplayStepsPerPicture || !player.has_next_frame() || view.paused()) owed = 0.0;
    if (steps == 0 && !player.has_next_frame() && !view.paused()) {
      // Past the finish the level goes on as it would with no one at the controls: its finish
      // dialogue fills in and the world freezes.
      runtime.step_frame(std::min(float(real), kMaxRealFrame));
      view.read_keys();
    } else if (steps == 0) {
      view.place_camera();
      runtime.redraw_frame();
      view.read_keys();
    }
    view.refresh();
  }
}

// A best run chosen in the level list, watched in the window; then back to the level list, with
// the game's clock and garage bike as they were.
void watch_from_menu(const std::string& path, engine::Runtime& runtime, engine::Window& window) {
  game::RunFile run;
  std::string why;
  if (game::load_run(path, run, why) != game::RunLoad::ok) {
    engine::log::error("Replay file is damaged: " + why);
    return;
  }
  const engine::detail::Clock clock = engine::detail::clock();
  const int bike = game::LevelHandover::current_vehicle_no;
  engine::log::info("Watching the replay " + path);
  game::RunPlayer& player = game::ReplaySlot::get().start(std::move(run));
  if (player.start()) watch_replay(player, runtime, window);
  if (!player.has_next_frame()) engine::log::info(player.verdict().summary);
  game::ReplaySlot::get().stop();
  engine::detail::clock() = clock;
  game::LevelHandover::current_vehicle_no = bike;
  game::Game_Manager::isLevelShow = true;  // the menu opens on the level list
  engine::SceneManager::load_scene("Menu");
  runtime.world().process_destruction();
}

// Rides a recorded run again. Headless it is proven: every checksum of the recording must come
// out the same. In a window it is watched with the replay's controls.
int run_replay(const Options& o, engine::Runtime& runtime, engine::Window* window) {
  game::RunFile run;
  std::string why;
  const game::RunLoad loaded = game::load_run(o.replay_file, run, why);
  if (loaded != game::RunLoad::ok) {
    const std::string line =
        "Replay " + (loaded == game::RunLoad::missing ? o.replay_file + " cannot be read: " + why
                                                      : "file is damaged: " + why);
    engine::log::error(line);
    std::fprintf(stderr, "stuntbike: %s\n", line.c_str());
    const nlohmann::json verdict = {{"file", o.replay_file}, {"genuine", false}, {"summary", line}};
    if (!o.report_file.empty()) write_report(o, &verdict);
    return 1;
  }
  game::RunPlayer& player = game::ReplaySlot::get().start(run);
  int code = 1;
  if (player.start()) {
    if (window)
      watch_replay(player, runtime, *window, o.frames, o.screenshot);
    else
      while (player.has_next_frame() && !runtime.quit_requested())
        runtime.step_frame(player.next_frame_time());
  }
  if (window && player.has_next_frame()) {
    // Watched, and left before the finish: nothing was proven either way.
    const std::string line = "Replay of " + run.level + " left before the finish, not proven";
    engine::log::info(line);
    std::printf("%s\n", line.c_str());
    return 0;
  }
  const game::ReplayVerdict& v = player.verdict();
  if (v.genuine) {
    engine::log::info(v.summary);
    code = 0;
  } else {
    engine::log::error(v.summary);
    if (player.frames_played() > 0 || v.finished) code = 2;
  }
  std::printf("%s\n", v.summary.c_str());
  const nlohmann::json verdict = {{"file", o.replay_file},
                                  {"level", run.level},
                                  {"bike", run.bike},
                                  {"time", run.time},
                                  {"genuine", v.genuine},
                                  {"finished", v.finished},
                                  {"checks_matched", v.checks_matched},
                                  {"checks_total", v.checks_total},
                                  {"summary", v.summary}};
  if (!o.report_file.empty() && !write_report(o, &verdict)) code = 1;
  return code;
}

}  // namespace

void register_all_components() {
  register_sample_components();
  engine::register_engine_components();
  game::register_game_components();
}

int run_game(const Options& options) {
  const auto started = std::chrono::steady_clock::now();
  // A run's report holds its own log: lines of an earlier run in the same process (a test
  // running several) are not this run's.
  engine::log::clear_capture();
  engine::Application::install_quit_signals();
  register_all_components();
  set_up_host(options);

  std::unique_ptr<engine::Window> window;
  if (!options.headless) {
    // Opening the window loads the GL driver, which takes a good share of the time to the first
    // frame: the interface font is found and read meanwhile.
    engine::ui::UiSystem::read_font_ahead();
    engine::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    window = std::make_unique<engine::Window>(wo);
    if (!window->is_open()) {
      std::fprintf(stderr, "stuntbike: no window (%s); running headless\n",
                   window->error().c_str());
      window.reset();
    }
  }
  // The first sound comes at the end of the first frame; the device opens before then.
  if (window) engine::AudioSystem::open_device_ahead();

  engine::RuntimeOptions ro;
  ro.headless = !window;
  ro.frame_dt = options.dt;
  ro.assets_dir = options.assets_dir;
  ro.prefs_path = options.prefs_path;
  engine::Runtime runtime(ro);
  make_systems(runtime, window.get(), !options.replay_file.empty());
  // A level asked for on the command line (screenshots, benchmarks) overrides the saved one for
  // this run; nothing is written back (the menu, once opened, applies the player's choice again).
  game::apply_launch_quality(options.quality);
  if (!options.input_file.empty() && !engine::Input::play_script_file(options.input_file))
    engine::log::error("The input script " + options.input_file +
                       " has errors; playing what it could read");
  // The text table is made on first use; making it now fixes the language
  // preference from the channel before any label asks.
  game::LocalizationManager::GetInstance();
  // The screenshot key, and the frame-rate window when asked for, go with the
  // player through every scene.
  if (window) {
    engine::GameObject* diagnostics = engine::GameObject::create("Diagnostics");
    if (options.show_fps) diagnostics->add_component<game::FPS>();
    diagnostics->add_component<game::CaptureScreenshot>();
    engine::dont_destroy_on_load(diagnostics);
  }
  if (!options.replay_file.empty()) return run_replay(options, runtime, window.get());
  // As if the garage had shown this bike when Start was pressed.
  game::Store_Manager::current_vehicle_no = options.bike;
  const std::string first = start_scene(options);
  engine::SceneManager::load_scene(first);
  runtime.world().process_destruction();  // the first scene is in place before frame 0
  if (runtime.world().last_load_failed) {
    // What was asked for cannot be played: say so and stop, rather than run an empty scene.
    std::fprintf(stderr, "stuntbike: the scene '%s' cannot be loaded from %s\n", first.c_str(),
                 runtime.assets_dir().c_str());
    if (!options.report_file.empty()) write_report(options);
    return 1;
  }
  // A launch of the game itself always meets the advice screen first; a scene named on the
  // command line is opened as asked.
  if (options.scene.empty()) {
    game::Health::Initialize();
    runtime.world().process_destruction();
  }

  const int frames = options.frames >= 0 ? options.frames : (window ? -1 : kDefaultHeadlessFrames);
  auto last = std::chrono::steady_clock::now();
  for (int frame = 0; frames < 0 || frame < frames; ++frame) {
    if (window && !window->poll_events()) break;
    if (runtime.quit_requested()) break;
    if (frame == frames - 1 && !options.screenshot.empty()) request_screenshot(options.screenshot);
    if (window) {
      const auto now = std::chrono::steady_clock::now();
      const float real = std::chrono::duration<float>(now - last).count();
      last = now;
      // --dt fixes the frame time in a window too: a scripted ride then plays as it does headless
      // (the picture runs slower or faster than real time).
      // Whole microseconds: the frame time a recorded run keeps is then the very one played.
      runtime.step_frame(
          options.fixed_dt ? options.dt : game::whole_microseconds(std::min(real, kMaxRealFrame)));
      if (const auto replay = game::take_replay_request()) {
        watch_from_menu(*replay, runtime, *window);
        last = std::chrono::steady_clock::now();
      }
      if (frame == 0) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char line[64];
        std::snprintf(line, sizeof line, "First frame shown %.3f s after start", seconds);
        engine::log::info(line);
      }
    } else {
      runtime.step_frame();
    }
  }

  if (const int signal = engine::Runtime::quit_signal())
    engine::log::info("Quitting on signal " + std::string(strsignal(signal)));

  int code = 0;
  if (!options.report_file.empty() && !write_report(options)) code = 1;
  if (!window) print_summary(options);
  return code;
}

}  // namespace app
