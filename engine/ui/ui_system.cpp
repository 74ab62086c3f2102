#include "engine/ui/ui_system.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/draw.h"
#include "engine/ui/detail/fonts.h"
#include "engine/ui/detail/layout.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine::ui {

namespace {

// A finger that moves this far (pixels) after going down starts dragging the
// scroll view it is on; the button it pressed then lets go without a click.
constexpr float kDragThreshold = 10.0f;
constexpr Vec2 kFallbackScreen{1280.0f, 720.0f};

// Canvas units (y up) to surface pixels (y down): p = offset + (s.x·u.x, −s.y·u.y).
struct Map {
  Vec2 offset{0.0f};
  Vec2 scale{1.0f};
  Vec2 apply(Vec2 u) const { return {offset.x + scale.x * u.x, offset.y - scale.y * u.y}; }
  ScreenRect apply(const detail::UnitRect& r) const {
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
T* live(const GameObject& o) {
  T* c = o.get_component<T>();
  return c && c->is_active_and_enabled() ? c : nullptr;
}

}  // namespace

struct UiSystem::Impl {
  detail::Fonts fonts;
  std::vector<Handle<Canvas>> canvases;  // enabled ones, in no particular order
  std::vector<Node> nodes;
  std::unordered_map<int, PointerState> pointers;
  Vec2 screen{0.0f};
  Vec2 headless_size{0.0f};
  Handle<Selectable> hovered;
  Handle<Dropdown> open_list;
  bool mouse_seen = false;
  size_t scanned_objects = size_t(-1);
  ImDrawList* canvas_list = nullptr;

  Vec2 compute_screen() const;
  // The canvases that lay out on their own (no live canvas above them), in
  // drawing order: sort order, then hierarchy order.
  std::vector<Canvas*> root_canvases(bool sorted) const;
  void layout();
  void visit(GameObject& o, const detail::UnitRect& parent, const Map& map, const ScreenRect& clip,
             bool root);
  int hit_node(Vec2 p) const;
  Selectable* press_target(int node) const;
  Component* drag_target(int node) const;
  std::vector<ScreenRect> list_items(const Dropdown& d) const;
  int list_item_at(Vec2 p) const;
  void want_glyphs(World& world);
};

// --- surface and layout ---

Vec2 UiSystem::Impl::compute_screen() const {
  if (RenderSystem* r = RenderSystem::find(); r && r->window())
    return {float(r->screen_width()), float(r->screen_height())};
  if (headless_size.x > 0.0f && headless_size.y > 0.0f) return headless_size;
  // Headless, the first canvas's own resolution: layouts then match the
  // reference its author designed for.
  for (Canvas* c : root_canvases(false))
    if (c->reference_resolution.x > 0.0f && c->reference_resolution.y > 0.0f)
      return c->reference_resolution;
  return kFallbackScreen;
}

std::vector<Canvas*> UiSystem::Impl::root_canvases(bool sorted) const {
  World* world = current_world();
  if (!world) return {};
  std::unordered_map<const GameObject*, int> root_index;
  int i = 0;
  for (GameObject* r : world->roots()) root_index[r] = i++;
  // Where an object stands in the hierarchy: its root's place, then sibling indices.
  auto key = [&](const GameObject& o) {
    std::vector<int> k;
    const GameObject* g = &o;
    for (; g->parent_object(); g = g->parent_object()) k.push_back(g->transform().sibling_index());
    k.push_back(root_index.count(g) ? root_index.at(g) : 0);
    std::reverse(k.begin(), k.end());
    return k;
  };
  struct Entry {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Entry> live_canvases;
  for (const Handle<Canvas>& h : canvases) {
    Canvas* c = h.get();
    if (!c || !c->is_active_and_enabled()) continue;
    bool nested = false;
    for (GameObject* p = c->game_object().parent_object(); p && !nested; p = p->parent_object())
      nested = live<Canvas>(*p) != nullptr;
    if (!nested) live_canvases.push_back({c, key(c->game_object())});
  }
  std::sort(live_canvases.begin(), live_canvases.end(), [sorted](const Entry& a, const Entry& b) {
    if (sorted && a.canvas->sort_order != b.canvas->sort_order)
      return a.canvas->sort_order < b.canvas->sort_order;
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  for (const Entry& e : live_canvases) out.push_back(e.canvas);
  return out;
}

void UiSystem::Impl::layout() {
  nodes.clear();
  std::erase_if(canvases, [](const Handle<Canvas>& h) { return !h; });
  screen = compute_screen();
  const ScreenRect whole{0.0f, 0.0f, screen.x, screen.y};
  for (Canvas* c : root_canvases(true)) {
    const float s = c->scale_for(screen);
    Map map;
    map.offset = {0.0f, screen.y};
    map.scale = Vec2(s);
    visit(c->game_object(), {Vec2(0.0f), screen / s}, map, whole, true);
  }

  // Tints: every graphic plain, then each widget tints its target.
  for (const Node& n : nodes)
    for (Graphic* g : n.object->get_components<Graphic>()) g->tint_ = Color(1.0f);
  for (const Node& n : nodes)
    for (Selectable* s : n.object->get_components<Selectable>())
      if (s->is_active_and_enabled())
        if (Graphic* g = s->resolved_target_graphic()) g->tint_ = s->state_color();

  if (Dropdown* d = open_list.get(); !d || !d->is_open() || !d->is_active_and_enabled())
    open_list.reset();
  if (!open_list)
    for (const Node& n : nodes)
      if (Dropdown* d = live<Dropdown>(*n.object); d && d->is_open()) {
        open_list = d;
        break;
      }
}

void UiSystem::Impl::visit(GameObject& o, const detail::UnitRect& parent, const Map& map,
                           const ScreenRect& clip, bool root) {
  UiRect* r = o.get_component<UiRect>();
  detail::UnitRect local = parent;
  Map m = map;
  if (r && !root) {
    Vec2 pivot;
    local = detail::child_rect(*r, parent, &pivot);
    const Vec2 k(o.transform().local_scale());
    if (k != Vec2(1.0f)) m = map.scaled_about(pivot, k);
  }
  const ScreenRect sr = m.apply(local);
  if (r) {
    r->screen_rect_ = sr;
    r->size_ = local.size();
  }
  nodes.push_back({&o, r, sr, clip, m.scale.y});

  // Widgets that place their own children do so before the children lay out.
  if (Slider* s = live<Slider>(o)) s->update_visuals();
  if (Scrollbar* s = live<Scrollbar>(o)) s->update_visuals();
  if (ScrollRect* s = live<ScrollRect>(o)) s->sync_scrollbars();
  if (Dropdown* d = live<Dropdown>(o))
    if (Text* t = d->caption_text.get()) t->text = d->caption();

  const ScreenRect inner = live<RectMask>(o) ? clip.intersect(sr) : clip;
  for (Transform* child : o.transform().children())
    if (child->game_object().active_self()) visit(child->game_object(), local, m, inner, false);
}

int UiSystem::Impl::hit_node(Vec2 p) const {
  for (int i = int(nodes.size()) - 1; i >= 0; --i) {
    const Node& n = nodes[size_t(i)];
    if (!n.screen.contains(p) || !n.clip.contains(p)) continue;
    for (const auto& c : n.object->components()) {
      if (!c->is_active_and_enabled()) continue;
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycast_target) return i;
      if (dynamic_cast<Selectable*>(c.get())) return i;
    }
  }
  return -1;
}

Selectable* UiSystem::Impl::press_target(int node) const {
  if (node < 0) return nullptr;
  for (GameObject* o = nodes[size_t(node)].object; o; o = o->parent_object()) {
    if (Selectable* s = live<Selectable>(*o)) return s;
    if (o->get_component<Canvas>() && !o->parent_object()) break;
  }
  return nullptr;
}

Component* UiSystem::Impl::drag_target(int node) const {
  if (node < 0) return nullptr;
  for (GameObject* o = nodes[size_t(node)].object; o; o = o->parent_object()) {
    if (Selectable* s = live<Selectable>(*o); s && s->handles_drag()) return s;
    if (ScrollRect* s = live<ScrollRect>(*o)) return s;
  }
  return nullptr;
}

std::vector<ScreenRect> UiSystem::Impl::list_items(const Dropdown& d) const {
  std::vector<ScreenRect> items;
  const UiRect* r = d.get_component<UiRect>();
  if (!r || r->screen_rect().empty()) return items;
  const ScreenRect box = r->screen_rect();
  const float total = box.height * float(d.options.size());
  // Below the box, or above it when the screen ends first.
  float y = box.y + box.height;
  if (y + total > screen.y && box.y - total >= 0.0f) y = box.y - total;
  for (size_t i = 0; i < d.options.size(); ++i)
    items.push_back({box.x, y + box.height * float(i), box.width, box.height});
  return items;
}

int UiSystem::Impl::list_item_at(Vec2 p) const {
  const Dropdown* d = open_list.get();
  if (!d) return -1;
  const auto items = list_items(*d);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].contains(p)) return int(i);
  return -1;
}

void UiSystem::Impl::want_glyphs(World& world) {
  auto want = [this](const GameObject& o) {
    for (const auto& c : o.components()) {
      if (auto* t = dynamic_cast<const Text*>(c.get()))
        fonts.want(t->text);
      else if (auto* d = dynamic_cast<const Dropdown*>(c.get()))
        for (const std::string& s : d->options) fonts.want(s);
    }
  };
  // Every object, hidden ones too, whenever objects come or go, so that a
  // panel shown later finds its glyphs ready; texts that change on shown
  // objects are caught every frame.
  if (world.objects().size() != scanned_objects) {
    scanned_objects = world.objects().size();
    for (const auto& o : world.objects()) want(*o);
  } else {
    for (const Node& n : nodes) want(*n.object);
  }
}

// --- the system ---

UiSystem::UiSystem() : impl_(std::make_unique<Impl>()) {
  // Input must sample before the interface hands its pointers out: made
  // first, it runs first.
  Input& input = Runtime::current().system<Input>();
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window places belong to the game, not to a file
  io.LogFilename = nullptr;
  io.BackendPlatformName = "stuntbike";
  ImGui::StyleColorsDark();
  impl_->fonts.build(*io.Fonts);
  io.FontDefault = impl_->fonts.default_font();
  input.set_object_locator(
      [this](std::string_view path, Vec2& at, std::string& why) { return locate(path, at, why); });
}

UiSystem::~UiSystem() {
  if (Input* in = Input::find()) in->set_object_locator({});
  ImGui::SetCurrentContext(context_);
  if (RenderSystem* r = RenderSystem::find()) r->release_gui();
  ImGui::DestroyContext(context_);
}

UiSystem* UiSystem::find() {
  Runtime* rt = Runtime::current_or_null();
  return rt ? rt->find_system<UiSystem>() : nullptr;
}

Vec2 UiSystem::screen_size() const {
  return impl_->screen.x > 0.0f ? impl_->screen : impl_->compute_screen();
}

void UiSystem::set_headless_screen_size(int width, int height) {
  impl_->headless_size = Vec2(float(std::max(width, 0)), float(std::max(height, 0)));
  impl_->screen = impl_->compute_screen();
}

void UiSystem::add_glyphs(std::string_view utf8) { impl_->fonts.want(utf8); }
bool UiSystem::has_glyph(unsigned codepoint) const { return impl_->fonts.has(codepoint); }

void UiSystem::add_canvas(Canvas& canvas) {
  for (const Handle<Canvas>& h : impl_->canvases)
    if (h.get() == &canvas) return;
  impl_->canvases.emplace_back(&canvas);
}

void UiSystem::remove_canvas(Canvas& canvas) {
  std::erase_if(impl_->canvases, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

void UiSystem::update_layout() { impl_->layout(); }

GameObject* UiSystem::hit_test(Vec2 position) const {
  impl_->layout();
  const int n = impl_->hit_node({position.x, impl_->screen.y - position.y});
  return n < 0 ? nullptr : impl_->nodes[size_t(n)].object;
}

bool UiSystem::locate(std::string_view path, Vec2& position, std::string& why) {
  GameObject* o = GameObject::find(path);
  if (!o) {
    why = "no active object at '" + std::string(path) + "'";
    return false;
  }
  impl_->layout();
  for (const Node& n : impl_->nodes) {
    if (n.object != o) continue;
    const ScreenRect visible = n.screen.intersect(n.clip);
    if (visible.empty()) {
      why = "'" + std::string(path) + "' is not visible (outside its view, or of no size)";
      return false;
    }
    const Vec2 c = visible.center();
    position = {c.x, impl_->screen.y - c.y};
    return true;
  }
  why = "'" + std::string(path) + "' is not on an active canvas";
  return false;
}

const ImDrawList* UiSystem::canvas_draw_list() const { return impl_->canvas_list; }

void UiSystem::scene_unloading() {
  impl_->pointers.clear();
  impl_->hovered.reset();
  impl_->open_list.reset();
}

void UiSystem::begin_frame() { dispatch_pointers(); }

void UiSystem::dispatch_pointers() {
  Impl& m = *impl_;
  Input* input = Input::find();
  if (!input) return;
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
        if (auto* s = dynamic_cast<Selectable*>(drag); s && !s->is_interactable()) drag = nullptr;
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
        const bool widget = dynamic_cast<Selectable*>(drag) != nullptr;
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
      if (auto* s = dynamic_cast<Selectable*>(drag)) {
        if (s->is_interactable()) s->drag(info(e.pointer, p, delta, st.pixels_per_unit));
      } else if (auto* sr = dynamic_cast<ScrollRect*>(drag)) {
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
    if (auto* d = dynamic_cast<Dropdown*>(done.press.get()); d && d->is_open()) {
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

void UiSystem::gui() {
  Impl& m = *impl_;
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  m.layout();
  if (World* world = current_world()) m.want_glyphs(*world);
  if (m.fonts.needs_build()) {
    m.fonts.build(*io.Fonts);
    io.FontDefault = m.fonts.default_font();
    if (RenderSystem* r = RenderSystem::find()) r->upload_gui_fonts();
  }

  io.DisplaySize = ImVec2(m.screen.x, m.screen.y);
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  io.DeltaTime = std::max(Time::unscaled_delta_time(), 1e-4f);
  // The immediate-mode pass sees one pointer: the first finger, else the mouse.
  const Touch* finger = nullptr;
  for (const Touch& t : Input::touches())
    if (t.finger_id != kMousePointer) {
      finger = &t;
      break;
    }
  if (finger) {
    io.MousePos = ImVec2(finger->position.x, m.screen.y - finger->position.y);
    io.MouseDown[0] = finger->phase != TouchPhase::ended && finger->phase != TouchPhase::canceled;
  } else if (m.mouse_seen) {
    const Vec2 mp = Input::mouse_position();
    io.MousePos = ImVec2(mp.x, m.screen.y - mp.y);
    io.MouseDown[0] = Input::get_mouse_button(0);
  } else {
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = false;
  }
  io.MouseDown[1] = Input::get_mouse_button(1);
  io.MouseDown[2] = Input::get_mouse_button(2);
  io.MouseWheel = Input::mouse_scroll_delta().y;
  io.MouseWheelH = Input::mouse_scroll_delta().x;

  ImGui::NewFrame();
  m.canvas_list = ImGui::GetBackgroundDrawList();
  draw_canvases(*m.canvas_list);
  if (World* world = current_world())
    world->for_each_live_behaviour([](Behaviour& b) { b.on_gui(); });
  ImGui::Render();
}

// --- drawing ---

namespace {

ImTextureID texture_id(const Image& image) {
  if (image.texture) return ImTextureID(intptr_t(image.texture->gpu_id()));
  return ImTextureID(0);
}

Vec2 picture_size(const Image& image) {
  if (image.texture) return {float(image.texture->width()), float(image.texture->height())};
  return {0.0f, 0.0f};
}

ScreenRect fit(const ScreenRect& r, Vec2 picture) {
  if (picture.x <= 0.0f || picture.y <= 0.0f || r.empty()) return r;
  const float s = std::min(r.width / picture.x, r.height / picture.y);
  const Vec2 size = picture * s;
  return {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f, size.x, size.y};
}

void draw_slider(ImDrawList& dl, const Slider& s, const ScreenRect& r) {
  const bool across =
      s.direction == SlideDirection::left_to_right || s.direction == SlideDirection::right_to_left;
  const bool reversed =
      s.direction == SlideDirection::right_to_left || s.direction == SlideDirection::top_to_bottom;
  const Color tint = s.state_color();
  const float thick = (across ? r.height : r.width) * 0.35f;
  ScreenRect track = across ? ScreenRect{r.x, r.center().y - thick * 0.5f, r.width, thick}
                            : ScreenRect{r.center().x - thick * 0.5f, r.y, thick, r.height};
  dl.AddRectFilled(ImVec2(track.x, track.y), ImVec2(track.x + track.width, track.y + track.height),
                   detail::to_imgui(s.track_color), thick * 0.5f);
  float t = s.normalized_value();
  if (reversed) t = 1.0f - t;
  ImVec2 knob;
  if (across) {
    const float x = track.x + track.width * t;
    const float x0 = reversed ? x : track.x, x1 = reversed ? track.x + track.width : x;
    dl.AddRectFilled(ImVec2(x0, track.y), ImVec2(x1, track.y + track.height),
                     detail::to_imgui(s.fill_color * tint), thick * 0.5f);
    knob = ImVec2(x, r.center().y);
  } else {
    const float y = track.y + track.height * (1.0f - t);
    const float y0 = reversed ? track.y : y, y1 = reversed ? y : track.y + track.height;
    dl.AddRectFilled(ImVec2(track.x, y0), ImVec2(track.x + track.width, y1),
                     detail::to_imgui(s.fill_color * tint), thick * 0.5f);
    knob = ImVec2(r.center().x, y);
  }
  dl.AddCircleFilled(knob, (across ? r.height : r.width) * 0.45f, detail::to_imgui(tint), 24);
}

void draw_scrollbar(ImDrawList& dl, const Scrollbar& b, const ScreenRect& r) {
  const bool across =
      b.direction == SlideDirection::left_to_right || b.direction == SlideDirection::right_to_left;
  dl.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                   detail::to_imgui(b.track_color), 3.0f);
  const Vec2 span = b.handle_span();
  const float inset = 2.0f;
  ImVec2 a, c;
  if (across) {
    a = ImVec2(r.x + r.width * span.x + inset, r.y + inset);
    c = ImVec2(r.x + r.width * span.y - inset, r.y + r.height - inset);
  } else {
    a = ImVec2(r.x + inset, r.y + r.height * (1.0f - span.y) + inset);
    c = ImVec2(r.x + r.width - inset, r.y + r.height * (1.0f - span.x) - inset);
  }
  dl.AddRectFilled(a, c, detail::to_imgui(b.handle_color * b.state_color()), 3.0f);
}

}  // namespace

void UiSystem::draw_canvases(ImDrawList& dl) {
  Impl& m = *impl_;
  for (const Node& n : m.nodes) {
    if (n.clip.empty()) continue;
    dl.PushClipRect(ImVec2(n.clip.x, n.clip.y),
                    ImVec2(n.clip.x + n.clip.width, n.clip.y + n.clip.height), true);
    const ScreenRect& r = n.screen;
    for (const auto& c : n.object->components()) {
      if (!c->is_active_and_enabled()) continue;
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        const ImTextureID tex = texture_id(*img);
        const ScreenRect at = img->preserve_aspect && tex ? fit(r, picture_size(*img)) : r;
        detail::draw_image(dl, at,
                           detail::fill_shape(img->image_type, img->fill_method, img->fill_origin,
                                              img->fill_clockwise, img->fill_amount, img->shape,
                                              img->ring_thickness),
                           tex, detail::to_imgui(img->drawn_color()));
      } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
        const float px = t->font_size * n.pixels_per_unit;
        detail::draw_text(dl, m.fonts.pick(px), px, r, t->text, t->alignment, t->line_spacing,
                          t->wrap, detail::to_imgui(t->drawn_color()));
      } else if (auto* s = dynamic_cast<const Slider*>(c.get())) {
        if (!s->fill_rect && !s->handle_rect) draw_slider(dl, *s, r);
      } else if (auto* b = dynamic_cast<const Scrollbar*>(c.get())) {
        if (!b->handle_rect) draw_scrollbar(dl, *b, r);
      } else if (auto* d = dynamic_cast<const Dropdown*>(c.get())) {
        const Color tint = d->state_color();
        if (!n.object->get_component<Graphic>()) {
          dl.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                           detail::to_imgui(d->box_color * tint), 4.0f);
          dl.AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                     detail::to_imgui(Color(0.4f, 0.4f, 0.45f, 1.0f) * tint), 4.0f);
        }
        const float pad = 8.0f * n.pixels_per_unit;
        const float arrow = std::min(r.height * 0.3f, r.width * 0.2f);
        if (!d->caption_text) {
          const float px = d->font_size * n.pixels_per_unit;
          detail::draw_text(dl, m.fonts.pick(px), px,
                            {r.x + pad, r.y, r.width - 2.0f * pad - arrow, r.height}, d->caption(),
                            TextAlignment::middle_left, 1.0f, false,
                            detail::to_imgui(d->text_color));
        }
        const ImVec2 tip(r.x + r.width - pad - arrow * 0.5f, r.center().y + arrow * 0.35f);
        dl.AddTriangleFilled(ImVec2(tip.x - arrow * 0.5f, tip.y - arrow * 0.7f),
                             ImVec2(tip.x + arrow * 0.5f, tip.y - arrow * 0.7f), tip,
                             detail::to_imgui(d->text_color));
      }
    }
    dl.PopClipRect();
  }

  // The open list lies over every canvas.
  if (const Dropdown* d = m.open_list.get()) {
    const auto items = m.list_items(*d);
    const UiRect* r = d->get_component<UiRect>();
    float ppu = 1.0f;
    for (const Node& n : m.nodes)
      if (n.object == &d->game_object()) ppu = n.pixels_per_unit;
    const Vec2 mp = Input::mouse_position();
    const Vec2 mouse{mp.x, m.screen.y - mp.y};
    if (r && !items.empty()) {
      const ScreenRect all{items.front().x, items.front().y, items.front().width,
                           items.back().y + items.back().height - items.front().y};
      dl.AddRectFilled(ImVec2(all.x, all.y), ImVec2(all.x + all.width, all.y + all.height),
                       detail::to_imgui(d->list_color), 4.0f);
      const float px = d->font_size * ppu;
      for (size_t i = 0; i < items.size(); ++i) {
        const ScreenRect& it = items[i];
        if (int(i) == d->value() || (m.mouse_seen && it.contains(mouse)))
          dl.AddRectFilled(ImVec2(it.x, it.y), ImVec2(it.x + it.width, it.y + it.height),
                           detail::to_imgui(d->item_highlight_color));
        const float pad = 8.0f * ppu;
        detail::draw_text(dl, m.fonts.pick(px), px,
                          {it.x + pad, it.y, it.width - 2.0f * pad, it.height}, d->options[i],
                          TextAlignment::middle_left, 1.0f, false, detail::to_imgui(d->text_color));
      }
      dl.AddRect(ImVec2(all.x, all.y), ImVec2(all.x + all.width, all.y + all.height),
                 detail::to_imgui(Color(0.4f, 0.4f, 0.45f, 1.0f)), 4.0f);
    }
  }
}

}  // namespace engine::ui
