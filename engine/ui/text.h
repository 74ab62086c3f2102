#pragma once
// A label: UTF-8 text (Chinese and Latin alike) in the interface font, broken
// into lines at "\n" and, with `wrap`, where a line would leave the rectangle.
// Text outside the rectangle is still drawn (it overflows).
#include <string>

#include "engine/core/reflect.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAlignment {
  upper_left,
  upper_center,
  upper_right,
  middle_left,
  middle_center,
  middle_right,
  lower_left,
  lower_center,
  lower_right
};

class Text final : public Graphic {
 public:
  Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }  // dark grey, readable on light panels

  std::string text;
  float font_size = 14.0f;  // canvas units (pixels at scale 1)
  TextAlignment alignment = TextAlignment::upper_left;
  float line_spacing = 1.0f;  // times the font's line height
  bool wrap = true;

  template <class F>
  void fields(F& f) {
    graphic_fields(f);
    f("text", text);
    f("font_size", font_size);
    f("alignment", alignment);
    f("line_spacing", line_spacing);
    f("wrap", wrap);
  }
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::TextAlignment, {engine::ui::TextAlignment::upper_left, "upper_left"},
                  {engine::ui::TextAlignment::upper_center, "upper_center"},
                  {engine::ui::TextAlignment::upper_right, "upper_right"},
                  {engine::ui::TextAlignment::middle_left, "middle_left"},
                  {engine::ui::TextAlignment::middle_center, "middle_center"},
                  {engine::ui::TextAlignment::middle_right, "middle_right"},
                  {engine::ui::TextAlignment::lower_left, "lower_left"},
                  {engine::ui::TextAlignment::lower_center, "lower_center"},
                  {engine::ui::TextAlignment::lower_right, "lower_right"});
