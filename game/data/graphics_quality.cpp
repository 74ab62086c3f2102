#include "game/data/graphics_quality.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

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
  std::ifstream in(data_utility::player_data_path(), std::ios::binary);
  if (!in) return Saved::none;
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false, true);
  if (!j.is_object()) return Saved::damaged;
  auto it = j.find("qs");
  if (it == j.end() || !it->is_number_integer()) return Saved::damaged;
  const auto v = it->get<long long>();
  if (v < 0 || v >= engine::Application::kQualityLevels) return Saved::damaged;
  level = int(v);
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

bool quality_picked_automatically() { return picked; }

}  // namespace game
