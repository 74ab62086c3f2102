#pragma once
// The interface as an engine system. It owns the Dear ImGui context and every
// frame:
//
// 1. begin_frame (after input is sampled): when pointers went down, moved or
//    came up (or the wheel turned), lays the canvases out and hands the
//    changes to the widgets, topmost first: later siblings over earlier ones,
//    higher canvas sort orders over lower, an open drop-down list over
//    everything, windows of the immediate-mode pass over all canvases.
//    Inactive objects take no part; a click goes only to the topmost button.
//    This runs headless too: scripted clicks and the game's rules see the same
//    routing with or without a window.
// 2. gui (after rendering), only where something is drawn (a window, or
//    draw_headless for tests that read the draw lists): lays out again, builds
//    any glyphs that new texts need, starts an ImGui frame the size of the
//    window (headless: set_headless_screen_size or else the first canvas's
//    reference resolution), draws every canvas through ImGui's draw lists,
//    runs every behaviour's on_gui, and ends the frame; the renderer puts
//    ImGui's draw data on screen. Headless, none of it happens: nothing would
//    be seen.
//
// Fonts: wqy-microhei with glyphs for the texts actually used — every Text and
// Dropdown, ASCII, and whatever add_glyphs() was given (the language table),
// baked on the first drawn frame.
#include <imgui.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "engine/math/math.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class Dropdown;
class Selectable;
class ScrollRect;

class UiSystem final : public System {
 public:
  UiSystem();
  ~UiSystem() override;

  // The current runtime's interface, or null when none was made yet.
  static UiSystem* find();

  // Size of the drawing surface in pixels.
  Vec2 screen_size() const;
  // Headless surface size (0 × 0: the first canvas's reference resolution).
  void set_headless_screen_size(int width, int height);

  // Makes sure the font has these characters (texts shown outside Text
  // components, such as the language table). The atlas grows before the next
  // frame is drawn.
  void add_glyphs(std::string_view utf8);
  // Characters the font atlas holds now.
  bool has_glyph(unsigned codepoint) const;

  // Canvases enter and leave as they are enabled and disabled; nothing else
  // needs to call these.
  void add_canvas(Canvas& canvas);
  void remove_canvas(Canvas& canvas);

  // Lays every canvas out now (the system does when pointers or drawing need it).
  void update_layout();

  // Draws (and bakes fonts, and runs on_gui) without a window, so that tests
  // can read the draw lists; off by default.
  void set_draw_headless(bool on);
  // A frame of the interface is drawn: a window is open, or draw_headless.
  bool drawing() const;
  // The object whose graphic is topmost at a point (pixels from the lower-left
  // corner, as Input gives them), or null.
  GameObject* hit_test(Vec2 position) const;
  // The centre of an interface object's visible rectangle in pixels from the
  // lower-left corner (the scripted-input locator).
  bool locate(std::string_view path, Vec2& position, std::string& why);

  // The draw list the canvases were drawn into last frame (tests read its vertices).
  const ImDrawList* canvas_draw_list() const;
  ImGuiContext* imgui_context() const { return context_; }

  // Starts finding and reading the interface font on another thread, for a
  // window about to open: the first bake of the glyphs then need not wait.
  static void read_font_ahead();

  void begin_frame() override;
  // Glyphs that the interface will ask for are baked on another thread while
  // the world is drawn; gui() takes them.
  void render() override;
  void gui() override;
  void scene_unloading() override;

 private:
  struct Impl;
  void dispatch_pointers();
  void draw_canvases(ImDrawList& dl);

  ImGuiContext* context_ = nullptr;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::ui
