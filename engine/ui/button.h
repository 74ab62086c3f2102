#pragma once
// A button: `on_click` when a pointer that went down on it comes up on it
// again, and `on_press` / `on_release` as the pointer goes down and up (held
// on-screen pedals read these). Each finger presses on its own, so two fingers
// on one button give two presses and two releases.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button final : public Selectable {
 public:
  UiEvent<> on_click;
  UiEvent<> on_press;
  UiEvent<> on_release;

  template <class F>
  void fields(F& f) {
    selectable_fields(f);
    f("on_click", on_click.calls);
    f("on_press", on_press.calls);
    f("on_release", on_release.calls);
  }

  void pointer_down(const PointerInfo&) override { on_press.invoke(); }
  void pointer_up(const PointerInfo&) override { on_release.invoke(); }
  void click(const PointerInfo&) override { on_click.invoke(); }
};

}  // namespace engine::ui
