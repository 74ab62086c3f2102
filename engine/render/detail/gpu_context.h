#pragma once
// GPU copies of meshes and pictures belong to one GL context. Each copy
// remembers the generation of the context it was made in; when the renderer
// closes its context (or opens a new one) the generation moves on and old
// copies are remade on their next use instead of naming dead GL objects.
#include <cstdint>

namespace engine::detail {

// 0 while no render context is live.
uint64_t render_context_generation();
void begin_render_context();
void end_render_context();

// Counts pictures (re)uploaded into the context: whatever keeps pixels drawn
// from pictures (the interface's layer) knows its copy may be out of date.
uint64_t picture_uploads();
void count_picture_upload();

// The bound 2D texture is read with `filter` (GL_LINEAR or GL_NEAREST) both ways and clamped at
// its edges: a picture of the screen or of the sun's view, never tiled.
void sample_bound_texture_clamped(int filter);

}  // namespace engine::detail
