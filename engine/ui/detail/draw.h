#pragma once
// Drawing helpers on Dear ImGui draw lists: aligned, wrapped text and images
// with their fills.
#include <imgui.h>

#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui::detail {

ImU32 to_imgui(Color c);

struct TextLine {
  const char* begin;
  const char* end;
  float width;  // pixels
};
// Breaks text into lines at "\n" and, when wrap_width > 0, where a line would
// grow wider than that (between words, or anywhere in a word too long to fit).
std::vector<TextLine> break_lines(ImFont* font, float pixels, std::string_view text,
                                  float wrap_width);

void draw_text(ImDrawList& dl, ImFont* font, float pixels, const ScreenRect& rect,
               std::string_view text, TextAlignment alignment, float line_spacing, bool wrap,
               ImU32 color);

// What an image shows, as triangles (three points each) in the rectangle's
// own 0 … 1 space, x right and y up.
struct FillShape {
  std::vector<Vec2> triangles;
  float area() const;
};
FillShape fill_shape(ImageType type, FillMethod method, int origin, bool clockwise, float amount,
                     ImageShape shape = ImageShape::rectangle, float ring_thickness = 0.25f);

// Draws the shape over `rect` with the picture `texture` (0 for plain colour).
void draw_image(ImDrawList& dl, const ScreenRect& rect, const FillShape& shape, ImTextureID texture,
                ImU32 color);

}  // namespace engine::ui::detail
