#pragma once
// A scroll view: `content` (usually larger than the view) moves inside
// `viewport` (this object's own rectangle when not set; give the viewport a
// RectMask to clip what lies outside). Dragging anywhere on it, the mouse
// wheel, or the linked scroll bars move the content, which stops at its edges.
//
// The normalized position runs 0 … 1 on each axis: x 0 shows the content's
// left edge and 1 its right edge; y 0 shows its bottom and 1 its top. A linked
// scroll bar follows the content, and setting the bar's value scrolls the view.
#include "engine/core/component.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

class ScrollRect final : public Component {
 public:
  Handle<UiRect> content;
  Handle<UiRect> viewport;
  bool horizontal = true;
  bool vertical = true;
  Handle<Scrollbar> horizontal_scrollbar;
  Handle<Scrollbar> vertical_scrollbar;
  float scroll_sensitivity = 30.0f;  // canvas units per wheel notch
  UiEvent<> on_value_changed;        // the content moved

  template <class F>
  void fields(F& f) {
    f("content", content);
    f("viewport", viewport);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f("horizontal_scrollbar", horizontal_scrollbar);
    f("vertical_scrollbar", vertical_scrollbar);
    f("scroll_sensitivity", scroll_sensitivity);
    f("on_value_changed", on_value_changed.calls);
  }

  // Where the content is; 0 on an axis where it does not exceed the viewport.
  Vec2 normalized_position() const;
  void set_normalized_position(Vec2 p);
  float horizontal_normalized_position() const { return normalized_position().x; }
  float vertical_normalized_position() const { return normalized_position().y; }
  void set_horizontal_normalized_position(float x);
  void set_vertical_normalized_position(float y);

  // Moves the content by a distance in canvas units (y up), within its edges.
  void scroll_by(Vec2 units);

 protected:
  void on_enable() override { listen_to_scrollbars(); }
  void on_disable() override;

 private:
  friend class UiSystem;
  struct Extent {
    bool ok = false;
    Vec2 view_min{0.0f}, view_max{0.0f}, content_min{0.0f}, content_max{0.0f};
  };
  Extent extent() const;
  void set_axis(int axis, float t);
  // Called by the layout before the content is placed: adopts a scroll bar's
  // new value, or hands the content's position to the bars.
  void sync_scrollbars();
  // Follows the linked bars' value changes (again after the links change).
  void listen_to_scrollbars();

  Handle<Scrollbar> listened_[2];
  int listener_ids_[2] = {0, 0};
};

}  // namespace engine::ui
