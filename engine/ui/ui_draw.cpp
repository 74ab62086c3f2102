/*
 * Paints the interface into an ImGui draw list from the node list that layout() has just filled,
 * so a layout must come first in the frame. Nodes are painted in list order, parents before their
 * children, each under its own clip rectangle, and the components of a node in the order the
 * object holds them. Simple widgets are built here from ImGui shapes, while images and text go
 * through the detail helpers. The open drop-down list comes last, on top of everything else. Sizes
 * given in canvas units are multiplied by the node's pixels_per_unit.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/ui/detail/draw.h"
#include "engine/ui/detail/style.h"
#include "engine/ui/detail/ui_state.h"
#include "engine/ui/dial.h"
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
  // A zero id also tests false in draw_canvases, which then leaves preserve_aspect out of account.
  return ImTextureID(0);
}

Vec2 picture_size(const Image& image) {
  if (image.texture) return {float(image.texture->width()), float(image.texture->height())};
  return {0.0f, 0.0f};
}

// Scales the picture by the smaller of the two ratios and centres it. A 50x50 picture in a 200x100
// rectangle gets s = 2, so it becomes 100x100 and starts 50 pixels in from the left. A picture
// without size returns the rectangle unchanged, which also keeps the divisions away from zero.
ScreenRect fit(const ScreenRect& r, Vec2 picture) {
  if (picture.x <= 0.0f || picture.y <= 0.0f || r.empty()) return r;
  const float s = std::min(r.width / picture.x, r.height / picture.y);
  const Vec2 size = picture * s;
  return {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f, size.x, size.y};
}

// Reversed directions mirror the value first, then fill from the opposite end of the track. Right
// to left at 0.25 gives t = 0.75: the knob sits three quarters along and the fill runs from it to
// the right end.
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
    // Screen y grows downward, so t is turned over: bottom to top at 0.25 puts the knob 75% of the
    // way down, with the fill below it.
    const float y = track.y + track.height * (1.0f - t);
    const float y0 = reversed ? track.y : y, y1 = reversed ? y : track.y + track.height;
    dl.AddRectFilled(ImVec2(track.x, y0), ImVec2(track.x + track.width, y1),
                     detail::to_imgui(s.fill_color * tint), thick * 0.5f);
    knob = ImVec2(r.center().x, y);
  }
  // The knob's centre runs the whole track, so at either end half of it reaches past the
  // rectangle.
  dl.AddCircleFilled(knob, (across ? r.height : r.width) * 0.45f, detail::to_imgui(tint), 24);
}

void draw_scrollbar(ImDrawList& dl, const Scrollbar& b, const ScreenRect& r) {
  const bool across =
      b.direction == SlideDirection::left_to_right || b.direction == SlideDirection::right_to_left;
  dl.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                   detail::to_imgui(b.track_color), 3.0f);
  // The span holds the handle's two ends as fractions, counted from the left or from the bottom.
  // On a vertical bar 100 pixels tall, a span of 0.5 to 1 covers the upper half, from 2 to 48
  // after the inset.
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

// A point `radius` pixels out from `c` in the direction `degrees` clockwise from up.
ImVec2 on_circle(ImVec2 c, float radius, float degrees) {
  const float a = glm::radians(degrees);
  // Sine goes with x and cosine with minus y because zero degrees points up and screen y points
  // down: 90 degrees lands to the right of the centre.
  return ImVec2(c.x + std::sin(a) * radius, c.y - std::cos(a) * radius);
}

// The scale arc (track, then lit part), its ticks and numbers, then the needle and hub.
// A few dozen vertices and at most a dozen short numbers: cheap to draw every frame.
void draw_dial(ImDrawList& dl, const Dial& d, const ScreenRect& r, float scale,
               const detail::Fonts& fonts) {
  // The sweep must be positive because the lit arc's segment count divides by it.
  if (r.empty() || d.sweep <= 0.0f) return;
  const ImVec2 c(r.center().x, r.center().y);
  const float outer = std::min(r.width, r.height) * 0.5f - d.arc_inset * scale;
  const float width = d.arc_width * scale;
  // ImGui centres a stroke on its path, so the path runs through the middle of the band. With
  // outer 100 and width 10, mid is 95 and the band covers 90 to 100.
  const float mid = outer - width * 0.5f;
  if (mid <= 0.0f) return;
  const float to_rad = glm::radians(1.0f);
  // ImGui's arcs measure from +x towards +y (screen down): clockwise from up is −90° there.
  const float a0 = (d.start_angle - 90.0f) * to_rad;
  // One segment per 6 degrees, within 8 to 120: a sweep of 270 gives 45. The lit arc takes its
  // share of them, 15 for 90 degrees, so both curves bend alike.
  const int segments = int(std::clamp(d.sweep / 6.0f, 8.0f, 120.0f));
  dl.PathArcTo(c, mid, a0, a0 + d.sweep * to_rad, segments);
  dl.PathStroke(detail::to_imgui(d.track_color), 0, width);
  const float lit = d.needle_angle() - d.start_angle;
  if (lit > 0.5f) {
    dl.PathArcTo(c, mid, a0, a0 + lit * to_rad, std::max(2, int(float(segments) * lit / d.sweep)));
    dl.PathStroke(detail::to_imgui(d.fill_color), 0, width);
  }

  const ImU32 tick = detail::to_imgui(d.tick_color);
  const ImU32 label = detail::to_imgui(d.label_color);
  const float inner = outer - width;
  // A scale file asking for thousands of ticks (a tiny step) draws none rather than a frame
  // full of lines: a real dial has a few dozen.
  constexpr float kMaxTicks = 400.0f;
  // Counts the divisions in one major step: 4 minor ticks split it into 5. The limit is tested in
  // floating point before majors becomes an int, so a tiny step cannot overflow the conversion.
  const int per = std::clamp(d.minor_ticks, 0, int(kMaxTicks)) + 1;
  if (d.major_step > 0.0f && d.scale_max > 0.0f &&
      d.scale_max / d.major_step * float(per) <= kMaxTicks) {
    // The small addition lets a quotient such as 2.9999 still count as 3. Marks end at the last
    // whole major step: with a maximum of 50 and a step of 20, nothing past 40 is drawn.
    const int majors = int(std::floor(d.scale_max / d.major_step + 1e-3f));
    const float px = d.label_size * scale;
    ImFont* font = fonts.pick(px);
    for (int i = 0; i <= majors * per; ++i) {
      // Worked out from i each time rather than summed, so rounding errors do not build up along
      // the scale.
      const float units = d.major_step * float(i) / float(per);
      if (units > d.scale_max + 1e-3f) break;
      const float angle = d.start_angle + d.sweep * units / d.scale_max;
      const bool major = i % per == 0;
      const float len = (major ? d.major_length : d.minor_length) * scale;
      dl.AddLine(on_circle(c, inner, angle), on_circle(c, inner - len, angle), tick,
                 std::max((major ? d.tick_width : d.tick_width * 0.6f) * scale, 1.0f));
      if (!major || px < 4.0f) continue;
      // An int takes at most 11 characters, so the conversion fits. to_chars writes no terminator,
      // hence the explicit length below.
      char text[16];
      const auto end = std::to_chars(text, text + sizeof text, int(std::lround(units))).ptr;
      const ImVec2 at = on_circle(c, outer - d.label_inset * scale, angle);
      detail::draw_text(dl, font, px, {at.x - px * 2.0f, at.y - px, px * 4.0f, px * 2.0f},
                        std::string_view(text, size_t(end - text)), TextAlignment::middle_center,
                        1.0f, false, label);
    }
  }

  // The needle: a slim spike from just behind the hub out towards the arc.
  const float angle = d.needle_angle();
  // Two triangles share a base through the centre, one reaching to the tip and one to the tail.
  // Both are wound clockwise on screen, as ImGui's anti-aliased fills expect. The hub is drawn
  // afterwards to cover the joint.
  const float half = d.needle_width * scale * 0.5f;
  const ImVec2 tip = on_circle(c, inner * d.needle_length, angle);
  const ImVec2 tail = on_circle(c, d.hub_radius * scale * 1.6f, angle + 180.0f);
  const ImVec2 left = on_circle(c, half, angle - 90.0f);
  const ImVec2 right = on_circle(c, half, angle + 90.0f);
  const ImU32 needle = detail::to_imgui(d.needle_color);
  dl.AddTriangleFilled(left, tip, right, needle);
  dl.AddTriangleFilled(right, tail, left, needle);
  dl.AddCircleFilled(c, d.hub_radius * scale, detail::to_imgui(d.hub_color), 20);
  dl.AddCircle(c, d.hub_radius * scale, needle, 20, std::max(1.5f * scale, 1.0f));
}

}  // namespace

void UiSystem::draw_canvases(ImDrawList& dl) {
  Impl& m = *impl_;
  for (const Node& n : m.nodes) {
    // Skipped before the push, so that every PushClipRect still meets its PopClipRect.
    if (n.clip.empty()) continue;
    dl.PushClipRect(ImVec2(n.clip.x, n.clip.y),
                    ImVec2(n.clip.x + n.clip.width, n.clip.y + n.clip.height), true);
    const ScreenRect& r = n.screen;
    for (const auto& c : n.object->components()) {
      if (!c->is_active_and_enabled()) continue;
      if (auto* img = component_cast<const Image>(c.get())) {
        const ImTextureID tex = texture_id(*img);
        // The shadow, outline and icon below use this rectangle too, so they follow the fitted
        // picture rather than the whole node.
        const ScreenRect at = img->preserve_aspect && tex ? fit(r, picture_size(*img)) : r;
        const float scale = n.pixels_per_unit;
        const ImU32 color = detail::to_imgui(img->drawn_color());
        detail::draw_shadow(dl, *img, at, scale);
        // A false result means the rounded path did not draw the image, and the fill shape takes
        // over.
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
      } else if (auto* dial = component_cast<const Dial>(c.get())) {
        draw_dial(dl, *dial, r, n.pixels_per_unit, m.fonts);
      } else if (auto* t = component_cast<const Text>(c.get())) {
        const float px = t->font_size * n.pixels_per_unit;
        detail::draw_text(dl, m.fonts.pick(px), px, r, t->text, t->alignment, t->line_spacing,
                          t->wrap, detail::to_imgui(t->drawn_color()));
      } else if (auto* s = component_cast<const Slider>(c.get())) {
        // With a fill or handle object assigned, the slider's look is left to those objects, which
        // are nodes of their own.
        if (!s->fill_rect && !s->handle_rect) draw_slider(dl, *s, r);
      } else if (auto* b = component_cast<const Scrollbar>(c.get())) {
        if (!b->handle_rect) draw_scrollbar(dl, *b, r);
      } else if (auto* d = component_cast<const Dropdown>(c.get())) {
        const Color tint = d->state_color();
        // Any Graphic on the same object, even a disabled one, replaces the built-in box.
        if (!n.object->get_component<Graphic>()) {
          dl.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                           detail::to_imgui(d->box_color * tint), 4.0f);
          dl.AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                     detail::to_imgui(Color(0.4f, 0.4f, 0.45f, 1.0f) * tint), 4.0f);
        }
        const float pad = 8.0f * n.pixels_per_unit;
        const float arrow = std::min(r.height * 0.3f, r.width * 0.2f);
        // When caption_text is set, layout has already copied the caption into that Text, and
        // drawing it here would show it twice.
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
    // Pointer hits use these same rectangles through list_item_at, so the highlighted row is the
    // one under the pointer.
    const auto items = m.list_items(*d);
    const UiRect* r = d->get_component<UiRect>();
    float ppu = 1.0f;
    for (const Node& n : m.nodes)
      if (n.object == &d->game_object()) ppu = n.pixels_per_unit;
    const Vec2 mp = Input::mouse_position();
    // Input counts y from the bottom, the rectangles from the top: on a screen 720 high, 700
    // becomes 20.
    const Vec2 mouse{mp.x, m.screen.y - mp.y};
    if (r && !items.empty()) {
      const ScreenRect all{items.front().x, items.front().y, items.front().width,
                           items.back().y + items.back().height - items.front().y};
      dl.AddRectFilled(ImVec2(all.x, all.y), ImVec2(all.x + all.width, all.y + all.height),
                       detail::to_imgui(d->list_color), 4.0f);
      const float px = d->font_size * ppu;
      for (size_t i = 0; i < items.size(); ++i) {
        const ScreenRect& it = items[i];
        // The chosen row and the hovered one can both be lit. Until a mouse has been seen, its
        // position is ignored.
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
