#include "engine/ui/detail/draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine::ui::detail {

ImU32 to_imgui(Color c) {
  const Color k = glm::clamp(c, Color(0.0f), Color(1.0f));
  return ImGui::ColorConvertFloat4ToU32(ImVec4(k.r, k.g, k.b, k.a));
}

std::vector<TextLine> break_lines(ImFont* font, float pixels, std::string_view text,
                                  float wrap_width) {
  std::vector<TextLine> lines;
  const float scale = pixels / font->FontSize;
  const char* s = text.data();
  const char* const end = s + text.size();
  auto width = [&](const char* a, const char* b) {
    return font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, a, b).x;
  };
  while (true) {
    const char* nl = std::find(s, end, '\n');
    // One paragraph, cut into lines that fit.
    const char* p = s;
    do {
      const char* cut = nl;
      if (wrap_width > 0.0f && width(p, nl) > wrap_width) {
        cut = font->CalcWordWrapPositionA(scale, p, nl, wrap_width);
        if (cut == p) cut = p + 1;                        // always take at least one byte
        while (cut < nl && (*cut & 0xC0) == 0x80) ++cut;  // never split a character
      }
      const char* line_end = cut;
      while (line_end > p && (line_end[-1] == ' ' || line_end[-1] == '\r')) --line_end;
      lines.push_back({p, line_end, width(p, line_end)});
      p = cut;
      while (p < nl && *p == ' ') ++p;  // a wrapped line starts at its word
    } while (p < nl);
    if (nl == end) break;
    s = nl + 1;
  }
  return lines;
}

void draw_text(ImDrawList& dl, ImFont* font, float pixels, const ScreenRect& rect,
               std::string_view text, TextAlignment alignment, float line_spacing, bool wrap,
               ImU32 color) {
  if (text.empty() || pixels <= 0.0f || !font) return;
  const auto lines = break_lines(font, pixels, text, wrap ? rect.width : 0.0f);
  const float line_height = pixels * line_spacing;
  const float total = line_height * float(lines.size() - 1) + pixels;
  const int a = int(alignment);
  const int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
  float y = rect.y;
  if (row == 1) y = rect.y + (rect.height - total) * 0.5f;
  if (row == 2) y = rect.y + rect.height - total;
  for (const TextLine& l : lines) {
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - l.width) * 0.5f;
    if (column == 2) x = rect.x + rect.width - l.width;
    // Whole pixels keep small text crisp.
    dl.AddText(font, pixels, ImVec2(std::floor(x), std::floor(y)), color, l.begin, l.end);
    y += line_height;
  }
}

namespace {

// Segments of a full turn of an ellipse or ring: smooth at the sizes gauges
// are drawn at.
constexpr int kRoundSegments = 96;

// Where a ray from the centre of the square [-1, 1]² at `degrees` leaves it.
Vec2 square_edge(float degrees) {
  const float r = degrees * kDeg2Rad;
  const Vec2 d(std::cos(r), std::sin(r));
  const float t = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
  return d * t;
}

Vec2 to_unit(Vec2 square) { return (square + Vec2(1.0f)) * 0.5f; }

Vec2 on_ellipse(float degrees, float radius) {
  const float r = degrees * kDeg2Rad;
  return {0.5f + radius * std::cos(r), 0.5f + radius * std::sin(r)};
}

void add_triangle(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c) {
  out.push_back(a);
  out.push_back(b);
  out.push_back(c);
}

// Slivers left where a clip line only touches a triangle are dropped.
void add_fan(std::vector<Vec2>& out, const std::vector<Vec2>& polygon) {
  for (size_t i = 1; i + 1 < polygon.size(); ++i) {
    const Vec2 p = polygon[i] - polygon[0], q = polygon[i + 1] - polygon[0];
    if (std::fabs(p.x * q.y - p.y * q.x) > 1e-9f)
      add_triangle(out, polygon[0], polygon[i], polygon[i + 1]);
  }
}

// The part of a shape swept from `start` degrees through `sweep` degrees
// (negative: clockwise on screen, y being up) about the centre.
void sweep_shape(ImageShape shape, float thickness, float start, float sweep,
                 std::vector<Vec2>& out) {
  if (shape == ImageShape::rectangle) {
    std::vector<Vec2> fan{{0.5f, 0.5f}, to_unit(square_edge(start))};
    const float dir = sweep < 0.0f ? -1.0f : 1.0f;
    const float length = std::fabs(sweep);
    // The square's corners lie at 45° + k·90°; the edge bends there.
    float first = std::fmod(dir * (45.0f - start), 90.0f);
    if (first < 0.0f) first += 90.0f;
    for (float a = first; a < length; a += 90.0f)
      if (a > 0.0f) fan.push_back(to_unit(square_edge(start + dir * a)));
    fan.push_back(to_unit(square_edge(start + sweep)));
    add_fan(out, fan);
    return;
  }
  const int n = std::max(1, int(std::ceil(std::fabs(sweep) / 360.0f * float(kRoundSegments))));
  const float inner = 0.5f * (1.0f - clamp01(thickness));
  for (int i = 0; i < n; ++i) {
    const float a0 = start + sweep * float(i) / float(n);
    const float a1 = start + sweep * float(i + 1) / float(n);
    if (shape == ImageShape::ellipse) {
      add_triangle(out, {0.5f, 0.5f}, on_ellipse(a0, 0.5f), on_ellipse(a1, 0.5f));
    } else {
      const Vec2 o0 = on_ellipse(a0, 0.5f), o1 = on_ellipse(a1, 0.5f);
      const Vec2 i0 = on_ellipse(a0, inner), i1 = on_ellipse(a1, inner);
      add_triangle(out, i0, o0, o1);
      add_triangle(out, i0, o1, i1);
    }
  }
}

// Keeps what lies between lo and hi along one axis (0: x, 1: y).
void clip_band(std::vector<Vec2>& triangles, int axis, float lo, float hi) {
  auto clip = [axis](const std::vector<Vec2>& poly, float edge, bool keep_above) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool a_in = keep_above ? a[axis] >= edge : a[axis] <= edge;
      const bool b_in = keep_above ? b[axis] >= edge : b[axis] <= edge;
      if (a_in) out.push_back(a);
      if (a_in != b_in) out.push_back(a + (b - a) * ((edge - a[axis]) / (b[axis] - a[axis])));
    }
    return out;
  };
  std::vector<Vec2> kept;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    std::vector<Vec2> poly{triangles[t], triangles[t + 1], triangles[t + 2]};
    poly = clip(poly, lo, true);
    if (poly.size() >= 3) poly = clip(poly, hi, false);
    if (poly.size() >= 3) add_fan(kept, poly);
  }
  triangles.swap(kept);
}

}  // namespace

float FillShape::area() const {
  float a = 0.0f;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const Vec2 p = triangles[t + 1] - triangles[t], q = triangles[t + 2] - triangles[t];
    a += 0.5f * std::fabs(p.x * q.y - p.y * q.x);
  }
  return a;
}

FillShape fill_shape(ImageType type, FillMethod method, int origin, bool clockwise, float amount,
                     ImageShape shape, float ring_thickness) {
  FillShape s;
  const float f = type == ImageType::simple ? 1.0f : clamp01(amount);
  if (f <= 0.0f) return s;
  if (f < 1.0f && method == FillMethod::radial_360) {
    // A pie from the centre, starting at the middle of the origin's side
    // (bottom, right, top, left) and sweeping f of a turn; clockwise on screen
    // is towards smaller angles, y being up.
    const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = starts[std::clamp(origin, 0, 3)];
    sweep_shape(shape, ring_thickness, start, (clockwise ? -360.0f : 360.0f) * f, s.triangles);
    return s;
  }
  if (shape == ImageShape::rectangle)
    s.triangles = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  else
    sweep_shape(shape, ring_thickness, 0.0f, 360.0f, s.triangles);
  if (f >= 1.0f) return s;
  const bool from_far_end = origin == 1;  // right, or top
  clip_band(s.triangles, method == FillMethod::horizontal ? 0 : 1, from_far_end ? 1.0f - f : 0.0f,
            from_far_end ? 1.0f : f);
  return s;
}

void draw_image(ImDrawList& dl, const ScreenRect& rect, const FillShape& shape, ImTextureID texture,
                ImU32 color) {
  const size_t n = shape.triangles.size() / 3 * 3;
  if (n < 3 || rect.empty()) return;
  const bool textured = texture != ImTextureID(0);
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  if (textured) dl.PushTextureID(texture);
  dl.PrimReserve(int(n), int(n));
  const ImDrawIdx base = ImDrawIdx(dl._VtxCurrentIdx);
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = shape.triangles[i];
    const ImVec2 pos(rect.x + p.x * rect.width, rect.y + (1.0f - p.y) * rect.height);
    // Pictures' rows run from the top, so v grows downwards.
    const ImVec2 uv = textured ? ImVec2(p.x, 1.0f - p.y) : white;
    dl.PrimWriteVtx(pos, uv, color);
    dl.PrimWriteIdx(ImDrawIdx(base + i));
  }
  if (textured) dl.PopTextureID();
}

}  // namespace engine::ui::detail
