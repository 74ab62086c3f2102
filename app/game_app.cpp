#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/sample_behaviours.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/platform/window.h"
#if STUNTBIKE_HAS_ENGINE_AUDIO
#include "engine/audio/audio_system.h"
#include "engine/audio/register.h"
#endif
#if STUNTBIKE_HAS_ENGINE_RENDER
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#endif
#if STUNTBIKE_HAS_ENGINE_INPUT
#include "engine/input/input.h"
#include "engine/input/register.h"
#endif
#if STUNTBIKE_HAS_ENGINE_UI
#include "engine/ui/register.h"
#include "engine/ui/ui_system.h"
#endif
#if STUNTBIKE_HAS_ENGINE_PHYSICS
#include "engine/physics/register.h"
#endif
#if STUNTBIKE_HAS_GAME_DATA
#include "game/data/graphics_quality.h"
#include "game/data/register.h"
#endif
#if STUNTBIKE_HAS_GAME_HOST
#include "game/host/desktop_host.h"
#include "game/host/register.h"
#endif
#if STUNTBIKE_HAS_GAME_SOUND
#include "game/sound/register.h"
#endif
#if STUNTBIKE_HAS_GAME_LANGUAGE
#include "game/language/localization_manager.h"
#include "game/language/register.h"
#endif
#if STUNTBIKE_HAS_GAME_DIAGNOSTICS
#include "game/diagnostics/capture_screenshot.h"
#include "game/diagnostics/fps.h"
#include "game/diagnostics/register.h"
#endif
#if STUNTBIKE_HAS_GAME_RIDING
#include "game/riding/register.h"
#endif
#if STUNTBIKE_HAS_GAME_LEVEL
#include "game/level/register.h"
#endif
#if STUNTBIKE_HAS_GAME_FRONTEND
#include "game/frontend/register.h"
#endif

namespace app {

namespace {

// A headless run with no --frames is a demo: half a minute of game.
constexpr int kDefaultHeadlessFrames = 1800;
// A windowed frame longer than this (a stall, a breakpoint) counts as this long,
// so the game slows down instead of jumping.
constexpr float kMaxRealFrame = 0.1f;

std::string start_scene(const Options& o) {
  if (!o.scene.empty()) return o.scene;
  const auto& list = engine::SceneManager::scene_list();
  return list.empty() ? std::string("sample") : list.front();
}

bool write_report(const Options& o) {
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
  std::ofstream out(o.report_file, std::ios::binary);
  out << r.dump(2) << "\n";
  if (!out) {
    std::fprintf(stderr, "stuntbike: cannot write the report %s\n", o.report_file.c_str());
    return false;
  }
  return true;
}

#if STUNTBIKE_HAS_GAME_HOST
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
#endif

// Engine services every run has, made before the first scene so that their
// order in the frame is fixed: input first, then the rest.
void make_systems(engine::Runtime& runtime, engine::Window* window) {
  runtime.system<engine::PreferenceStore>();
#if STUNTBIKE_HAS_ENGINE_INPUT
  auto& input = runtime.system<engine::Input>();
  if (window)
    window->add_event_listener([](const SDL_Event& e) { engine::Input::handle_sdl_event(e); });
#endif
#if STUNTBIKE_HAS_ENGINE_UI
  auto& ui = runtime.system<engine::ui::UiSystem>();
#if STUNTBIKE_HAS_ENGINE_INPUT
  // Scripted clicks name interface objects; the interface knows where they are.
  input.set_object_locator([&ui](std::string_view path, engine::Vec2& at, std::string& why) {
    return ui.locate(path, at, why);
  });
#endif
#endif
#if STUNTBIKE_HAS_ENGINE_RENDER
  auto& render = runtime.system<engine::RenderSystem>();
  if (window) render.attach_window(*window);
#endif
#if STUNTBIKE_HAS_ENGINE_AUDIO
  // A headless run goes faster than real time: sound would only stutter.
  if (!window) runtime.system<engine::AudioSystem>().disable_output();
#endif
  (void)window;
}

void request_screenshot(const std::string& path) {
#if STUNTBIKE_HAS_ENGINE_RENDER
  engine::RenderSystem::find()->request_screenshot(path, [path](bool ok) {
    if (ok) engine::log::info("Screenshot written to " + path);
  });
#else
  engine::log::error("This build cannot draw, so no screenshot is written to " + path);
#endif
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

}  // namespace

void register_all_components() {
  register_sample_components();
#if STUNTBIKE_HAS_ENGINE_AUDIO
  engine::register_audio_components();
#endif
#if STUNTBIKE_HAS_ENGINE_RENDER
  engine::register_render_components();
#endif
#if STUNTBIKE_HAS_ENGINE_INPUT
  engine::register_input_components();
#endif
#if STUNTBIKE_HAS_ENGINE_UI
  engine::register_ui_components();
#endif
#if STUNTBIKE_HAS_ENGINE_PHYSICS
  engine::register_physics_components();
#endif
#if STUNTBIKE_HAS_GAME_DATA
  game::register_data_components();
#endif
#if STUNTBIKE_HAS_GAME_HOST
  game::register_host_components();
#endif
#if STUNTBIKE_HAS_GAME_SOUND
  game::register_sound_components();
#endif
#if STUNTBIKE_HAS_GAME_LANGUAGE
  game::register_language_components();
#endif
#if STUNTBIKE_HAS_GAME_DIAGNOSTICS
  game::register_diagnostics_components();
#endif
#if STUNTBIKE_HAS_GAME_RIDING
  game::register_riding_components();
#endif
#if STUNTBIKE_HAS_GAME_LEVEL
  game::register_level_components();
#endif
#if STUNTBIKE_HAS_GAME_FRONTEND
  game::register_frontend_components();
#endif
}

int run_game(const Options& options) {
  const auto started = std::chrono::steady_clock::now();
  register_all_components();
#if STUNTBIKE_HAS_GAME_HOST
  set_up_host(options);
#endif

  std::unique_ptr<engine::Window> window;
  if (!options.headless) {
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

  engine::RuntimeOptions ro;
  ro.headless = !window;
  ro.frame_dt = options.dt;
  ro.assets_dir = options.assets_dir;
  ro.prefs_path = options.prefs_path;
  engine::Runtime runtime(ro);
  make_systems(runtime, window.get());
#if STUNTBIKE_HAS_GAME_DATA
  game::apply_saved_quality();
#endif
#if STUNTBIKE_HAS_ENGINE_INPUT
  if (!options.input_file.empty() && !engine::Input::play_script_file(options.input_file))
    engine::log::error("The input script " + options.input_file +
                       " has errors; playing what it could read");
#endif
#if STUNTBIKE_HAS_GAME_LANGUAGE
  // The text table is made on first use; making it now fixes the language
  // preference from the channel before any label asks.
  game::LocalizationManager::GetInstance();
#endif
#if STUNTBIKE_HAS_GAME_DIAGNOSTICS
  // The frame-rate window and the screenshot key go with the player through
  // every scene.
  if (window) {
    engine::GameObject* diagnostics = engine::GameObject::create("Diagnostics");
    diagnostics->add_component<game::FPS>();
    diagnostics->add_component<game::CaptureScreenshot>();
    engine::dont_destroy_on_load(diagnostics);
  }
#endif
  engine::SceneManager::load_scene(start_scene(options));
  runtime.world().process_destruction();  // the first scene is in place before frame 0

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
      runtime.step_frame(std::min(real, kMaxRealFrame));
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

  int code = 0;
  if (!options.report_file.empty() && !write_report(options)) code = 1;
  if (!window) print_summary(options);
  return code;
}

}  // namespace app
