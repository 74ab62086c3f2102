#include <epoxy/gl.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/detail/gl_renderer.h"
#include "engine/render/detail/gui_layer.h"

namespace engine::detail {

namespace {

// The world's picture into the window: quads in the window's pixels (the
// interface layer's tiles, or the whole window), each pixel one
// lookup of the picture, filtered when it is smaller than the window. Where
// the interface covers a tile its layer is laid on in the same pixel, so
// those pixels are written once instead of copied and then blended over.
const char* const kStretchFragment = R"(
in vec2 v_uv;
uniform sampler2D u_picture;
#if LAYER
// Colours already multiplied by their coverage: laid on as "one, one minus alpha".
uniform sampler2D u_layer;
#endif
out vec4 frag_color;
void main() {
  vec3 world = texture(u_picture, v_uv).rgb;
#if LAYER
  vec4 layer = texture(u_layer, v_uv);
  world = layer.rgb + world * (1.0 - layer.a);
#endif
  frag_color = vec4(world, 1.0);
}
)";

constexpr GLuint kPictureUnit = 0;
constexpr GLuint kLayerUnit = 1;

}  // namespace

bool GlRenderer::init_present() {
  bool ok = stretch_.build("stretch", {kTileVertexShader},
                           {"#version 330 core\n#define LAYER 0\n", kStretchFragment});
  ok = stretch_layer_.build("stretch with the interface", {kTileVertexShader},
                            {"#version 330 core\n#define LAYER 1\n", kStretchFragment}) &&
       ok;
  if (!ok) return false;
  for (GlProgram* p : {&stretch_, &stretch_layer_}) {
    p->use();
    glUniform1i(p->uniform("u_picture"), GLint(kPictureUnit));
    glUniform1i(p->uniform("u_layer"), GLint(kLayerUnit));
  }
  glUseProgram(0);
  make_tile_vertices(window_quad_vao_, window_quad_vbo_);
  window_quad_width_ = window_quad_height_ = 0;
  return true;
}

void GlRenderer::release_present() {
  stretch_.release();
  stretch_layer_.release();
  if (window_quad_vao_) glDeleteVertexArrays(1, &window_quad_vao_);
  if (window_quad_vbo_) glDeleteBuffers(1, &window_quad_vbo_);
  window_quad_vao_ = window_quad_vbo_ = 0;
}

void GlRenderer::release_target(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) {
    if (t.samples > 0)
      glDeleteRenderbuffers(1, &t.color);
    else
      glDeleteTextures(1, &t.color);
  }
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target{};
}

void GlRenderer::ensure_target(Target& t, int width, int height, int samples, bool with_depth) {
  if (t.fbo && t.width == width && t.height == height && t.samples == samples &&
      (t.depth != 0) == with_depth)
    return;
  release_target(t);
  t.width = width;
  t.height = height;
  t.samples = samples;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (samples > 0) {
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  } else {
    // A picture the present pass looks up. Named in the window's own order of
    // channels, which lets the driver lay it out the same way.
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  }
  if (with_depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    if (samples > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                       height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (samples > 0) {
      log::warning("Renderer: " + std::to_string(samples) +
                   "x anti-aliasing is not available; drawing without it");
      ensure_target(t, width, height, 0, with_depth);
      return;
    }
    log::error("Renderer: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
               " framebuffer");
  }
}

void GlRenderer::clear_target() {
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, scene_.width, scene_.height);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GlRenderer::present(int width, int height, const GuiLayer* layer) {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  const bool with_layer = layer && layer->picture() && layer->covered_vertices() > 0;
  if (!ready_ || !picture_drawn_ || !scene_.fbo) {
    // No world this frame: the interface over black.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return false;
  }
  // Resolve the samples first (a resolving blit needs equal sizes and formats).
  const Target* source = &scene_;
  if (scene_.samples > 0) {
    ensure_target(resolve_, scene_.width, scene_.height, 0, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
    glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, scene_.width, scene_.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = &resolve_;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // The same size: each pixel its own texel; smaller: filtered, one copy.
  const bool same_size = source->width == width && source->height == height;
  glActiveTexture(GL_TEXTURE0 + kPictureUnit);
  glBindTexture(GL_TEXTURE_2D, source->color);
  const GLint filter = same_size ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  if (with_layer) {
    glActiveTexture(GL_TEXTURE0 + kLayerUnit);
    glBindTexture(GL_TEXTURE_2D, layer->picture());
    glActiveTexture(GL_TEXTURE0);
    // The layer's tiles list the whole window: the covered ones with the
    // layer laid on, the others the picture alone.
    glBindVertexArray(layer->tile_vao());
    stretch_layer_.use();
    glUniform2f(stretch_layer_.uniform("u_size"), float(width), float(height));
    glDrawArrays(GL_TRIANGLES, 0, layer->covered_vertices());
    if (layer->clear_vertices() > 0) {
      stretch_.use();
      glUniform2f(stretch_.uniform("u_size"), float(width), float(height));
      glDrawArrays(GL_TRIANGLES, layer->covered_vertices(), layer->clear_vertices());
    }
    glActiveTexture(GL_TEXTURE0 + kLayerUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
  } else {
    glBindVertexArray(window_quad_vao_);
    if (window_quad_width_ != width || window_quad_height_ != height) {
      const float w = float(width), h = float(height);
      const float quad[12] = {0, 0, w, 0, w, h, 0, 0, w, h, 0, h};
      glBindBuffer(GL_ARRAY_BUFFER, window_quad_vbo_);
      glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      window_quad_width_ = width;
      window_quad_height_ = height;
    }
    stretch_.use();
    glUniform2f(stretch_.uniform("u_size"), float(width), float(height));
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glActiveTexture(GL_TEXTURE0 + kPictureUnit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glUseProgram(0);
  current_lit_ = nullptr;
  return with_layer;
}

}  // namespace engine::detail
