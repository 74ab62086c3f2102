/*
 * Builds a hidden row of two buttons at start and shows it once a search finds a best time whose
 * replay file is still on disk. Each frame update compares the overall best time with the last one
 * seen and, on a change, picks the bike whose run is offered and keeps it in bike_. Both buttons
 * read that run before using it. A failed read clears bike_ and looked_, so the next update
 * searches anew and shows or hides the row.
 */
#include "game/frontend/level_replay.h"

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/data/best_times.h"
#include "game/host/constant.h"
#include "game/language/localization_manager.h"
#include "game/language/localization_text.h"
#include "game/replay/replay_slot.h"
#include "game/replay/run_file.h"
#include "game/sound/play_sound.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::GameObject;

constexpr int kGarageBikes = 10;

// The label's text comes from LocalizationText through key, so no string is set here. The width is
// 100, so the two buttons at x = -54 and 54 stand 8 units apart.
GameObject* make_button(GameObject& parent, const char* name, float x, engine::Color color,
                        const char* key, std::function<void()> action) {
  GameObject* o = GameObject::create(name);
  o->transform().set_parent(&parent.transform(), false);
  auto* r = o->add_component<ui::UiRect>();
  r->anchor_min = r->anchor_max = {0.5f, 0.5f};
  r->anchored_position = {x, 0.0f};
  r->size_delta = {100.0f, 36.0f};
  auto* image = o->add_component<ui::Image>();
  image->color = color;
  image->corner_radius = 10.0f;
  image->outline_color = {1.0f, 1.0f, 1.0f, 0.16f};
  o->add_component<ui::Button>()->on_click.add(std::move(action));
  GameObject* label = GameObject::create("Label");
  label->transform().set_parent(&o->transform(), false);
  auto* lr = label->add_component<ui::UiRect>();
  lr->anchor_min = {0.0f, 0.0f};
  lr->anchor_max = {1.0f, 1.0f};
  lr->size_delta = {0.0f, 0.0f};
  auto* t = label->add_component<ui::Text>();
  t->font_size = 18.0f;
  t->alignment = ui::TextAlignment::middle_center;
  t->color = {1.0f, 1.0f, 1.0f, 1.0f};
  // Keeps the label from taking the pointer away from the button beneath it.
  t->raycast_target = false;
  label->add_component<LocalizationText>()->key = key;
  return o;
}

void click() {
  if (PlaySound* p = PlaySound::instance.get()) p->PlayButtonSound();
}

}  // namespace

void LevelReplay::start() { build(); }

void LevelReplay::build() {
  GameObject* row = GameObject::create("Buttons");
  row->transform().set_parent(&transform(), false);
  auto* r = row->add_component<ui::UiRect>();
  r->anchor_min = {0.0f, 0.0f};
  r->anchor_max = {1.0f, 1.0f};
  r->size_delta = {0.0f, 0.0f};
  make_button(*row, "Watch", -54.0f, {0.16f, 0.5f, 0.92f, 1.0f}, "level_watch_replay",
              [this] { watch(); });
  make_button(*row, "Export", 54.0f, {0.38f, 0.4f, 0.46f, 1.0f}, "level_export_replay",
              [this] { export_file(); });
  // Hidden until update finds a run to offer.
  row->set_active(false);
  buttons_ = row;
}

int LevelReplay::best_run_bike() const {
  // The bike of the level's best time; a run kept for another bike stands in for it.
  std::optional<float> best;
  int found = -1;
  std::error_code ec;
  // A bike counts only with both a time and a file, and a tie keeps the lower index. With bike 2
  // at 67.28 without a file and bike 5 at 70.10 with one, the result is 5.
  for (int bike = 0; bike < kGarageBikes; ++bike) {
    const std::optional<float> t = BestTimes::get().best(level, bike);
    // With an error_code, exists reports a failed lookup as false instead of throwing, so such a
    // bike is simply passed over.
    if (!t || !std::filesystem::exists(best_run_path(level, bike), ec)) continue;
    if (!best || *t < *best) {
      best = t;
      found = bike;
    }
  }
  return found;
}

bool LevelReplay::read_run(RunFile& run) {
  if (bike_ >= 0 && load_best_run(level, bike_, run)) return true;
  bike_ = -1;
  looked_ = false;  // look again: another bike's run may stand in
  return false;
}

void LevelReplay::update() {
  // A best run arrives only with a finished level: look again only when the best time changes.
  const std::optional<float> best = BestTimes::get().best(level);
  if (looked_ && best == shown_best_) return;
  looked_ = true;
  shown_best_ = best;
  bike_ = plain_level_name(level) ? best_run_bike() : -1;
  if (GameObject* row = buttons_.get()) row->set_active(bike_ >= 0);
}

void LevelReplay::watch() {
  RunFile run;
  if (!read_run(run)) return;
  click();
  // The run read above serves only as a check: the replay is requested by path, and bike_ is still
  // valid after a successful read.
  request_replay(best_run_path(level, bike_));
}

void LevelReplay::export_file() {
  RunFile run;
  if (!read_run(run)) return;
  click();
  std::string why;
  const std::string to = export_run(best_run_path(level, bike_), run, why);
  // An empty path means failure; the reason goes to the log and the player gets no tip.
  if (to.empty()) {
    engine::log::error("Replay not exported: " + why);
    return;
  }
  engine::log::info("Replay exported to " + to);
  const auto words = LocalizationManager::GetInstance().GetValue("level_replay_exported");
  Constant::instance().showTip(std::string(words.value_or("Replay saved to")) + " " + to);
}

}  // namespace game
