/*
 * Feeds arbitrary bytes to the readers of scenes, prefabs, input scripts, preferences, progress,
 * language files, controls and recorded runs, one function each, and uses what they produce.
 * Results are not compared with anything: errors are collected and dropped, and each reader
 * function returns 0, so only a crash or the like stands out. Readers that need the engine build a
 * new Runtime for each input from runtime_options(), which also sets up the process's work folder.
 * targets() pairs the functions with their names.
 */
#include "tests/fuzz/readers.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "app/game_app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/platform/preferences.h"
#include "game/data/data_utility.h"
#include "game/language/lang_file.h"
#include "game/replay/run_file.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// Frames each loaded scene or script runs: enough for awake, start, a few updates and
// physics steps, routines and destruction.
constexpr int kFrames = 4;

// Views the caller's bytes without copying, so the result is valid only as long as data is. The
// explicit size keeps zero bytes inside the input and needs no terminator.
std::string_view text_of(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void write_file(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// A folder of this process's own for preference files and the prefab target's assets,
// removed when the process ends.
struct WorkDir {
  fs::path path;
  WorkDir() {
    path = fs::temp_directory_path() / ("stuntbike-fuzz-" + std::to_string(getpid()));
    fs::create_directories(path);
    // No sound device, no window: the readers run the same with or without them.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The final 0 leaves a value already set in the environment as it is.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::log::set_echo(false);
    app::register_all_components();
  }
  ~WorkDir() {
    // With an error code remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The first call creates the folder, sets the environment and registers the components; later
// calls only return the path. Each Runtime here takes its options from runtime_options(), which
// calls this, so the components are registered before any Runtime exists.
const fs::path& work_dir() {
  static const WorkDir dir;
  return dir.path;
}

engine::RuntimeOptions runtime_options(const std::string& assets = {}) {
  engine::RuntimeOptions o;
  o.headless = true;
  o.assets_dir = assets;
  o.prefs_path = (work_dir() / "prefs.json").string();
  // Preferences saved during an earlier input must not carry over, or a failure could not be
  // repeated from its input alone.
  fs::remove(o.prefs_path);
  return o;
}

}  // namespace

int scene(const uint8_t* data, size_t size) {
  engine::Runtime runtime(runtime_options());
  engine::load_scene_text(std::string(text_of(data, size)), "fuzz.json");
  runtime.run_frames(kFrames);
  // One process runs many inputs, so captured messages are dropped after each.
  engine::log::clear_capture();
  return 0;
}

int prefab(const uint8_t* data, size_t size) {
  const fs::path assets = work_dir() / "assets";
  write_file(assets / "prefabs" / "fuzz.json", text_of(data, size));
  // A fixed second prefab gives the input something valid to refer to by name.
  write_file(assets / "prefabs" / "part.json",
             R"({"name": "Part", "children": [{"name": "Inner"}]})");
  engine::Runtime runtime(runtime_options(assets.string()));
  engine::instantiate_prefab("fuzz");
  engine::load_scene_text(R"({"objects": [{"prefab": "fuzz", "name": "Second"}]})", "host.json");
  runtime.run_frames(kFrames);
  engine::log::clear_capture();
  return 0;
}

int input_script(const uint8_t* data, size_t size) {
  engine::Runtime runtime(runtime_options());
  engine::Input& input = runtime.system<engine::Input>();
  engine::InputScript script;
  std::vector<std::string> errors;
  // Errors do not stop the run: whatever parse left in script is played.
  engine::InputScript::parse(text_of(data, size), "fuzz.json", script, errors);
  input.play(std::move(script));
  runtime.run_frames(kFrames);
  engine::log::clear_capture();
  return 0;
}

int preferences(const uint8_t* data, size_t size) {
  const fs::path path = work_dir() / "fuzz-prefs.json";
  fs::remove_all(path);
  // Files whose names add a dot and a suffix to the preference file's name go too, so nothing
  // beside it from an earlier input remains.
  for (const auto& e : fs::directory_iterator(work_dir()))
    if (e.path().filename().string().rfind("fuzz-prefs.json.", 0) == 0) fs::remove_all(e.path());
  write_file(path, text_of(data, size));
  {
    // The inner block ends this store before another one opens the same file.
    engine::PreferenceStore store(path.string());
    // Up to 16 leading bytes of the input serve as both key and value, so odd bytes are also
    // written out and read back.
    const std::string some(text_of(data, std::min<size_t>(size, 16)));
    store.get_int(some);
    store.get_float("volume");
    store.set_string(some, some);
    store.set_float("volume", 0.5f);
    store.dump_json();
    store.flush();
  }
  engine::PreferenceStore again(path.string());
  again.dump_json();
  engine::log::clear_capture();
  return 0;
}

int progress(const uint8_t* data, size_t size) {
  game::playerData d;
  std::string error;
  game::data_utility::read_player_data(text_of(data, size), "fuzz.player.json", d, error);
  return 0;
}

int language(const uint8_t* data, size_t size) {
  game::parse_lang_file(text_of(data, size), "fuzz/lang");
  return 0;
}

int controls(const uint8_t* data, size_t size) {
  engine::Bindings b;
  std::vector<std::string> problems;
  b.from_json(text_of(data, size), "fuzz.controls.json", problems);
  b.conflicts();
  engine::Bindings again;
  // Feeds the bindings' own output back in, so text written after damaged input is read as well.
  again.from_json(b.to_json(), "again", problems);
  return 0;
}

int run(const uint8_t* data, size_t size) {
  game::RunFile r;
  std::string why;
  if (!game::decode_run(text_of(data, size), r, why)) return 0;
  game::RunFile again;
  game::decode_run(game::encode_run(r), again, why);
  std::vector<game::PartPose> world;
  game::PoseSample s;
  for (size_t i = 0; i < r.poses.size(); ++i) {
    // Walks every decoded pose through its parents, so that counts and links accepted by
    // decode_run are really used.
    r.poses.sample(i, s);
    game::PoseTrack::world_poses(s, r.poses.parents, world);
  }
  return 0;
}

const std::vector<Target>& targets() {
  static const std::vector<Target> list = {
      {"scene", scene},
      {"prefab", prefab},
      {"input_script", input_script},
      {"preferences", preferences},
      {"progress", progress},
      {"language", language},
      {"controls", controls},
      {"run", run},
  };
  return list;
}

}  // namespace fuzz
