/*
 * Converts between a value, the handle's span on the track and the pointer's place there. A press
 * records where the handle was taken, and each drag reuses that offset to derive a new value.
 * Changes pass through stepped() before they reach the handle's anchors and listeners.
 */
#include "engine/ui/scrollbar.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine::ui {

bool Scrollbar::horizontal() const {
  return direction == SlideDirection::left_to_right || direction == SlideDirection::right_to_left;
}
bool Scrollbar::reversed() const {
  return direction == SlideDirection::right_to_left || direction == SlideDirection::top_to_bottom;
}

float Scrollbar::stepped(float v) const {
  v = clamp01(v);
  // Five steps give four intervals: 0.6 * 4 rounds to 2, which yields 0.5. One step would divide
  // by zero, so it counts as unstepped.
  if (number_of_steps > 1)
    v = std::round(v * float(number_of_steps - 1)) / float(number_of_steps - 1);
  return v;
}

float Scrollbar::value() const { return stepped(value_); }

void Scrollbar::set_value_without_notify(float v) {
  value_ = stepped(v);
  update_visuals();
}

void Scrollbar::set_value(float v) {
  const float before = value();
  set_value_without_notify(v);
  if (value_ != before) on_value_changed.invoke(value_);
}

Vec2 Scrollbar::handle_span() const {
  // The handle's start can travel only the part of the track it does not cover: value 0.5 and size
  // 0.2 give 0.4 to 0.6.
  const float start = value() * (1.0f - size());
  const float end = start + size();
  return reversed() ? Vec2(1.0f - end, 1.0f - start) : Vec2(start, end);
}

void Scrollbar::update_visuals() {
  UiRect* handle = handle_rect.get();
  if (!handle) return;
  const int axis = horizontal() ? 0 : 1;
  const Vec2 span = handle_span();
  handle->anchor_min[axis] = span.x;
  handle->anchor_max[axis] = span.y;
}

namespace {
// Pointer positions are measured in the handle's parent, because the handle's anchors are
// fractions of it.
const UiRect* track_of(const Scrollbar& bar) {
  if (const UiRect* h = bar.handle_rect.get())
    if (Transform* parent = h->transform().parent())
      if (const UiRect* r = parent->game_object().get_component<UiRect>()) return r;
  return bar.get_component<UiRect>();
}
}  // namespace

void Scrollbar::pointer_down(const PointerInfo& p) {
  const UiRect* track = track_of(*this);
  if (!track || track->screen_rect().empty()) return;
  const ScreenRect& r = track->screen_rect();
  float f =
      horizontal() ? (p.position.x - r.x) / r.width : (r.y + r.height - p.position.y) / r.height;
  if (reversed()) f = 1.0f - f;
  const float start = value() * (1.0f - size());
  // Taking the handle keeps the pointer where it took it; pressing the track
  // brings the handle's centre to the pointer.
  grab_offset_ = (f >= start && f <= start + size()) ? f - (start + size() * 0.5f) : 0.0f;
  set_from_pointer(p);
}

void Scrollbar::set_from_pointer(const PointerInfo& p) {
  const UiRect* track = track_of(*this);
  // A handle filling the track has no travel, and 1 - size() would be a zero divisor below.
  if (!track || track->screen_rect().empty() || size() >= 1.0f) return;
  const ScreenRect& r = track->screen_rect();
  float f =
      horizontal() ? (p.position.x - r.x) / r.width : (r.y + r.height - p.position.y) / r.height;
  if (reversed()) f = 1.0f - f;
  const float start = f - grab_offset_ - size() * 0.5f;
  set_value(start / (1.0f - size()));
}

}  // namespace engine::ui
