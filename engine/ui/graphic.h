#pragma once
// Something the interface draws (a Text, an Image): its colour and whether the
// pointer can hit it. A hit goes to the nearest button, slider or scroll view
// at or above the object that was hit, so a panel's background keeps clicks
// from the buttons behind it.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine::ui {

class Graphic : public Component {
 public:
  Color color{1.0f};
  bool raycast_target = true;

  // The colour drawn this frame: `color` times the tint of a button, slider …
  // that uses this graphic as its target.
  Color drawn_color() const { return color * tint_; }
  // That tint alone (white when nothing tints it): icons drawn over the graphic follow it.
  Color tint() const { return tint_; }

 protected:
  template <class F>
  void graphic_fields(F& f) {
    f("color", color);
    f("raycast_target", raycast_target);
  }

 private:
  friend class UiSystem;
  Color tint_{1.0f};
};

}  // namespace engine::ui
