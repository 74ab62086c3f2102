#include "engine/ui/detail/fonts.h"

#include <imgui_internal.h>

#include <fontconfig/fontconfig.h>

#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <utility>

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

// The face and its file, looked up and read on another thread at start-up
// (Fonts::read_face_ahead). Touched by the main thread only.
struct FaceRead {
  std::optional<FontFace> face;
  std::vector<unsigned char> bytes;
};
std::future<FaceRead> face_read_ahead;
std::vector<unsigned char> bytes_read_ahead;  // until the first build takes them
bool face_looked_up = false;

// The whole file in one read: a byte at a time through a stream buffer, the
// 5 MB face took tens of milliseconds.
std::vector<unsigned char> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

const std::optional<FontFace>& interface_face() {
  static const std::optional<FontFace> face = [] {
    face_looked_up = true;
    std::optional<FontFace> f;
    if (face_read_ahead.valid()) {
      FaceRead read = face_read_ahead.get();
      f = std::move(read.face);
      bytes_read_ahead = std::move(read.bytes);
    } else {
      f = find_face();
    }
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

// Bakes every wanted glyph into `atlas`, from the face's bytes (read here when
// none are given). Touches nothing but its arguments: it may run on any thread.
Fonts::Baked bake(ImFontAtlas& atlas, const std::vector<uint8_t>& wanted,
                  const std::optional<FontFace>& face, std::vector<unsigned char> file) {
  Fonts::Baked out;
  out.built.assign(wanted.size(), 0);
  atlas.Clear();
  if (face && file.empty()) {
    file = read_file(face->file);
    if (file.empty())
      out.error = "Interface: the font " + face->file +
                  " cannot be read; texts use the built-in Latin font";
  }
  auto latin_only = [&out] {
    out.fallback = true;
    for (unsigned c = 0x20; c <= 0xFF; ++c) out.built[c] = 1;
  };
  if (file.empty()) {
    ImFontConfig cfg;
    cfg.SizePixels = 13.0f;
    out.small = out.large = atlas.AddFontDefault(&cfg);
    atlas.Build();
    latin_only();
    return out;
  }
  ImFontGlyphRangesBuilder b;
  for (unsigned c = 0; c < wanted.size(); ++c)
    if (wanted[c]) b.AddChar(ImWchar(c));
  ImVector<ImWchar> ranges;  // read while the atlas is built only
  b.BuildRanges(&ranges);
  ImFontConfig cfg;
  cfg.FontDataOwnedByAtlas = false;  // the bytes are freed once the atlas is built
  cfg.FontNo = face->index;
  cfg.OversampleH = 2;
  cfg.OversampleV = 1;
  void* data = file.data();
  out.small = atlas.AddFontFromMemoryTTF(data, int(file.size()), kSmallPixels, &cfg, ranges.Data);
  out.large = atlas.AddFontFromMemoryTTF(data, int(file.size()), kLargePixels, &cfg, ranges.Data);
  if (!out.small || !out.large || !atlas.Build()) {
    out.error = "Interface: the font atlas cannot be built";
    atlas.Clear();
    out.small = out.large = atlas.AddFontDefault();
    atlas.Build();
    latin_only();
    return out;
  }
  for (unsigned c = 0; c < wanted.size(); ++c)
    out.built[c] = wanted[c] && out.small->FindGlyphNoFallback(ImWchar(c)) != nullptr;
  // The baked glyphs are all that is drawn from: the face's bytes (megabytes)
  // go now, and a later build with new glyphs reads the file again.
  atlas.ClearInputData();
  return out;
}

}  // namespace

void Fonts::read_face_ahead() {
  if (face_looked_up || face_read_ahead.valid()) return;
  face_read_ahead = std::async(std::launch::async, [] {
    FaceRead read;
    read.face = find_face();
    if (read.face) read.bytes = read_file(read.face->file);
    return read;
  });
}

Fonts::Fonts() : wanted_(IM_UNICODE_CODEPOINT_MAX + 1, 0), built_(IM_UNICODE_CODEPOINT_MAX + 1, 0) {
  for (unsigned c = 0x20; c <= 0xFF; ++c) wanted_[c] = 1;
  wanted_[0x2026] = 1;  // the ellipsis that cut texts end with
  wanted_[0xFFFD] = 1;  // shown for characters the font lacks
}

Fonts::~Fonts() {
  if (baking_.valid()) baking_.wait();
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
  finish_build();
  dirty_ = false;
  const std::optional<FontFace>& face = interface_face();
  take(bake(atlas, wanted_, face, std::exchange(bytes_read_ahead, {})));
}

void Fonts::start_build(ImFontAtlas& atlas) {
  finish_build();
  dirty_ = false;
  // Looked up here: the first lookup may report, and reports belong to this thread.
  std::optional<FontFace> face = interface_face();
  baking_ = std::async(std::launch::async, [&atlas, wanted = wanted_, face = std::move(face),
                                            file = std::exchange(bytes_read_ahead, {})]() mutable {
    return bake(atlas, wanted, face, std::move(file));
  });
}

bool Fonts::finish_build() {
  if (!baking_.valid()) return false;
  take(baking_.get());
  return true;
}

void Fonts::take(Baked baked) {
  small_ = baked.small;
  large_ = baked.large;
  fallback_ = baked.fallback;
  built_ = std::move(baked.built);
  if (!baked.error.empty()) log::error(baked.error);
}

ImFont* Fonts::pick(float pixels) const { return pixels > kPickLargeAbove ? large_ : small_; }

}  // namespace engine::ui::detail
