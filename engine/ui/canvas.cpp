#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

float Canvas::scale_for(Vec2 screen) const {
  if (scale_mode == CanvasScaleMode::constant_pixel_size)
    return scale_factor > 0.0f ? scale_factor : 1.0f;
  if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f || screen.x <= 0.0f ||
      screen.y <= 0.0f)
    return 1.0f;
  // Blend on a log scale: a screen twice as wide and half as tall as the
  // reference keeps scale 1 at match 0.5.
  const float w = std::log2(screen.x / reference_resolution.x);
  const float h = std::log2(screen.y / reference_resolution.y);
  return std::exp2(lerp(w, h, clamp01(match_width_or_height)));
}

void Canvas::on_enable() {
  // A scene with a canvas needs the interface running.
  if (Runtime* rt = Runtime::current_or_null()) rt->system<UiSystem>().add_canvas(*this);
}

void Canvas::on_disable() {
  if (UiSystem* ui = UiSystem::find()) ui->remove_canvas(*this);
}

}  // namespace engine::ui
