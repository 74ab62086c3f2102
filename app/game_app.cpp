#include "app/game_app.h"

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/sample_behaviours.h"
#if STUNTBIKE_HAS_ENGINE_AUDIO
#include "engine/audio/audio_system.h"
#include "engine/audio/register.h"
#endif
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"

namespace app {

namespace {

// A headless run with no --frames is a demo: half a minute of game.
constexpr int kDefaultHeadlessFrames = 1800;

std::string start_scene(const Options& o, const engine::Runtime& rt) {
  (void)rt;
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
  std::string error;
  std::ofstream out(o.report_file, std::ios::binary);
  out << r.dump(2) << "\n";
  if (!out) {
    std::fprintf(stderr, "stuntbike: cannot write the report %s\n", o.report_file.c_str());
    return false;
  }
  return true;
}

}  // namespace

void register_all_components() {
  register_sample_components();
#if STUNTBIKE_HAS_ENGINE_AUDIO
  engine::register_audio_components();
#endif
}

int run_game(const Options& options) {
  register_all_components();
  engine::RuntimeOptions ro;
  ro.headless = true;
  ro.frame_dt = options.dt;
  ro.assets_dir = options.assets_dir;
  ro.prefs_path = options.prefs_path;
  if (!options.headless) engine::log::info("No window support in this build: running headless");

  engine::Runtime runtime(ro);
  runtime.system<engine::PreferenceStore>();
#if STUNTBIKE_HAS_ENGINE_AUDIO
  // A headless run goes faster than real time: sound would only stutter.
  if (ro.headless) runtime.system<engine::AudioSystem>().disable_output();
#endif
  engine::SceneManager::load_scene(start_scene(options, runtime));
  runtime.world().process_destruction();  // the first scene is in place before frame 0

  const int frames = options.frames >= 0 ? options.frames : kDefaultHeadlessFrames;
  runtime.run_frames(frames);

  int code = 0;
  if (!options.report_file.empty() && !write_report(options)) code = 1;
  return code;
}

}  // namespace app
