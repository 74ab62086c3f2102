/*
 * Appends an image's shadow, rounded body, outline or vector icon to a Dear ImGui draw list, in
 * screen pixels with y down. Canvas lengths such as radii, widths and offsets are multiplied by
 * `scale` first. The image functions share the helpers for shape, alpha and corners, so the layers
 * of one image follow the same contour. Nothing is kept between calls: what is appended later
 * covers what came before, within an icon too.
 */
#include "engine/ui/detail/style.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/detail/draw.h"

namespace engine::ui::detail {

namespace {

// One blended layer: the software renderer pays for every covered pixel of
// every layer, and a screen of buttons with four-layer shadows cost a fifth
// of a frame at 1280×720.
constexpr int kShadowLayers = 1;
constexpr float kPi = 3.14159265f;

// Every shape but the rectangle counts as round: its shadow and outline follow the circle that
// fits the rectangle's shorter side.
bool round_shape(const Image& image) { return image.shape != ImageShape::rectangle; }

ImU32 with_alpha(Color c, float a) { return to_imgui(Color(c.r, c.g, c.b, c.a * a)); }

ImDrawFlags corner_flags(const Image& image) {
  switch (image.rounded_corners) {
    case RoundedCorners::top: return ImDrawFlags_RoundCornersTop;
    case RoundedCorners::bottom: return ImDrawFlags_RoundCornersBottom;
    case RoundedCorners::all: break;
  }
  return ImDrawFlags_RoundCornersAll;
}

}  // namespace

void draw_shadow(ImDrawList& dl, const Image& image, const ScreenRect& r, float scale) {
  if (image.shadow_color.a <= 0.0f || r.empty()) return;
  // Both offsets are added in pixels, so a positive y moves the shadow down the screen.
  const ImVec2 o(image.shadow_offset.x * scale, image.shadow_offset.y * scale);
  const float blur = std::max(image.shadow_blur, 0.0f) * scale;
  const float rounding = image.corner_radius * scale;
  for (int i = kShadowLayers; i >= 1; --i) {
    // The blur is imitated by a larger, fainter shape. With one layer, a blur of 10 units at scale
    // 2 is 20 pixels and grows each side by 8; a shadow alpha of 0.5 is drawn at 0.35.
    const float grow = 0.4f * blur * float(i) / float(kShadowLayers);
    const ImU32 c = with_alpha(image.shadow_color, 0.7f / float(kShadowLayers));
    if (round_shape(image)) {
      dl.AddCircleFilled(ImVec2(r.center().x + o.x, r.center().y + o.y),
                         std::min(r.width, r.height) * 0.5f + grow, c, 40);
    } else {
      // The radius grows with the rectangle, which keeps the shadow's corners concentric with the
      // image's.
      dl.AddRectFilled(ImVec2(r.x + o.x - grow, r.y + o.y - grow),
                       ImVec2(r.x + r.width + o.x + grow, r.y + r.height + o.y + grow), c,
                       rounding + grow, corner_flags(image));
    }
  }
}

bool draw_rounded(ImDrawList& dl, const Image& image, const ScreenRect& r, float scale,
                  ImTextureID texture, ImU32 color) {
  if (image.corner_radius <= 0.0f || image.shape != ImageShape::rectangle) return false;
  const bool filled = image.image_type == ImageType::filled;
  if (filled && image.fill_method == FillMethod::radial_360) return false;
  // Limited to half the shorter side: a 200×20 pixel bar with a radius of 16 gets 10, so its ends
  // are half circles.
  const float rounding = std::min(image.corner_radius * scale, std::min(r.width, r.height) * 0.5f);
  const ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
  if (filled) {
    // The full rounded shape, cut to the filled part: the bar keeps its
    // rounded ends as it empties.
    const float t = std::clamp(image.fill_amount, 0.0f, 1.0f);
    // An empty fill is already complete. Returning false here would send the caller to the plain
    // path.
    if (t <= 0.0f) return true;
    ImVec2 ca = a, cb = b;
    if (image.fill_method == FillMethod::horizontal) {
      // Origin 0 keeps the left part, any other origin the right.
      if (image.fill_origin == 0)
        cb.x = r.x + r.width * t;
      else
        ca.x = r.x + r.width * (1.0f - t);
    } else {
      // Origin 0 keeps the bottom. As y runs down, a bar 100 pixels high filled to 0.25 has its
      // clip start 75 pixels below its top.
      if (image.fill_origin == 0)
        ca.y = r.y + r.height * (1.0f - t);
      else
        cb.y = r.y + r.height * t;
    }
    // `true` intersects this with the clip already in force, so masks above still cut the bar. It
    // must be matched by the PopClipRect below, or later drawing would stay clipped.
    dl.PushClipRect(ca, cb, true);
  }
  if (texture)
    dl.AddImageRounded(texture, a, b, ImVec2(0, 0), ImVec2(1, 1), color, rounding,
                       corner_flags(image));
  else
    dl.AddRectFilled(a, b, color, rounding, corner_flags(image));
  if (filled) dl.PopClipRect();
  return true;
}

void draw_outline(ImDrawList& dl, const Image& image, const ScreenRect& r, float scale) {
  if (image.outline_color.a <= 0.0f || r.empty()) return;
  const ImU32 c = to_imgui(image.outline_color);
  // At least one pixel, so that a thin outline survives a small scale.
  const float w = std::max(image.outline_width * scale, 1.0f);
  if (round_shape(image)) {
    dl.AddCircle(ImVec2(r.center().x, r.center().y), std::min(r.width, r.height) * 0.5f - w * 0.5f,
                 c, 48, w);
    return;
  }
  const float rounding = std::min(image.corner_radius * scale, std::min(r.width, r.height) * 0.5f);
  // ImGui centres a stroke on its path. Moving the path in by half the width keeps the outline
  // within the rectangle: a 4 pixel stroke runs 2 pixels in and covers 0 to 4.
  dl.AddRect(ImVec2(r.x + w * 0.5f, r.y + w * 0.5f),
             ImVec2(r.x + r.width - w * 0.5f, r.y + r.height - w * 0.5f), c, rounding,
             corner_flags(image), w);
}

void draw_icon(ImDrawList& dl, ImageIcon icon, ImVec2 c, float size, ImU32 col) {
  if (icon == ImageIcon::none || size <= 0.0f) return;
  // Everything below is in proportion to these two: at size 100, h is 50 and w is 12, and p(-0.8,
  // 0) lies 40 pixels left of the centre.
  const float h = size * 0.5f;      // half the icon's box
  const float w = size * 0.12f;     // stroke width
  auto p = [&](float x, float y) {  // a point in the icon's −1 … 1 box, y up
    return ImVec2(c.x + x * h, c.y - y * h);
  };
  auto tri = [&](ImVec2 a, ImVec2 b, ImVec2 d) { dl.AddTriangleFilled(a, b, d, col); };
  switch (icon) {
    case ImageIcon::none: break;
    case ImageIcon::arrow_left: tri(p(-0.8f, 0), p(0.5f, 0.8f), p(0.5f, -0.8f)); break;
    case ImageIcon::arrow_right: tri(p(0.8f, 0), p(-0.5f, -0.8f), p(-0.5f, 0.8f)); break;
    case ImageIcon::arrow_up: tri(p(0, 0.8f), p(-0.8f, -0.5f), p(0.8f, -0.5f)); break;
    case ImageIcon::arrow_down: tri(p(0, -0.8f), p(0.8f, 0.5f), p(-0.8f, 0.5f)); break;
    case ImageIcon::throttle:
      // Two chevrons pointing up, their tips 0.6 above their ends; the brake has the same pair
      // mirrored.
      for (float y : {-0.55f, 0.15f}) {
        const ImVec2 pts[3] = {p(-0.8f, y), p(0, y + 0.6f), p(0.8f, y)};
        dl.AddPolyline(pts, 3, col, 0, w * 1.4f);
      }
      break;
    case ImageIcon::brake:
      for (float y : {0.55f, -0.15f}) {
        const ImVec2 pts[3] = {p(-0.8f, y), p(0, y - 0.6f), p(0.8f, y)};
        dl.AddPolyline(pts, 3, col, 0, w * 1.4f);
      }
      break;
    case ImageIcon::hand_brake: {
      dl.AddCircle(c, h * 0.9f, col, 40, w);
      dl.AddLine(p(-0.28f, -0.5f), p(-0.28f, 0.5f), col, w * 1.2f);
      // Arc angles are in screen space, where -π/2 is up and π/2 down, so this bulges right. Its
      // ends fall at y 0.52 and -0.08, where the two lines below join it to the stem.
      dl.PathArcTo(p(0.02f, 0.22f), h * 0.3f, -kPi * 0.5f, kPi * 0.5f, 16);
      // PathStroke also empties the path, so each arc has to be stroked before the next is begun.
      dl.PathStroke(col, 0, w * 1.2f);
      dl.AddLine(p(-0.28f, 0.52f), p(0.02f, 0.52f), col, w * 1.2f);
      dl.AddLine(p(-0.28f, -0.08f), p(0.02f, -0.08f), col, w * 1.2f);
      break;
    }
    case ImageIcon::boost: {
      // The bolt is concave, so it is split into triangles: two for the upper half and two for the
      // lower, meeting along the edge from point 2 to point 5.
      const ImVec2 bolt[6] = {p(0.15f, 0.95f),  p(-0.55f, -0.05f), p(-0.05f, -0.05f),
                              p(-0.2f, -0.95f), p(0.55f, 0.15f),   p(0.05f, 0.15f)};
      tri(bolt[0], bolt[1], bolt[2]);
      tri(bolt[0], bolt[2], bolt[5]);
      tri(bolt[3], bolt[4], bolt[5]);
      tri(bolt[3], bolt[5], bolt[2]);
      break;
    }
    case ImageIcon::pause:
      // ImGui takes the upper-left corner first, which in this y-up box is the one with the larger
      // y.
      dl.AddRectFilled(p(-0.6f, 0.75f), p(-0.15f, -0.75f), col, w * 0.4f);
      dl.AddRectFilled(p(0.15f, 0.75f), p(0.6f, -0.75f), col, w * 0.4f);
      break;
    case ImageIcon::play: tri(p(-0.55f, 0.8f), p(-0.55f, -0.8f), p(0.8f, 0)); break;
    case ImageIcon::restart: {
      // Runs clockwise from the upper right through 288°, leaving a gap at the top. The start,
      // 0.65 out at 45°, is (0.46, 0.46), where the arrowhead sits; change the radius and `tip`
      // together.
      dl.PathArcTo(c, h * 0.65f, -kPi * 0.25f, kPi * 1.35f, 28);
      dl.PathStroke(col, 0, w * 1.3f);
      const ImVec2 tip = p(0.46f, 0.46f);
      tri(ImVec2(tip.x + h * 0.35f, tip.y - h * 0.15f), ImVec2(tip.x - h * 0.25f, tip.y - h * 0.3f),
          ImVec2(tip.x + h * 0.05f, tip.y + h * 0.3f));
      break;
    }
    case ImageIcon::reposition:
      dl.AddCircleFilled(p(0, 0.3f), h * 0.5f, col, 28);
      tri(p(-0.43f, 0.05f), p(0.43f, 0.05f), p(0, -0.9f));
      // Translucent black over the finished pin suggests a hole, so it has to come last.
      dl.AddCircleFilled(p(0, 0.3f), h * 0.2f, IM_COL32(0, 0, 0, 110), 20);
      break;
    case ImageIcon::home:
      tri(p(0, 0.85f), p(-0.9f, 0.05f), p(0.9f, 0.05f));
      // The walls begin at 0.1, above the roof's base at 0.05, so no gap opens between them.
      dl.AddRectFilled(p(-0.6f, 0.1f), p(0.6f, -0.8f), col);
      dl.AddRectFilled(p(-0.15f, -0.25f), p(0.15f, -0.8f), IM_COL32(0, 0, 0, 110));
      break;
    case ImageIcon::close:
      dl.AddLine(p(-0.6f, 0.6f), p(0.6f, -0.6f), col, w * 1.5f);
      dl.AddLine(p(-0.6f, -0.6f), p(0.6f, 0.6f), col, w * 1.5f);
      break;
    case ImageIcon::check: {
      const ImVec2 pts[3] = {p(-0.7f, 0.0f), p(-0.2f, -0.55f), p(0.75f, 0.6f)};
      dl.AddPolyline(pts, 3, col, 0, w * 1.6f);
      break;
    }
    case ImageIcon::settings: {
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi / 4.0f;
        // Eight teeth, 45° apart. The ring drawn over them spans about 0.31 to 0.69 of h, which
        // hides their inner ends at 0.45 and leaves the middle open.
        dl.AddLine(ImVec2(c.x + std::cos(a) * h * 0.45f, c.y + std::sin(a) * h * 0.45f),
                   ImVec2(c.x + std::cos(a) * h * 0.9f, c.y + std::sin(a) * h * 0.9f), col,
                   w * 2.0f);
      }
      dl.AddCircle(c, h * 0.5f, col, 32, w * 1.6f);
      break;
    }
    case ImageIcon::cart: {
      const ImVec2 pts[4] = {p(-0.9f, 0.7f), p(-0.6f, 0.7f), p(-0.35f, -0.35f), p(0.65f, -0.35f)};
      dl.AddPolyline(pts, 4, col, 0, w * 1.2f);
      dl.AddQuadFilled(p(-0.52f, 0.4f), p(0.85f, 0.4f), p(0.65f, -0.15f), p(-0.38f, -0.15f), col);
      dl.AddCircleFilled(p(-0.25f, -0.65f), h * 0.14f, col, 12);
      dl.AddCircleFilled(p(0.5f, -0.65f), h * 0.14f, col, 12);
      break;
    }
    case ImageIcon::star: {
      ImVec2 pts[10];
      for (int i = 0; i < 10; ++i) {
        // Points lie 36° apart starting from the top, even ones on the outer radius and odd ones
        // on the inner.
        const float a = kPi * 0.5f + float(i) * kPi / 5.0f;
        const float rr = (i % 2 == 0) ? 0.9f : 0.38f;
        pts[i] = p(std::cos(a) * rr, std::sin(a) * rr);
      }
      // Each tip joins its two inner neighbours; (i + 9) % 10 is i - 1 without going negative, so
      // tip 0 uses point 9. The pentagon of inner points then fills the middle.
      for (int i = 0; i < 10; i += 2) tri(pts[i], pts[(i + 9) % 10], pts[(i + 1) % 10]);
      ImVec2 inner[5];
      for (int i = 0; i < 5; ++i) inner[i] = pts[i * 2 + 1];
      dl.AddConvexPolyFilled(inner, 5, col);
      break;
    }
    case ImageIcon::lock:
      // From π to 2π is the upper half circle with y down. The two short lines carry its ends from
      // 0.2 to the body's top at 0.05.
      dl.PathArcTo(p(0, 0.2f), h * 0.38f, kPi, kPi * 2.0f, 16);
      dl.PathStroke(col, 0, w * 1.2f);
      dl.AddLine(p(-0.38f, 0.2f), p(-0.38f, 0.05f), col, w * 1.2f);
      dl.AddLine(p(0.38f, 0.2f), p(0.38f, 0.05f), col, w * 1.2f);
      dl.AddRectFilled(p(-0.65f, 0.05f), p(0.65f, -0.85f), col, w * 0.5f);
      break;
    case ImageIcon::sound:
      dl.AddRectFilled(p(-0.8f, 0.3f), p(-0.45f, -0.3f), col);
      // These two triangles form the speaker's cone, and the arcs after them open 54° to either
      // side of its axis.
      tri(p(-0.5f, 0.3f), p(0.05f, 0.75f), p(0.05f, -0.75f));
      tri(p(-0.5f, 0.3f), p(0.05f, -0.75f), p(-0.5f, -0.3f));
      dl.PathArcTo(p(0.05f, 0), h * 0.45f, -kPi * 0.3f, kPi * 0.3f, 10);
      dl.PathStroke(col, 0, w);
      dl.PathArcTo(p(0.05f, 0), h * 0.75f, -kPi * 0.3f, kPi * 0.3f, 12);
      dl.PathStroke(col, 0, w);
      break;
    case ImageIcon::video:
      dl.AddRect(p(-0.9f, 0.65f), p(0.9f, -0.65f), col, w, 0, w);
      tri(p(-0.25f, 0.35f), p(-0.25f, -0.35f), p(0.4f, 0));
      break;
    case ImageIcon::gift:
      dl.AddRectFilled(p(-0.75f, 0.2f), p(0.75f, -0.85f), col, w * 0.3f);
      dl.AddRectFilled(p(-0.85f, 0.45f), p(0.85f, 0.2f), col, w * 0.3f);
      // The ribbon darkens both boxes, so it follows them.
      dl.AddRectFilled(p(-0.1f, 0.45f), p(0.1f, -0.85f), IM_COL32(0, 0, 0, 110));
      dl.AddCircle(p(-0.25f, 0.62f), h * 0.2f, col, 12, w);
      dl.AddCircle(p(0.25f, 0.62f), h * 0.2f, col, 12, w);
      break;
    case ImageIcon::motorbike: {
      // Two wheels, the frame between them, the tank and seat on top, the fork raked forward.
      dl.AddCircle(p(-0.58f, -0.4f), h * 0.32f, col, 20, w);
      dl.AddCircle(p(0.58f, -0.4f), h * 0.32f, col, 20, w);
      // The frame starts at the rear wheel's centre and the fork at the front one's; a wheel that
      // moves needs its end moved too.
      const ImVec2 frame[4] = {p(-0.58f, -0.4f), p(-0.12f, 0.1f), p(0.3f, 0.1f), p(0.02f, -0.4f)};
      dl.AddPolyline(frame, 4, col, 0, w);
      dl.AddLine(p(0.58f, -0.4f), p(0.36f, 0.38f), col, w);  // the fork
      dl.AddLine(p(0.26f, 0.42f), p(0.52f, 0.46f), col, w);  // the bars
      dl.AddQuadFilled(p(-0.42f, 0.3f), p(0.3f, 0.3f), p(0.22f, 0.06f), p(-0.32f, 0.06f), col);
      break;
    }
  }
}

}  // namespace engine::ui::detail
