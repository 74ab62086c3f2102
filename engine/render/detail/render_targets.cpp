#include <epoxy/gl.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/detail/gl_renderer.h"
#include "engine/render/detail/gpu_context.h"
#include "engine/render/detail/gui_layer.h"

namespace engine::detail {

namespace {
constexpr GLuint kPresentUnit = 2;  // units the world's passes leave alone
constexpr GLuint kLayerUnit = 3;
}  // namespace

void GlRenderer::release_target(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color && t.samples > 0) glDeleteRenderbuffers(1, &t.color);
  if (t.color && t.samples == 0) glDeleteTextures(1, &t.color);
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
    // Named in the window's own order of channels, which lets the driver lay
    // it out the same way for the present pass.
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    sample_bound_texture_clamped(GL_LINEAR);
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

void GlRenderer::clear_target(bool colour) {
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, scene_.width, scene_.height);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClear(colour ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
}

bool GlRenderer::present(int width, int height, const GuiLayer* layer) {
  // Into the window: resolve the samples first (a resolving blit needs equal
  // sizes and formats), then stretch to the window with one filtered draw. A
  // draw rather than a blit: on the software renderer the first blit of a run
  // sets up the driver's own copying programs, tens of milliseconds before
  // the first frame can be shown. Where the interface's layer covers a tile
  // it is laid on in the same draw, so those pixels are written once instead
  // of copied and then blended over.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (!ready_ || !picture_drawn_ || !scene_.fbo) {
    // No world this frame: the interface over black.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return false;
  }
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
  glDepthMask(GL_FALSE);
  // The same size: each pixel its own texel; smaller: filtered.
  const bool same_size = source->width == width && source->height == height;
  const GLint filter = same_size ? GL_NEAREST : GL_LINEAR;
  glActiveTexture(GL_TEXTURE0 + kPresentUnit);
  glBindTexture(GL_TEXTURE_2D, source->color);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  const bool with_layer = layer && layer->picture() && layer->covered_vertices() > 0 &&
                          stretch_layer_.ready() && stretch_.ready();
  if (with_layer) {
    glActiveTexture(GL_TEXTURE0 + kLayerUnit);
    glBindTexture(GL_TEXTURE_2D, layer->picture());
    // The layer's tiles list the whole window: the covered ones with the
    // layer laid on, the others the picture alone.
    glBindVertexArray(layer->tile_vao());
    stretch_layer_.use();
    glUniform1i(stretch_layer_.uniform("u_picture"), GLint(kPresentUnit));
    glUniform1i(stretch_layer_.uniform("u_layer"), GLint(kLayerUnit));
    glUniform2f(stretch_layer_.uniform("u_size"), float(width), float(height));
    glDrawArrays(GL_TRIANGLES, 0, layer->covered_vertices());
    if (layer->clear_vertices() > 0) {
      stretch_.use();
      glUniform1i(stretch_.uniform("u_picture"), GLint(kPresentUnit));
      glUniform2f(stretch_.uniform("u_size"), float(width), float(height));
      glDrawArrays(GL_TRIANGLES, layer->covered_vertices(), layer->clear_vertices());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  } else if (present_.ready()) {
    present_.use();
    glUniform1i(present_.uniform("u_picture"), GLint(kPresentUnit));
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glActiveTexture(GL_TEXTURE0 + kPresentUnit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
  current_lit_ = nullptr;
  return with_layer;
}

}  // namespace engine::detail
