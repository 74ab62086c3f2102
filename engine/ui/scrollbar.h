#pragma once
// A scroll bar: `value` 0 … 1 places a handle `size` (0 … 1 of the track) long
// along its track. The handle is `handle_rect` (whose anchors the bar moves
// inside the handle's parent) or, without one, drawn by the bar itself. Drag
// the handle, or press the track to bring the handle's centre there.
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Scrollbar final : public Selectable {
 public:
  SlideDirection direction = SlideDirection::left_to_right;
  int number_of_steps = 0;  // 0 or 1: any value; more: that many evenly spaced values
  Handle<UiRect> handle_rect;
  Color track_color{0.15f, 0.15f, 0.18f, 0.9f};  // the bar's own drawing
  Color handle_color{0.8f, 0.8f, 0.85f, 1.0f};
  UiEvent<float> on_value_changed;

  template <class F>
  void fields(F& f) {
    selectable_fields(f);
    f("value", value_);
    f("size", size_);
    f("number_of_steps", number_of_steps);
    f("direction", direction);
    f("handle_rect", handle_rect);
    f("track_color", track_color);
    f("handle_color", handle_color);
    f("on_value_changed", on_value_changed.calls);
  }

  float value() const;
  void set_value(float v);  // clamped to 0 … 1; a change fires on_value_changed
  void set_value_without_notify(float v);
  float size() const { return clamp01(size_); }
  void set_size(float s) { size_ = clamp01(s); }
  void update_visuals();
  // The handle's place on the track, in the track's 0 … 1 (start and end).
  Vec2 handle_span() const;

  bool handles_drag() const override { return true; }
  void pointer_down(const PointerInfo& p) override;
  void drag(const PointerInfo& p) override { set_from_pointer(p); }

 private:
  bool horizontal() const;
  bool reversed() const;
  float stepped(float v) const;
  void set_from_pointer(const PointerInfo& p);

  float value_ = 0.0f;
  float size_ = 0.2f;
  float grab_offset_ = 0.0f;  // track fraction between the pointer and the handle's centre
};

}  // namespace engine::ui
