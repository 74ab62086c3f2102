/*
 * Keeps the ghost setting and its caption in step: both are read from the one stored key, so the
 * component holds no copy. A press arrives as a message, is stored, reported to the run tap if
 * there is one, and then shown on the label.
 */
#include "game/level/ghost_toggle.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/preferences.h"
#include "game/language/localization_text.h"
#include "game/replay/run_tap.h"

namespace game {

bool GhostToggle::ghost_enabled() {
  // The key holds the negative, so a missing key reads 0 and the ghost starts out on.
  return engine::PreferenceStore::get().get_int(kGhostOffKey, 0) == 0;
}

void GhostToggle::set_ghost_enabled(bool on) {
  engine::PreferenceStore::get().set_int(kGhostOffKey, on ? 0 : 1);
}

void GhostToggle::on_enable() { show(); }

void GhostToggle::toggle_ghost() {
  RunTap* tap = run_tap();
  // A replay shows the viewer the recorded ride; the player's settings stay as they are.
  if (tap && tap->replaying()) return;
  const bool on = !ghost_enabled();
  set_ghost_enabled(on);
  if (tap) tap->ghost_switched(on);
  show();
}

void GhostToggle::show() {
  if (engine::Transform* label = transform().find("Label"))
    if (auto* text = label->game_object().get_component<LocalizationText>())
      text->key = ghost_enabled() ? "ghost_on" : "ghost_off";
}

void GhostToggle::on_message(std::string_view method, std::string_view argument) {
  (void)argument;
  if (method == "toggle_ghost") toggle_ghost();
}

}  // namespace game
