#include <epoxy/gl.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/detail/gl_renderer.h"

namespace engine::detail {

namespace {
constexpr GLuint kPresentUnit = 2;  // a unit the world's passes leave alone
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
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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

void GlRenderer::present_pass(const FrameInput& in) {
  // Into the window: resolve the samples first (a resolving blit needs equal
  // sizes and formats), then stretch to the window with one filtered draw. A
  // draw rather than a blit: on the software renderer the first blit of a run
  // sets up the driver's own copying programs, tens of milliseconds before
  // the first frame can be shown.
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
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, in.surface_width, in.surface_height);
  if (present_.ready()) {
    const bool same_size = source->width == in.surface_width && source->height == in.surface_height;
    const GLint filter = same_size ? GL_NEAREST : GL_LINEAR;
    glActiveTexture(GL_TEXTURE0 + kPresentUnit);
    glBindTexture(GL_TEXTURE_2D, source->color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    present_.use();
    glUniform1i(present_.uniform("u_picture"), GLint(kPresentUnit));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
  }
  current_lit_ = nullptr;
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace engine::detail
