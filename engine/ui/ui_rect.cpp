/*
 * Builds rectangles from an overlap or from two opposite corners given in either order.
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>

namespace engine::ui {

ScreenRect ScreenRect::intersect(const ScreenRect& o) const {
  const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
  // Rectangles that do not meet get zero width or height, so empty() holds.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

ScreenRect ScreenRect::from_corners(Vec2 a, Vec2 b) {
  const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine::ui
