/*
 * Chooses the graphics level at launch: the one asked for, else the saved one, else a measured
 * pick when something is drawn. The flag picked tells the progress record that the last case
 * happened. The pick's result comes back through keep_picked_level, which stores it in the live
 * record.
 */
#include "game/data/graphics_quality.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/render/render_system.h"
#include "game/data/data_utility.h"

namespace game {

namespace {

bool picked = false;
const engine::StaticReset kReset([] { picked = false; });

enum class Saved { none, damaged, level };

// The level in the record's file; a damaged file is left for the record to report and set
// aside when it becomes live.
Saved read_saved_level(int& level) {
  // The level argument is written only when Saved::level is returned. A file without "qs" counts
  // as damaged here and so starts no pick, although the record itself accepts such a file.
  const std::string path = data_utility::player_data_path();
  std::string text, error;
  bool missing = false;
  if (!engine::read_regular_file(path, text, error, &missing))
    return missing ? Saved::none : Saved::damaged;
  nlohmann::json j;
  if (!engine::parse_json_text(text, path, j, error, {false, 16}) || !j.is_object())
    return Saved::damaged;
  auto it = j.find("qs");
  int v = 0;
  if (it == j.end() || !it->is_number_integer() || !engine::json_to_int(*it, v))
    return Saved::damaged;
  if (v < 0 || v >= engine::Application::kQualityLevels) return Saved::damaged;
  level = v;
  return Saved::level;
}

void keep_picked_level(int level) {
  data_utility* live = data_utility::instance.get();
  if (!live) return;  // the record takes the engine's level when it becomes live
  live->quality_value = level;
  live->save_data();
}

}  // namespace

void apply_saved_quality() {
  // Cleared first, so that the early returns below leave it false.
  picked = false;
  int level = 0;
  switch (read_saved_level(level)) {
    case Saved::level: engine::Application::set_quality_level(level); return;
    case Saved::damaged: return;
    case Saved::none: break;
  }
  engine::RenderSystem* render = engine::RenderSystem::find();
  if (!render || !render->drawing()) return;
  engine::Application::set_quality_level(render->starting_quality_guess());
  picked = true;
  render->pick_quality(keep_picked_level);
}

void apply_launch_quality(std::optional<int> asked) {
  if (!asked) {
    apply_saved_quality();
    return;
  }
  // With the flag down, awake() keeps the record's own quality_value, so the level asked for does
  // not replace it.
  picked = false;
  engine::Application::set_quality_level(*asked);
}

bool quality_picked_automatically() { return picked; }

}  // namespace game
