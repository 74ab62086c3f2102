#pragma once
// Helpers for the immediate-mode pass (Behaviour::on_gui), on top of Dear
// ImGui, in the terms that pass is usually written in: windows at a rectangle
// that the player may drag, labels in a rectangle with a style. Rectangles are
// surface pixels from the top-left corner. Plain ImGui calls work here too.
#include <functional>
#include <string_view>

#include "engine/math/math.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui::gui {

struct LabelStyle {
  Color text_color{1.0f};
  TextAlignment alignment = TextAlignment::upper_left;
  float font_size = 0.0f;  // pixels; 0: the interface's default size
  bool wrap = true;
};

// The style labels have unless told otherwise (white, upper left).
LabelStyle default_label_style();

// A window with `title` (none: no title bar) whose contents `content` draws;
// labels inside it place their rectangles relative to the window. The window
// is tinted by `color` and, when `draggable`, follows the pointer that drags
// it. Returns where the window is now: hand it back next frame to keep it
// there (a different rectangle moves it).
ScreenRect window(int id, const ScreenRect& rect, std::string_view title,
                  const std::function<void()>& content, bool draggable = true,
                  Color color = Color(1.0f));

// A label in the current window (or on the screen outside one).
void label(const ScreenRect& rect, std::string_view text, const LabelStyle& style = {});

}  // namespace engine::ui::gui
