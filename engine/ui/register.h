#pragma once

namespace engine {

// Registers the interface components for scene files: Canvas, UiRect, RectMask,
// Text, Image, Button, Slider, Scrollbar, ScrollRect and Dropdown. Safe to call again.
void register_ui_components();

}  // namespace engine
