/*
 * Plain counters for the live context's generation and for picture uploads, plus a helper that
 * sets filtering and wrapping on the bound texture.
 */
#include "engine/render/detail/gpu_context.h"

#include <epoxy/gl.h>

namespace engine::detail {

namespace {
uint64_t g_live = 0;
uint64_t g_last = 0;
uint64_t g_picture_uploads = 0;
}  // namespace

uint64_t render_context_generation() { return g_live; }
// g_last is never reset, so no number comes back: begin gives 1, end 0, the next begin 2.
void begin_render_context() { g_live = ++g_last; }
void end_render_context() { g_live = 0; }
uint64_t picture_uploads() { return g_picture_uploads; }
void count_picture_upload() { ++g_picture_uploads; }

void sample_bound_texture_clamped(int filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace engine::detail
