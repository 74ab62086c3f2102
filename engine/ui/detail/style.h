#pragma once
// The interface's shared look on Dear ImGui draw lists: soft shadows, rounded
// and outlined panels, and the vector icons buttons show in place of words.
#include <imgui.h>

#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui::detail {

// The soft shadow under an image, `scale` pixels to a canvas unit.
void draw_shadow(ImDrawList& dl, const Image& image, const ScreenRect& rect, float scale);
// Draws a rectangle-shaped image with rounded corners (its fill cutting it
// along its length); false when the image needs the plain path (another
// shape, a radial fill, no rounding).
bool draw_rounded(ImDrawList& dl, const Image& image, const ScreenRect& rect, float scale,
                  ImTextureID texture, ImU32 color);
void draw_outline(ImDrawList& dl, const Image& image, const ScreenRect& rect, float scale);
// The icon, centred in `rect`, `size` pixels across.
void draw_icon(ImDrawList& dl, ImageIcon icon, ImVec2 centre, float size, ImU32 color);

}  // namespace engine::ui::detail
