#include "engine/ui/detail/fonts.h"

#include <imgui_internal.h>

#include <fontconfig/fontconfig.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/log.h"

namespace engine::ui::detail {

namespace {

// Baked pixel heights: small text scales the first, titles the second; both
// stay sharp within the sizes the game uses.
constexpr float kSmallPixels = 20.0f;
constexpr float kLargePixels = 48.0f;
constexpr float kPickLargeAbove = 26.0f;
constexpr const char* kFamily = "WenQuanYi Micro Hei";

// The interface face: one that draws Chinese and Latin, found through
// fontconfig (WenQuanYi Micro Hei first, which the game is laid out for, else
// any face with Chinese). Looked up once per process.
struct FontFace {
  std::string file;
  int index = 0;  // face within a collection (.ttc)
};

bool has_chinese(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
  // 中 and 文: a face with these has the common Chinese block.
  return FcCharSetHasChar(chars, 0x4E2D) && FcCharSetHasChar(chars, 0x6587);
}

std::optional<FontFace> face_of(FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  int index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  return FontFace{reinterpret_cast<const char*>(file), index};
}

std::optional<FontFace> find_face() {
  if (!FcInit()) return std::nullopt;
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddString(want, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  std::optional<FontFace> found;
  FcResult result = FcResultNoMatch;
  if (FcFontSet* fonts = FcFontSort(nullptr, want, FcFalse, nullptr, &result)) {
    for (int i = 0; i < fonts->nfont && !found; ++i)
      if (has_chinese(fonts->fonts[i])) found = face_of(fonts->fonts[i]);
    FcFontSetDestroy(fonts);
  }
  FcPatternDestroy(want);
  return found;
}

const std::optional<FontFace>& interface_face() {
  static const std::optional<FontFace> face = [] {
    std::optional<FontFace> f = find_face();
    if (!f)
      log::error(std::string("Interface: no font with Chinese characters was found through "
                             "fontconfig (the game looks for ") +
                 kFamily +
                 ", Debian package fonts-wqy-microhei); texts use the built-in "
                 "Latin font and Chinese texts show as boxes");
    return f;
  }();
  return face;
}

// The face's file, read for one build of the atlas and let go after it.
std::vector<unsigned char> read_face(const FontFace& face) {
  std::ifstream in(face.file, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  if (b.empty())
    log::error("Interface: the font " + face.file +
               " cannot be read; texts use the built-in Latin font");
  return b;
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
  const std::optional<FontFace>& face = interface_face();
  std::vector<unsigned char> file;
  if (face) file = read_face(*face);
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
  cfg.FontDataOwnedByAtlas = false;  // the bytes are freed once the atlas is built
  cfg.FontNo = face->index;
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
  // The baked glyphs are all that is drawn from: the face's bytes (megabytes)
  // go now, and a later build with new glyphs reads the file again.
  atlas.ClearInputData();
}

ImFont* Fonts::pick(float pixels) const { return pixels > kPickLargeAbove ? large_ : small_; }

}  // namespace engine::ui::detail
