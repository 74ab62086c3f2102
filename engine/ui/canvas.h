#pragma once
// The root of a piece of interface, drawn over the world on the whole screen.
// Its children lay out inside the canvas rectangle, whose size in canvas units
// is the screen size divided by the scale factor:
//
// - scale_with_screen_size: the factor makes `reference_resolution` fit the
//   screen, following the width (match 0), the height (match 1) or a mix in
//   between (taken on a log scale, so halving one side and doubling the other
//   balance out at 0.5);
// - constant_pixel_size: the factor is `scale_factor`.
//
// Canvases draw in ascending `sort_order` (equal orders in hierarchy order);
// later ones are on top and are hit first. A canvas below another canvas lays
// out and draws as part of the outer one.
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/math/math.h"

namespace engine::ui {

enum class CanvasScaleMode { constant_pixel_size, scale_with_screen_size };

class Canvas final : public Component {
 public:
  int sort_order = 0;
  CanvasScaleMode scale_mode = CanvasScaleMode::scale_with_screen_size;
  Vec2 reference_resolution{800.0f, 600.0f};  // canvas units
  float match_width_or_height = 0.0f;         // 0 width … 1 height
  float scale_factor = 1.0f;                  // pixels per canvas unit (constant mode)

  template <class F>
  void fields(F& f) {
    f("sort_order", sort_order);
    f("scale_mode", scale_mode);
    f("reference_resolution", reference_resolution);
    f("match_width_or_height", match_width_or_height);
    f("scale_factor", scale_factor);
  }

  // Pixels per canvas unit on a screen of this size.
  float scale_for(Vec2 screen_pixels) const;

 protected:
  void on_enable() override;
  void on_disable() override;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::CanvasScaleMode,
                  {engine::ui::CanvasScaleMode::constant_pixel_size, "constant_pixel_size"},
                  {engine::ui::CanvasScaleMode::scale_with_screen_size, "scale_with_screen_size"});
