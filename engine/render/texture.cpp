/*
 * Keeps a picture's pixels in memory and mirrors them to OpenGL only when gpu_id() is asked for
 * the texture name. Loading and set_image() touch no GL state; they only replace the pixels and
 * raise a version number. gpu_id() compares that number, the context generation, the filter and
 * the wrap mode with what it last sent, and sends again only what is out of date.
 */
#include "engine/render/texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/runtime.h"
#include "engine/render/detail/gpu_context.h"

namespace engine {

namespace {
constexpr const char* kPictureExtensions[] = {"", ".png", ".jpg", ".jpeg", ".tga", ".bmp"};

// Uploads the picture and its whole mipmap chain, each level averaged 2×2 from
// the one above (the box filter a driver's own mipmap generation applies). The
// software renderer would build the chain by drawing every level with a
// program of its own, compiled on the first picture a run shows: tens of
// milliseconds before the first frame, against well under one here.
void upload_with_mipmaps(const Image& image) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  // Two buffers, because each level is read from one while the next is written to the other. The
  // first pass reads the image itself, without a copy.
  std::vector<uint8_t> above, below;
  const uint8_t* src = image.rgba.data();
  int w = image.width, h = image.height;
  // Runs down to 1×1, as a mipmapped filter needs the full chain: 8×2 gives 4×1, 2×1 and 1×1. A
  // side already at 1 stays there, and the clamped indices below read its one row or column twice.
  for (int level = 1; w > 1 || h > 1; ++level) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    below.resize(size_t(nw) * size_t(nh) * 4u);
    for (int y = 0; y < nh; ++y) {
      const uint8_t* row0 = src + size_t(std::min(2 * y, h - 1)) * size_t(w) * 4u;
      const uint8_t* row1 = src + size_t(std::min(2 * y + 1, h - 1)) * size_t(w) * 4u;
      uint8_t* out = &below[size_t(y) * size_t(nw) * 4u];
      for (int x = 0; x < nw; ++x) {
        const size_t x0 = size_t(std::min(2 * x, w - 1)) * 4u;
        const size_t x1 = size_t(std::min(2 * x + 1, w - 1)) * 4u;
        // Adding 2 rounds to nearest: 10, 11, 11 and 11 average to 11, where plain division would
        // give 10.
        for (size_t c = 0; c < 4; ++c)
          out[size_t(x) * 4u + c] =
              uint8_t((row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c] + 2) / 4);
      }
    }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 below.data());
    above.swap(below);
    src = above.data();
    w = nw;
    h = nh;
  }
}

std::string assets_folder() {
  Runtime* rt = Runtime::current_or_null();
  return rt ? rt->assets_dir() : std::string();
}
}  // namespace

Texture::~Texture() {
  // GL names are reused between contexts, so a name from an earlier one could now belong to
  // another texture and must not be deleted.
  if (gl_id_ && gl_context_ == detail::render_context_generation()) glDeleteTextures(1, &gl_id_);
}

std::shared_ptr<Texture> Texture::from_image(Image image) {
  auto texture = std::make_shared<Texture>();
  texture->set_image(std::move(image));
  return texture;
}

void Texture::set_image(Image image) {
  image_ = std::move(image);
  ++version_;
}

std::shared_ptr<Texture> Texture::load(const std::string& name, std::string& error) {
  namespace fs = std::filesystem;
  if (!Assets::is_safe_path(name)) {
    error = "picture path '" + name + "' is refused: it leaves the assets folder";
    return nullptr;
  }
  const fs::path base = fs::path(assets_folder()) / name;
  std::error_code ec;
  for (const char* extension : kPictureExtensions) {
    fs::path candidate = base;
    // Appends rather than replaces, so "sign.v2" becomes "sign.v2.png" and not "sign.png".
    candidate += extension;
    if (!fs::is_regular_file(candidate, ec)) continue;
    Image image;
    // The first file that exists settles the search: if it cannot be read, later extensions are
    // not tried.
    if (!Image::read(candidate.string(), image, error)) return nullptr;
    return from_image(std::move(image));
  }
  error = "no picture at " + base.string() + " (tried .png, .jpg, .jpeg, .tga, .bmp)";
  return nullptr;
}

unsigned Texture::gpu_id() const {
  uint64_t context = detail::render_context_generation();
  if (context == 0 || image_.empty()) return 0;
  if (gl_context_ != context) {
    gl_id_ = 0;  // a name from an earlier context; that context took it along
    gl_context_ = context;
  }
  bool fresh = gl_id_ == 0;
  if (fresh) glGenTextures(1, &gl_id_);
  // The filter and wrap are public fields that change without notice, so each call compares them.
  if (!fresh && gl_version_ == version_ && gl_filter_ == filter && gl_wrap_ == wrap) return gl_id_;

  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, gl_id_);
  // A fresh name has no pixels even when the versions match, as after a change of context. A new
  // filter or wrap alone skips the upload.
  if (fresh || gl_version_ != version_) {
    upload_with_mipmaps(image_);
    detail::count_picture_upload();
  }
  // Magnifying has no mipmap levels to choose from, so the four filters come down to two here.
  const bool linear = filter == TextureFilter::linear || filter == TextureFilter::bilinear;
  GLint min_filter = GL_NEAREST;
  switch (filter) {
    case TextureFilter::point: min_filter = GL_NEAREST; break;
    case TextureFilter::nearest_mipmap: min_filter = GL_NEAREST_MIPMAP_NEAREST; break;
    case TextureFilter::bilinear: min_filter = GL_LINEAR_MIPMAP_NEAREST; break;
    case TextureFilter::linear: min_filter = GL_LINEAR_MIPMAP_LINEAR; break;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  GLint w = wrap == TextureWrap::repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  // Puts the caller's binding back, so asking for a name in the middle of drawing does not change
  // what is bound.
  glBindTexture(GL_TEXTURE_2D, GLuint(previous));
  gl_version_ = version_;
  gl_filter_ = filter;
  gl_wrap_ = wrap;
  return gl_id_;
}

}  // namespace engine
