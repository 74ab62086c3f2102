#pragma once
// What buttons, sliders, scroll bars and drop-downs share: the interactable
// flag and the tint that shows their state on a target graphic (their own
// Image or Text unless another is named). A widget that is not interactable
// still takes the pointer (it is drawn there) but does nothing with it.
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

class UiSystem;

// A pointer as a widget sees it: where it is, in surface pixels from the
// top-left corner, and how many of them make one canvas unit here.
struct PointerInfo {
  int pointer = 0;
  Vec2 position{0.0f};
  Vec2 delta{0.0f};
  float pixels_per_unit = 1.0f;
};

class Selectable : public Component {
 public:
  bool interactable = true;
  Handle<Graphic> target_graphic;  // none: this object's own graphic
  Color normal_color{1.0f};
  Color highlighted_color{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressed_color{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, and active and enabled.
  bool is_interactable() const { return interactable && is_active_and_enabled(); }
  bool is_pressed() const { return presses_ > 0; }
  bool is_hovered() const { return hovered_; }
  // The tint for the target graphic in the current state.
  Color state_color() const;
  Graphic* resolved_target_graphic() const;

  // Pointer hooks, called by the interface's dispatcher on interactable widgets.
  virtual void pointer_down(const PointerInfo&) {}
  virtual void pointer_up(const PointerInfo&) {}
  virtual void click(const PointerInfo&) {}
  // Dragging, for widgets that follow the pointer (sliders, scroll bars).
  virtual bool handles_drag() const { return false; }
  virtual void drag(const PointerInfo&) {}

 protected:
  template <class F>
  void selectable_fields(F& f) {
    f("interactable", interactable);
    f("target_graphic", target_graphic);
    f("normal_color", normal_color);
    f("highlighted_color", highlighted_color);
    f("pressed_color", pressed_color);
    f("disabled_color", disabled_color);
  }
  void on_disable() override;

 private:
  friend class UiSystem;
  int presses_ = 0;
  bool hovered_ = false;
};

}  // namespace engine::ui
