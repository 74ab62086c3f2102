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
#include "engine/ui/detail/layout.h"
#include "engine/ui/detail/ui_state.h"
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

using detail::live;
using detail::Map;
using detail::Node;

namespace {
constexpr Vec2 kFallbackScreen{1280.0f, 720.0f};
}  // namespace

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
      if (auto* g = component_cast<Graphic>(c.get()); g && g->raycast_target) return i;
      if (component_cast<Selectable>(c.get())) return i;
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
      if (auto* t = component_cast<const Text>(c.get()))
        fonts.want(t->text);
      else if (auto* d = component_cast<const Dropdown>(c.get()))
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
  input.set_object_locator(
      [this](std::string_view path, Vec2& at, std::string& why) { return locate(path, at, why); });
}

UiSystem::~UiSystem() {
  if (Input* in = Input::find()) in->set_object_locator({});
  impl_->fonts.finish_build();  // its atlas goes with the context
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

void UiSystem::set_draw_headless(bool on) { impl_->draw_headless = on; }

bool UiSystem::drawing() const {
  if (impl_->draw_headless) return true;
  const RenderSystem* r = RenderSystem::find();
  return r && r->drawing();
}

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

void UiSystem::read_font_ahead() { detail::Fonts::read_face_ahead(); }

void UiSystem::render() {
  if (!drawing() || impl_->fonts.building()) return;
  Impl& m = *impl_;
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Objects came or went (a scene loaded): every text is looked at again here
  // rather than in gui(), so that new glyphs bake while the world is drawn.
  // Texts that change on shown objects are still caught by gui().
  if (World* world = current_world(); world && world->objects().size() != m.scanned_objects)
    m.want_glyphs(*world);
  if (m.fonts_uploaded && !io.Fonts->TexID) m.fonts.invalidate();
  // Between here and gui() only the renderer draws the world, and it touches neither the atlas
  // nor anything else of ImGui's that the bake uses (its allocation counter among them).
  if (m.fonts.needs_build()) m.fonts.start_build(*io.Fonts);
}

void UiSystem::gui() {
  Impl& m = *impl_;
  // A bake that render() started is taken whatever happens, so that nothing
  // is left writing into the atlas.
  const bool baked_ahead = m.fonts.finish_build();
  if (!drawing()) {
    if (baked_ahead) m.fonts.invalidate();  // never uploaded: baked again once drawn
    return;
  }
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  m.layout();
  if (World* world = current_world()) m.want_glyphs(*world);
  // A new render context (the window attached again) lost the glyphs'
  // texture, and the atlas keeps no pixels to upload again: bake them anew.
  // (A bake clears the atlas's texture too; the upload below gives it one.)
  if (!baked_ahead && m.fonts_uploaded && !io.Fonts->TexID) m.fonts.invalidate();
  if (baked_ahead || m.fonts.needs_build()) {
    if (m.fonts.needs_build()) m.fonts.build(*io.Fonts);
    io.FontDefault = m.fonts.default_font();
    RenderSystem* r = RenderSystem::find();
    m.fonts_uploaded = r && r->upload_gui_fonts();
    // Once in the renderer's texture the atlas's own pixels (megabytes with
    // the Chinese glyphs) are not needed: the next upload follows a new build.
    if (m.fonts_uploaded) io.Fonts->ClearTexData();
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

}  // namespace engine::ui
