/*
 * Maps a pointer position to a fraction of the track, then to a value, and places the fill and
 * handle from that value. Pointer input and set_normalized_value both end in set_value, so
 * clamping, rounding and the change event happen in one place. The fraction runs from min_value to
 * max_value even when min_value is the larger.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine::ui {

namespace {

// The rectangle a slider's child is laid out in: the handle or fill moves along it.
const UiRect* parent_rect(const UiRect* child) {
  if (!child || !child->transform().parent()) return nullptr;
  return child->transform().parent()->game_object().get_component<UiRect>();
}

}  // namespace

bool Slider::horizontal() const {
  return direction == SlideDirection::left_to_right || direction == SlideDirection::right_to_left;
}
bool Slider::reversed() const {
  return direction == SlideDirection::right_to_left || direction == SlideDirection::top_to_bottom;
}

float Slider::clamped(float v) const {
  // The bounds are sorted because clamp needs them in order, while the slider may run downwards.
  const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = clamp(v, lo, hi);
  return whole_numbers ? std::round(v) : v;
}

float Slider::value() const { return clamped(value_); }

void Slider::set_value_without_notify(float v) {
  value_ = clamped(v);
  update_visuals();
}

void Slider::set_value(float v) {
  // Compares with the clamped value rather than the raw field, so a stored value that was out of
  // range does not count as a change by itself.
  const float before = value();
  set_value_without_notify(v);
  if (value_ != before) on_value_changed.invoke(value_);
}

float Slider::normalized_value() const {
  if (max_value == min_value) return 0.0f;
  // With min_value 10 and max_value 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return clamp01((value() - min_value) / (max_value - min_value));
}

void Slider::set_normalized_value(float t) {
  set_value(min_value + (max_value - min_value) * clamp01(t));
}

void Slider::update_visuals() {
  const int axis = horizontal() ? 0 : 1;
  const float t = normalized_value();
  if (UiRect* fill = fill_rect.get()) {
    // The reversed fill grows from the far end: t = 0.25 spans 0.75 to 1.
    if (reversed()) {
      fill->anchor_min[axis] = 1.0f - t;
      fill->anchor_max[axis] = 1.0f;
    } else {
      fill->anchor_min[axis] = 0.0f;
      fill->anchor_max[axis] = t;
    }
  }
  if (UiRect* handle = handle_rect.get()) {
    const float at = reversed() ? 1.0f - t : t;
    handle->anchor_min[axis] = at;
    handle->anchor_max[axis] = at;
  }
}

void Slider::pointer_down(const PointerInfo& p) {
  // Cleared on each press, so pressing beside the handle brings its centre to the pointer, while
  // taking the handle keeps the distance and avoids a jump.
  grab_offset_ = Vec2{0.0f};
  if (const UiRect* handle = handle_rect.get())
    if (handle->screen_rect().contains(p.position))
      grab_offset_ = p.position - handle->screen_rect().center();
  set_from_pointer(p, true);
}

void Slider::set_from_pointer(const PointerInfo& p, bool) {
  const UiRect* track = parent_rect(handle_rect.get());
  if (!track) track = parent_rect(fill_rect.get());
  if (!track) track = get_component<UiRect>();
  if (!track || track->screen_rect().empty()) return;
  const ScreenRect& r = track->screen_rect();
  const Vec2 at = p.position - grab_offset_;
  // Screen y grows downwards, so the vertical case measures up from the bottom edge.
  float t = horizontal() ? (at.x - r.x) / r.width : (r.y + r.height - at.y) / r.height;
  if (reversed()) t = 1.0f - t;
  set_normalized_value(t);
}

}  // namespace engine::ui
