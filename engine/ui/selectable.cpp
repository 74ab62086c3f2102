/*
 * Turns the interaction state into a tint and finds the graphic that takes it.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"

namespace engine::ui {

Color Selectable::state_color() const {
  if (!is_interactable()) return disabled_color;
  if (is_pressed()) return pressed_color;
  if (is_hovered()) return highlighted_color;
  return normal_color;
}

Graphic* Selectable::resolved_target_graphic() const {
  if (Graphic* g = target_graphic.get()) return g;
  return game_object().get_component<Graphic>();
}

// Forgets held presses and hover, so a widget enabled again does not start out pressed.
void Selectable::on_disable() {
  presses_ = 0;
  hovered_ = false;
}

}  // namespace engine::ui
