/*
 * A coroutine started on each enable moves the slider one step per frame, then leaves the scene
 * load to a delayed invoke once the bar is full.
 */
#include "game/frontend/load_level.h"

#include "engine/core/scene_manager.h"

namespace game {

void Load_level::on_enable() { start_routine(fill()); }

engine::Routine Load_level::fill() {
  float v = 0.0f;
  for (;;) {
    v += kStep;
    if (engine::ui::Slider* bar = loading_slider.get()) bar->set_value(v);
    co_await engine::wait_seconds(0.0f);
    if (!(v < 1.0f)) {
      invoke("load_level_", kLoadDelay, [this] { load_level_(); });
      co_return;
    }
  }
}

void Load_level::load_level_() {
  if (!level_name.empty()) engine::SceneManager::load_scene(level_name);
}

}  // namespace game
