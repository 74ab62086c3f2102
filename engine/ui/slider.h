#pragma once
// A value between min_value and max_value that the player drags. The bar is
// drawn by the slider itself, or, when `fill_rect` or `handle_rect` is given,
// by those child objects, whose anchors the slider moves (the fill spans from
// the start to the value, the handle sits at the value). The pointer's place
// along the handle's parent (else the fill's parent, else the slider) sets the
// value.
#include "engine/core/reflect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

enum class SlideDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

class Slider final : public Selectable {
 public:
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool whole_numbers = false;
  SlideDirection direction = SlideDirection::left_to_right;
  Handle<UiRect> fill_rect;
  Handle<UiRect> handle_rect;
  Color track_color{0.15f, 0.15f, 0.18f, 0.9f};  // the slider's own drawing
  Color fill_color{0.25f, 0.6f, 1.0f, 1.0f};
  UiEvent<float> on_value_changed;

  template <class F>
  void fields(F& f) {
    selectable_fields(f);
    f("min_value", min_value);
    f("max_value", max_value);
    f("whole_numbers", whole_numbers);
    f("value", value_);
    f("direction", direction);
    f("fill_rect", fill_rect);
    f("handle_rect", handle_rect);
    f("track_color", track_color);
    f("fill_color", fill_color);
    f("on_value_changed", on_value_changed.calls);
  }

  float value() const;
  // Clamps (and rounds with whole_numbers); a change fires on_value_changed.
  void set_value(float v);
  void set_value_without_notify(float v);
  float normalized_value() const;
  void set_normalized_value(float t);
  // Moves the fill and handle anchors to the value.
  void update_visuals();

  bool handles_drag() const override { return true; }
  void pointer_down(const PointerInfo& p) override;
  void drag(const PointerInfo& p) override { set_from_pointer(p, false); }

 private:
  bool horizontal() const;
  bool reversed() const;
  float clamped(float v) const;
  void set_from_pointer(const PointerInfo& p, bool pressing);

  float value_ = 0.0f;
  Vec2 grab_offset_{0.0f};  // pixels from the handle's centre where it was taken
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::SlideDirection,
                  {engine::ui::SlideDirection::left_to_right, "left_to_right"},
                  {engine::ui::SlideDirection::right_to_left, "right_to_left"},
                  {engine::ui::SlideDirection::bottom_to_top, "bottom_to_top"},
                  {engine::ui::SlideDirection::top_to_bottom, "top_to_bottom"});
