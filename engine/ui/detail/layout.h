#pragma once
// Rectangles in canvas units, computed from the hierarchy on demand (scroll
// views and scripted clicks need them between two layouts).
#include "engine/math/math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {
class Canvas;
class UiRect;
}  // namespace engine::ui

namespace engine::ui::detail {

// Canvas units, y up, origin at the canvas's lower-left corner.
struct UnitRect {
  Vec2 min{0.0f}, max{0.0f};
  Vec2 size() const { return max - min; }
};

// The rectangle `r` takes inside `parent`, and the point its pivot sits at.
UnitRect child_rect(const UiRect& r, const UnitRect& parent, Vec2* pivot_point = nullptr);
// The canvas whose rectangle the object lays out in (the outermost one above it).
Canvas* root_canvas(const GameObject& o);
// The object's rectangle in its root canvas's units; false under no canvas.
// Local scales are left out.
bool rect_in_canvas(const GameObject& o, UnitRect& out);

}  // namespace engine::ui::detail
