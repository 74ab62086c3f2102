#include <epoxy/gl.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/detail/gl_renderer.h"

namespace engine::detail {

void GlRenderer::release_target(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteRenderbuffers(1, &t.color);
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
  glGenRenderbuffers(1, &t.color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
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

void GlRenderer::present_pass(const FrameInput& in) {
  // Into the window: resolve the samples first (a resolving blit needs equal
  // sizes and formats), then stretch to the window with one filtered copy.
  glDisable(GL_SCISSOR_TEST);
  const Target* source = &scene_;
  if (scene_.samples > 0) {
    ensure_target(resolve_, scene_.width, scene_.height, 0, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
    glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, scene_.width, scene_.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = &resolve_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool same_size = source->width == in.surface_width && source->height == in.surface_height;
  glBlitFramebuffer(0, 0, source->width, source->height, 0, 0, in.surface_width, in.surface_height,
                    GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, in.surface_width, in.surface_height);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace engine::detail
