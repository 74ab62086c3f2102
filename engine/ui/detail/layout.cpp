/*
 * Turns anchors, pivots and offsets into rectangles by walking up the parents. rect_in_canvas
 * recurses to the outermost canvas, whose rectangle is the screen size divided by its scale, then
 * applies child_rect at each level on the way back down.
 */
#include "engine/ui/detail/layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui::detail {

UnitRect child_rect(const UiRect& r, const UnitRect& parent, Vec2* pivot_point) {
  const Vec2 span = parent.size();
  // Anchors are fractions of the parent. In a parent 100 wide, anchors 0 and 1 with size_delta -20
  // and pivot 0.5 give size 80, pivot 50, so 10 to 90.
  const Vec2 a0 = parent.min + span * r.anchor_min;
  const Vec2 a1 = parent.min + span * r.anchor_max;
  const Vec2 size = (a1 - a0) + r.size_delta;
  const Vec2 local = Vec2(r.transform().local_position());
  const Vec2 pivot = a0 + (a1 - a0) * r.pivot + r.anchored_position + local;
  if (pivot_point) *pivot_point = pivot;
  UnitRect out;
  out.min = pivot - size * r.pivot;
  out.max = out.min + size;
  return out;
}

Canvas* root_canvas(const GameObject& o) {
  Canvas* found = nullptr;
  for (const GameObject* g = &o; g; g = g->parent_object())
    if (Canvas* c = g->get_component<Canvas>()) found = c;
  return found;
}

bool rect_in_canvas(const GameObject& o, UnitRect& out) {
  Canvas* canvas = root_canvas(o);
  if (!canvas) return false;
  if (&canvas->game_object() == &o) {
    UiSystem* ui = UiSystem::find();
    const Vec2 screen = ui ? ui->screen_size() : Vec2(1280.0f, 720.0f);
    out = {Vec2(0.0f), screen / canvas->scale_for(screen)};
    return true;
  }
  UnitRect parent;
  if (!o.parent_object() || !rect_in_canvas(*o.parent_object(), parent)) return false;
  const UiRect* r = o.get_component<UiRect>();
  // An object without a UiRect passes its parent's rectangle on unchanged.
  out = r ? child_rect(*r, parent) : parent;
  return true;
}

}  // namespace engine::ui::detail
