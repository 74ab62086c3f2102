#pragma once
// Clips the drawing and the hit area of everything below this object to its
// rectangle (the viewport of a scroll view).
#include "engine/core/component.h"

namespace engine::ui {

class RectMask final : public Component {
 public:
  template <class F>
  void fields(F&) {}
};

}  // namespace engine::ui
