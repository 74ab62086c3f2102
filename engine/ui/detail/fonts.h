#pragma once
// The interface font: WenQuanYi Micro Hei (or another face with Chinese,
// found through fontconfig) baked by Dear ImGui at two pixel sizes, with only
// the glyphs that the game's texts use (ASCII and Latin-1 always). Texts ask
// for their characters; the atlas is rebuilt, between two frames, when new
// ones appear. Without such a face, ImGui's built-in Latin font stands in and
// the loss is reported once.
//
// Baking takes tens of milliseconds, so it can run on another thread while the
// world is drawn (start_build, then finish_build before the interface is).
#include <imgui.h>

#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui::detail {

class Fonts {
 public:
  Fonts();
  ~Fonts();  // waits for a bake still running
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Marks the characters of a text as wanted; true when some are new.
  bool want(std::string_view utf8);
  bool needs_build() const { return dirty_; }
  // Asks for a new build (the baked pixels went with a render context).
  void invalidate() { dirty_ = true; }
  // Rebuilds `atlas` with every wanted glyph. Call outside an ImGui frame.
  void build(ImFontAtlas& atlas);
  // The same build on another thread: nothing may read or change `atlas`, nor
  // ask for a font, until finish_build().
  void start_build(ImFontAtlas& atlas);
  bool building() const { return baking_.valid(); }
  // Waits for a started build and takes its fonts; false when none was started.
  // Characters wanted meanwhile leave needs_build() set.
  bool finish_build();
  bool has(unsigned codepoint) const;
  // The baked font to draw `pixels`-high text with (ImGui scales it).
  ImFont* pick(float pixels) const;
  ImFont* default_font() const { return small_; }
  bool fallback() const { return fallback_; }

  // Starts finding and reading the face on another thread (the window takes
  // a while to open); the first build takes what was read.
  static void read_face_ahead();

  // What one bake made (see fonts.cpp).
  struct Baked {
    ImFont* small = nullptr;
    ImFont* large = nullptr;
    bool fallback = false;
    std::vector<uint8_t> built;
    std::string error;  // reported by the thread that takes the fonts
  };

 private:
  void take(Baked baked);
  std::vector<uint8_t> wanted_;  // one flag per 16-bit code point
  std::vector<uint8_t> built_;
  ImFont* small_ = nullptr;
  ImFont* large_ = nullptr;
  bool dirty_ = true;
  bool fallback_ = false;
  std::future<Baked> baking_;
};

}  // namespace engine::ui::detail
