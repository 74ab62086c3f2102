/*
 * Scrolls by comparing the content's and the view's rectangles in canvas space and adding the
 * difference to the content's anchored position. Nothing stores a scroll position: it is worked
 * out from the two rectangles each time. Control runs both ways with the linked bars: a bar's
 * change event moves the content through set_axis, while sync_scrollbars writes the content's
 * place back without an event, so the two do not trigger each other.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/detail/layout.h"

namespace engine::ui {

ScrollRect::Extent ScrollRect::extent() const {
  Extent e;
  const UiRect* c = content.get();
  if (!c) return e;
  const GameObject& view = viewport ? viewport->game_object() : game_object();
  detail::UnitRect v, r;
  // ok stays false without content or when either rectangle can't be resolved, and callers then
  // leave everything as it is.
  if (!detail::rect_in_canvas(view, v) || !detail::rect_in_canvas(c->game_object(), r)) return e;
  e.ok = true;
  e.view_min = v.min;
  e.view_max = v.max;
  e.content_min = r.min;
  e.content_max = r.max;
  return e;
}

Vec2 ScrollRect::normalized_position() const {
  const Extent e = extent();
  Vec2 out{0.0f};
  if (!e.ok) return out;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden =
        (e.content_max[axis] - e.content_min[axis]) - (e.view_max[axis] - e.view_min[axis]);
    // With a view from 0 to 100 and content from -50 to 250, hidden is 200 and the position is 50
    // / 200 = 0.25. Content that fits has nothing hidden, so it keeps 0 and avoids the division.
    if (hidden > 1e-4f) out[axis] = (e.view_min[axis] - e.content_min[axis]) / hidden;
  }
  return out;
}

// The inverse of normalized_position. It ignores the horizontal and vertical flags, which limit
// only scroll_by.
void ScrollRect::set_axis(int axis, float t) {
  UiRect* c = content.get();
  const Extent e = extent();
  if (!c || !e.ok) return;
  const float hidden =
      (e.content_max[axis] - e.content_min[axis]) - (e.view_max[axis] - e.view_min[axis]);
  if (hidden <= 1e-4f) return;
  const float wanted_min = e.view_min[axis] - clamp01(t) * hidden;
  const float move = wanted_min - e.content_min[axis];
  // Skips rounding noise, so setting the current position again fires no event.
  if (std::fabs(move) < 1e-5f) return;
  c->anchored_position[axis] += move;
  on_value_changed.invoke();
}

void ScrollRect::set_normalized_position(Vec2 p) {
  set_axis(0, p.x);
  set_axis(1, p.y);
}
void ScrollRect::set_horizontal_normalized_position(float x) { set_axis(0, x); }
void ScrollRect::set_vertical_normalized_position(float y) { set_axis(1, y); }

void ScrollRect::scroll_by(Vec2 units) {
  UiRect* c = content.get();
  if (!c) return;
  const Extent e = extent();
  if (!e.ok) return;
  bool moved = false;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical) || units[axis] == 0.0f) continue;
    const float hidden =
        (e.content_max[axis] - e.content_min[axis]) - (e.view_max[axis] - e.view_min[axis]);
    if (hidden <= 1e-4f) continue;
    // The content's lower edge stays between view_min - hidden and view_min.
    const float lo = e.view_min[axis] - hidden, hi = e.view_min[axis];
    const float now = e.content_min[axis];
    // With lo -200, hi 0 and now -50, a request of +80 stops at 0 and moves the content by 50.
    const float next = clamp(now + units[axis], lo, hi);
    if (next == now) continue;
    c->anchored_position[axis] += next - now;
    moved = true;
  }
  if (moved) on_value_changed.invoke();
}

void ScrollRect::listen_to_scrollbars() {
  Handle<Scrollbar> bars[2] = {horizontal_scrollbar, vertical_scrollbar};
  for (int axis = 0; axis < 2; ++axis) {
    // Skips an axis whose live bar is already followed, or which has no bar. A link that is set
    // but not yet resolved is tried again on the next call.
    if (listened_[axis] == bars[axis] && (listened_[axis] || !bars[axis].is_set())) continue;
    if (Scrollbar* old = listened_[axis].get()) old->on_value_changed.remove(listener_ids_[axis]);
    listened_[axis] = bars[axis];
    listener_ids_[axis] = 0;
    if (Scrollbar* bar = bars[axis].get()) {
      Handle<ScrollRect> self(this);
      listener_ids_[axis] = bar->on_value_changed.add([self, axis](float v) {
        if (self && self->is_active_and_enabled()) self->set_axis(axis, v);
      });
    }
  }
}

void ScrollRect::on_disable() {
  // Unsubscribes from the bars actually followed, since the public links may have changed
  // meanwhile.
  for (int axis = 0; axis < 2; ++axis) {
    if (Scrollbar* bar = listened_[axis].get()) bar->on_value_changed.remove(listener_ids_[axis]);
    listened_[axis].reset();
    listener_ids_[axis] = 0;
  }
}

void ScrollRect::sync_scrollbars() {
  listen_to_scrollbars();
  const Extent e = extent();
  if (!e.ok) return;
  const Vec2 t = normalized_position();
  Scrollbar* bars[2] = {horizontal_scrollbar.get(), vertical_scrollbar.get()};
  for (int axis = 0; axis < 2; ++axis) {
    Scrollbar* bar = bars[axis];
    if (!bar) continue;
    const float content_len = e.content_max[axis] - e.content_min[axis];
    const float view_len = e.view_max[axis] - e.view_min[axis];
    bar->set_size(content_len > 1e-4f ? view_len / content_len : 1.0f);
    // A stepped bar may show 0.5 for a content position of 0.6; staying silent keeps that rounding
    // from moving the content.
    if (std::fabs(bar->value() - t[axis]) > 1e-4f) bar->set_value_without_notify(t[axis]);
  }
}

}  // namespace engine::ui
