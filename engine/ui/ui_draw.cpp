#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/ui/detail/draw.h"
#include "engine/ui/detail/style.h"
#include "engine/ui/detail/ui_state.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

using detail::Node;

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
      if (auto* img = component_cast<const Image>(c.get())) {
        const ImTextureID tex = texture_id(*img);
        const ScreenRect at = img->preserve_aspect && tex ? fit(r, picture_size(*img)) : r;
        const float scale = n.pixels_per_unit;
        const ImU32 color = detail::to_imgui(img->drawn_color());
        detail::draw_shadow(dl, *img, at, scale);
        if (!detail::draw_rounded(dl, *img, at, scale, tex, color))
          detail::draw_image(dl, at,
                             detail::fill_shape(img->image_type, img->fill_method, img->fill_origin,
                                                img->fill_clockwise, img->fill_amount, img->shape,
                                                img->ring_thickness),
                             tex, color);
        detail::draw_outline(dl, *img, at, scale);
        // The icon follows the button's tint (pressed, disabled) like the image does.
        detail::draw_icon(dl, img->icon, ImVec2(at.center().x, at.center().y),
                          std::min(at.width, at.height) * img->icon_size,
                          detail::to_imgui(img->icon_color * img->tint()));
      } else if (auto* t = component_cast<const Text>(c.get())) {
        const float px = t->font_size * n.pixels_per_unit;
        detail::draw_text(dl, m.fonts.pick(px), px, r, t->text, t->alignment, t->line_spacing,
                          t->wrap, detail::to_imgui(t->drawn_color()));
      } else if (auto* s = component_cast<const Slider>(c.get())) {
        if (!s->fill_rect && !s->handle_rect) draw_slider(dl, *s, r);
      } else if (auto* b = component_cast<const Scrollbar>(c.get())) {
        if (!b->handle_rect) draw_scrollbar(dl, *b, r);
      } else if (auto* d = component_cast<const Dropdown>(c.get())) {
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
