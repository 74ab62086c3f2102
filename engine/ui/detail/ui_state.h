#pragma once
// What the interface system keeps between its steps: the laid-out nodes, each
// pointer's press and drag, the open list, the fonts. Shared by the system's
// parts (ui_system.cpp: surface, layout and the system; ui_dispatch.cpp:
// pointers; ui_draw.cpp: drawing).
#include <imgui.h>

#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/detail/fonts.h"
#include "engine/ui/detail/layout.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {
class World;
}

namespace engine::ui {

class Canvas;
class Dropdown;
class Selectable;

namespace detail {

// Canvas units (y up) to surface pixels (y down): p = offset + (s.x·u.x, −s.y·u.y).
struct Map {
  Vec2 offset{0.0f};
  Vec2 scale{1.0f};
  Vec2 apply(Vec2 u) const { return {offset.x + scale.x * u.x, offset.y - scale.y * u.y}; }
  ScreenRect apply(const UnitRect& r) const {
    return ScreenRect::from_corners(apply(r.min), apply(r.max));
  }
  // This map with a scale of k about the point `pivot` (canvas units) put in front.
  Map scaled_about(Vec2 pivot, Vec2 k) const {
    const Vec2 at = apply(pivot);
    Map m;
    m.scale = scale * k;
    m.offset = {at.x - m.scale.x * pivot.x, at.y + m.scale.y * pivot.y};
    return m;
  }
};

struct Node {
  GameObject* object = nullptr;
  UiRect* rect = nullptr;
  ScreenRect screen;  // pixels
  ScreenRect clip;    // what masks above leave visible
  float pixels_per_unit = 1.0f;
};

struct PointerState {
  Handle<Selectable> press;
  Handle<Component> drag;  // a Selectable that follows drags, or a ScrollRect
  bool dragging = false;
  bool swallowed = false;  // went down on an immediate-mode window, or closed a list
  Handle<Dropdown> list;   // went down on this open list …
  int list_item = -1;      // … on this entry
  Vec2 down_at{0.0f}, last{0.0f};
  float pixels_per_unit = 1.0f;
};

template <class T>
inline T* live(const GameObject& o) {
  T* c = o.get_component<T>();
  return c && c->is_active_and_enabled() ? c : nullptr;
}

}  // namespace detail

struct UiSystem::Impl {
  detail::Fonts fonts;
  std::vector<Handle<Canvas>> canvases;  // enabled ones, in no particular order
  std::vector<detail::Node> nodes;
  std::unordered_map<int, detail::PointerState> pointers;
  Vec2 screen{0.0f};
  Vec2 headless_size{0.0f};
  Handle<Selectable> hovered;
  Handle<Dropdown> open_list;
  bool mouse_seen = false;
  bool draw_headless = false;
  bool fonts_uploaded = false;  // the last baked atlas reached the renderer
  size_t scanned_objects = size_t(-1);
  ImDrawList* canvas_list = nullptr;

  Vec2 compute_screen() const;
  // The canvases that lay out on their own (no live canvas above them), in
  // drawing order: sort order, then hierarchy order.
  std::vector<Canvas*> root_canvases(bool sorted) const;
  void layout();
  void visit(GameObject& o, const detail::UnitRect& parent, const detail::Map& map,
             const ScreenRect& clip, bool root);
  int hit_node(Vec2 p) const;
  Selectable* press_target(int node) const;
  Component* drag_target(int node) const;
  std::vector<ScreenRect> list_items(const Dropdown& d) const;
  int list_item_at(Vec2 p) const;
  void want_glyphs(World& world);
};

}  // namespace engine::ui
