#pragma once
// A picture for meshes and the interface, loaded with stb from the assets
// folder by its path there ("My/Textrues/12"; the extension may be left off,
// .png and .jpg are tried) or from an absolute path. The pixels stay in
// memory, so headless runs can still ask for a picture's size.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/render/image.h"

namespace engine {

// point: nearest texel; nearest_mipmap: the nearest texel of the nearest
// mipmap level (the cheapest sampling that does not shimmer in the distance);
// bilinear: filtered within the nearest level; linear: filtered and blended
// between levels (trilinear).
enum class TextureFilter { point, linear, bilinear, nearest_mipmap };
enum class TextureWrap { clamp, repeat };

class Texture : public Asset {
 public:
  Texture() = default;
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> from_image(Image image);
  // The asset loader; null with `error` naming the path it tried.
  static std::shared_ptr<Texture> load(const std::string& name, std::string& error);

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const Image& image() const { return image_; }
  // Replaces the pixels; the GPU copy follows on its next use.
  void set_image(Image image);

  // Sampling; mipmaps are built for linear filtering. Anisotropic filtering is
  // left off on purpose: it stalls Mesa's software renderer.
  TextureFilter filter = TextureFilter::linear;
  TextureWrap wrap = TextureWrap::clamp;

  // The GL texture name, uploaded on first use while a render context is live
  // (for Dear ImGui draw lists: `(ImTextureID)(intptr_t)gpu_id()`); 0 when
  // nothing is drawn (headless).
  unsigned gpu_id() const;

 private:
  Image image_;
  uint64_t version_ = 1;
  mutable unsigned gl_id_ = 0;
  mutable uint64_t gl_context_ = 0;
  mutable uint64_t gl_version_ = 0;
  mutable TextureFilter gl_filter_ = TextureFilter::linear;
  mutable TextureWrap gl_wrap_ = TextureWrap::clamp;
};

}  // namespace engine
