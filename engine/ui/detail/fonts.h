#pragma once
// The interface font: WenQuanYi Micro Hei (or another face with Chinese,
// found through fontconfig) baked by Dear ImGui at two pixel sizes, with only
// the glyphs that the game's texts use (ASCII and Latin-1 always). Texts ask
// for their characters; the atlas is rebuilt, between two frames, when new
// ones appear. Without such a face, ImGui's built-in Latin font stands in and
// the loss is reported once.
#include <imgui.h>

#include <string_view>
#include <vector>

namespace engine::ui::detail {

class Fonts {
 public:
  Fonts();
  // Marks the characters of a text as wanted; true when some are new.
  bool want(std::string_view utf8);
  bool needs_build() const { return dirty_; }
  // Asks for a new build (the baked pixels went with a render context).
  void invalidate() { dirty_ = true; }
  // Rebuilds `atlas` with every wanted glyph. Call outside an ImGui frame.
  void build(ImFontAtlas& atlas);
  bool has(unsigned codepoint) const;
  // The baked font to draw `pixels`-high text with (ImGui scales it).
  ImFont* pick(float pixels) const;
  ImFont* default_font() const { return small_; }
  bool fallback() const { return fallback_; }

 private:
  std::vector<uint8_t> wanted_;  // one flag per 16-bit code point
  std::vector<uint8_t> built_;
  ImVector<ImWchar> ranges_;
  ImFont* small_ = nullptr;
  ImFont* large_ = nullptr;
  bool dirty_ = true;
  bool fallback_ = false;
};

}  // namespace engine::ui::detail
