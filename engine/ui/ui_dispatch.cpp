#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/detail/ui_state.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

using detail::live;
using detail::Node;
using detail::PointerState;

namespace {
// A finger that moves this far (pixels) after going down starts dragging the
// scroll view it is on; the button it pressed then lets go without a click.
constexpr float kDragThreshold = 10.0f;
}  // namespace

void UiSystem::begin_frame() { dispatch_pointers(); }

void UiSystem::dispatch_pointers() {
  Impl& m = *impl_;
  Input* input = Input::find();
  if (!input) return;
  // Nothing to route: no layout either (hover follows a mouse only where one is drawn over).
  const bool hover = m.mouse_seen && drawing();
  if (input->pointer_events().empty() && Input::mouse_scroll_delta() == Vec2(0.0f) && !hover)
    return;
  m.layout();
  auto info = [&](int pointer, Vec2 p, Vec2 delta, float ppu) {
    return PointerInfo{pointer, p, delta, ppu};
  };
  auto over_window = [&](Vec2 p) {
    for (ImGuiWindow* w : context_->Windows) {
      if (!w->Active || w->Hidden || w->IsFallbackWindow) continue;
      if (w->Flags & ImGuiWindowFlags_ChildWindow) continue;
      if (p.x >= w->Pos.x && p.y >= w->Pos.y && p.x < w->Pos.x + w->Size.x &&
          p.y < w->Pos.y + w->Size.y)
        return true;
    }
    return false;
  };

  for (const PointerEvent& e : input->pointer_events()) {
    const Vec2 p{e.position.x, m.screen.y - e.position.y};
    if (e.pointer == kMousePointer) m.mouse_seen = true;
    if (e.phase == PointerPhase::down) {
      m.layout();  // handlers of earlier events may have changed the screen
      PointerState st;
      st.down_at = st.last = p;
      if (over_window(p)) {
        st.swallowed = true;
      } else if (m.open_list) {
        const int item = m.list_item_at(p);
        if (item >= 0) {
          st.list = m.open_list;
          st.list_item = item;
        } else {
          m.open_list->hide();  // a click beside an open list only closes it
          m.open_list.reset();
          st.swallowed = true;
        }
      } else {
        const int hit = m.hit_node(p);
        if (hit >= 0) st.pixels_per_unit = m.nodes[size_t(hit)].pixels_per_unit;
        Component* drag = m.drag_target(hit);
        if (auto* s = component_cast<Selectable>(drag); s && !s->is_interactable()) drag = nullptr;
        st.drag = drag;
        // Drags move the dragged widget in its own units.
        for (const Node& n : m.nodes)
          if (drag && n.object == &drag->game_object()) st.pixels_per_unit = n.pixels_per_unit;
        if (Selectable* s = m.press_target(hit); s && s->is_interactable()) {
          st.press = s;
          ++s->presses_;
          s->pointer_down(info(e.pointer, p, Vec2(0.0f), st.pixels_per_unit));
        }
      }
      m.pointers[e.pointer] = st;
      continue;
    }

    auto it = m.pointers.find(e.pointer);
    if (it == m.pointers.end()) continue;  // a hovering mouse
    PointerState& st = it->second;
    if (e.phase == PointerPhase::move) {
      const Vec2 delta = p - st.last;
      st.last = p;
      if (st.swallowed || st.list) continue;
      Component* drag = st.drag.get();
      if (!st.dragging && drag) {
        // Sliders and scroll bars follow at once; scroll views wait for a real drag.
        const bool widget = component_cast<Selectable>(drag) != nullptr;
        if (widget || glm::length(p - st.down_at) >= kDragThreshold) {
          st.dragging = true;
          Selectable* pressed = st.press.get();
          if (pressed && static_cast<Component*>(pressed) != drag) {
            // The drag belongs to the scroll view: the button lets go, no click.
            if (pressed->is_active_and_enabled()) {
              pressed->presses_ = std::max(0, pressed->presses_ - 1);
              pressed->pointer_up(info(e.pointer, p, delta, st.pixels_per_unit));
            }
            st.press.reset();
          }
        }
      }
      if (!st.dragging || !drag || !drag->is_active_and_enabled()) continue;
      if (auto* s = component_cast<Selectable>(drag)) {
        if (s->is_interactable()) s->drag(info(e.pointer, p, delta, st.pixels_per_unit));
      } else if (auto* sr = component_cast<ScrollRect>(drag)) {
        sr->scroll_by(Vec2(delta.x, -delta.y) / st.pixels_per_unit);
      }
      continue;
    }

    // Up.
    const PointerState done = st;
    m.pointers.erase(it);
    if (Dropdown* d = done.list.get()) {
      if (m.list_item_at(p) == done.list_item) d->set_value(done.list_item);
      d->hide();
      m.open_list.reset();
      continue;
    }
    if (done.swallowed) continue;
    Selectable* s = done.press.get();
    if (!s || !s->is_active_and_enabled()) continue;
    s->presses_ = std::max(0, s->presses_ - 1);
    s->pointer_up(info(e.pointer, p, Vec2(0.0f), done.pixels_per_unit));
    if (!done.press || !s->is_interactable()) continue;
    m.layout();
    if (m.press_target(m.hit_node(p)) != s) continue;
    s->click(info(e.pointer, p, Vec2(0.0f), done.pixels_per_unit));
    // One list open at a time (the click may also have destroyed the widget).
    if (auto* d = component_cast<Dropdown>(done.press.get()); d && d->is_open()) {
      if (Dropdown* other = m.open_list.get(); other && other != d) other->hide();
      m.open_list = d;
    }
  }

  // Handlers may have changed or destroyed objects: hit-test afresh.
  if (!input->pointer_events().empty()) m.layout();

  // The wheel scrolls the view under the mouse.
  const Vec2 wheel = Input::mouse_scroll_delta();
  if (wheel != Vec2(0.0f)) {
    const Vec2 mp = Input::mouse_position();
    const Vec2 p{mp.x, m.screen.y - mp.y};
    if (!over_window(p) && !m.open_list) {
      const int hit = m.hit_node(p);
      for (GameObject* o = hit >= 0 ? m.nodes[size_t(hit)].object : nullptr; o;
           o = o->parent_object())
        if (ScrollRect* sr = live<ScrollRect>(*o)) {
          Vec2 d(wheel.x, -wheel.y);
          if (sr->horizontal && !sr->vertical && std::fabs(d.y) > std::fabs(d.x))
            d = Vec2(-d.y, 0.0f);
          sr->scroll_by(d * sr->scroll_sensitivity);
          break;
        }
    }
  }

  // Hover follows the mouse (fingers do not hover).
  Selectable* now_hovered = nullptr;
  if (m.mouse_seen && !input->pointer_held(kMousePointer)) {
    const Vec2 mp = Input::mouse_position();
    const Vec2 p{mp.x, m.screen.y - mp.y};
    if (!over_window(p)) now_hovered = m.press_target(m.hit_node(p));
  }
  if (Selectable* old = m.hovered.get(); old && old != now_hovered) old->hovered_ = false;
  if (now_hovered) now_hovered->hovered_ = true;
  m.hovered = now_hovered;
}

}  // namespace engine::ui
