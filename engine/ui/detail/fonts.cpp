#include "engine/ui/detail/fonts.h"

#include <imgui_internal.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"

namespace engine::ui::detail {

namespace {

// Baked pixel heights: small text scales the first, titles the second; both
// stay sharp within the sizes the game uses.
constexpr float kSmallPixels = 20.0f;
constexpr float kLargePixels = 48.0f;
constexpr float kPickLargeAbove = 26.0f;

// The file is read once per process and shared by every atlas built from it.
const std::vector<unsigned char>& font_file() {
  static const std::vector<unsigned char> bytes = [] {
    std::ifstream in(STUNTBIKE_UI_FONT, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    if (b.empty())
      log::warning(std::string("Interface: the font ") + STUNTBIKE_UI_FONT +
                   " cannot be read; texts use the built-in Latin font");
    return b;
  }();
  return bytes;
}

}  // namespace

Fonts::Fonts() : wanted_(IM_UNICODE_CODEPOINT_MAX + 1, 0), built_(IM_UNICODE_CODEPOINT_MAX + 1, 0) {
  for (unsigned c = 0x20; c <= 0xFF; ++c) wanted_[c] = 1;
  wanted_[0x2026] = 1;  // the ellipsis that cut texts end with
  wanted_[0xFFFD] = 1;  // shown for characters the font lacks
}

bool Fonts::want(std::string_view utf8) {
  bool added = false;
  const char* s = utf8.data();
  const char* end = s + utf8.size();
  while (s < end) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, s, end);
    if (n <= 0) break;
    s += n;
    if (c < 0x20 || c > IM_UNICODE_CODEPOINT_MAX || wanted_[c]) continue;
    wanted_[c] = 1;
    added = true;
  }
  if (added) dirty_ = true;
  return added;
}

bool Fonts::has(unsigned codepoint) const {
  return codepoint <= IM_UNICODE_CODEPOINT_MAX && built_[codepoint];
}

void Fonts::build(ImFontAtlas& atlas) {
  dirty_ = false;
  atlas.Clear();
  const auto& file = font_file();
  if (file.empty()) {
    fallback_ = true;
    ImFontConfig cfg;
    cfg.SizePixels = 13.0f;
    small_ = large_ = atlas.AddFontDefault(&cfg);
    atlas.Build();
    for (unsigned c = 0x20; c <= 0xFF; ++c) built_[c] = 1;
    return;
  }
  ImFontGlyphRangesBuilder b;
  for (unsigned c = 0; c <= IM_UNICODE_CODEPOINT_MAX; ++c)
    if (wanted_[c]) b.AddChar(ImWchar(c));
  ranges_.clear();
  b.BuildRanges(&ranges_);
  ImFontConfig cfg;
  cfg.FontDataOwnedByAtlas = false;  // the bytes live in font_file()
  cfg.FontNo = 0;
  cfg.OversampleH = 2;
  cfg.OversampleV = 1;
  void* data = const_cast<unsigned char*>(file.data());
  small_ = atlas.AddFontFromMemoryTTF(data, int(file.size()), kSmallPixels, &cfg, ranges_.Data);
  large_ = atlas.AddFontFromMemoryTTF(data, int(file.size()), kLargePixels, &cfg, ranges_.Data);
  if (!small_ || !large_ || !atlas.Build()) {
    log::error("Interface: the font atlas cannot be built");
    atlas.Clear();
    small_ = large_ = atlas.AddFontDefault();
    atlas.Build();
    fallback_ = true;
    return;
  }
  for (unsigned c = 0; c <= IM_UNICODE_CODEPOINT_MAX; ++c)
    built_[c] = wanted_[c] && small_->FindGlyphNoFallback(ImWchar(c)) != nullptr;
}

ImFont* Fonts::pick(float pixels) const { return pixels > kPickLargeAbove ? large_ : small_; }

}  // namespace engine::ui::detail
