#pragma once
// The rectangle of an interface object, laid out inside its parent's rectangle
// (or the canvas) as anchors, a pivot and an offset:
//
// - anchor_min and anchor_max are points of the parent's rectangle, (0, 0) its
//   lower-left and (1, 1) its upper-right corner. Equal anchors pin a point;
//   apart, they stretch the rectangle with the parent.
// - size_delta is the size added to the span between the anchors (the whole
//   size when the anchors meet), in canvas units.
// - pivot is the point of this rectangle, (0, 0) … (1, 1), that sits at the
//   anchored position: anchored_position (canvas units, y up) away from the
//   anchors' reference point.
//
// The object's Transform adds to this: its local position x and y move the
// rectangle (animations do this) and its local scale x and y scale it and its
// children about the pivot. Rotation is not drawn. Objects without a UiRect
// pass their parent's rectangle on unchanged.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine::ui {

// Pixels of the drawing surface, from its top-left corner down and right.
struct ScreenRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  bool empty() const { return width <= 0.0f || height <= 0.0f; }
  ScreenRect intersect(const ScreenRect& o) const;
  static ScreenRect from_corners(Vec2 a, Vec2 b);
};

class UiRect final : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{0.0f};     // canvas units, y up
  Vec2 size_delta{100.0f, 100.0f};  // canvas units

  template <class F>
  void fields(F& f) {
    f("anchor_min", anchor_min);
    f("anchor_max", anchor_max);
    f("pivot", pivot);
    f("anchored_position", anchored_position);
    f("size_delta", size_delta);
  }

  // Where the last layout put the rectangle (the interface lays out at the
  // start of every frame and again before drawing).
  const ScreenRect& screen_rect() const { return screen_rect_; }
  // The rectangle's size in canvas units as last laid out (without scale).
  Vec2 size() const { return size_; }
  // Stretch-free convenience: anchors meet, so size_delta is the size.
  void set_size(Vec2 size) { size_delta = size; }

 private:
  friend class UiSystem;
  ScreenRect screen_rect_;
  Vec2 size_{0.0f};
};

}  // namespace engine::ui
