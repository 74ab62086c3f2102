#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/detail/gl_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine::detail {

// Depth only, from the main light: every caster that can throw a shadow into
// the part of the view that gets shadows.
void GlRenderer::shadow_pass(const Camera& camera, const FrameInput& in, RenderStats& stats) {
  shadow_map_.begin(camera, sun_.direction, in.quality->shadow_map_size,
                    in.quality->shadow_distance);
  if (!shadow_.ready()) {
    shadow_map_.end();  // cleared: nothing casts
    return;
  }
  drawing_shadows_ = true;
  shadow_.use();
  glUniformMatrix4fv(shadow_.uniform("u_light_view_proj"), 1, GL_FALSE,
                     glm::value_ptr(shadow_map_.light_view_proj()));
  const GLint u_model = shadow_.uniform("u_model");
  const glm::mat4 identity{1.0f};
  glUniformMatrix4fv(u_model, 1, GL_FALSE, glm::value_ptr(identity));
  // The flat ground under everything (backdrop 2) has nothing below it to
  // shade and would draw every texel of the map: it is left out. The terrain and every closed mesh
  // (Mesh::closed, most of a course) cast by their faces turned to the sun
  // alone; behind those a closed mesh's other faces lie deeper and would only
  // draw the same texels again. The light's view does not turn z around as a
  // camera's does (Camera::view_matrix), so with the camera's winding those
  // faces count as back ones here: the front ones are culled.
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  for (const Batch& b : batches_.batches()) {
    if (!b.cast_shadows || b.backdrop >= 2) continue;
    if (!shadow_map_.caster_in_view(b.center, b.radius)) continue;
    cull_casters(b.backdrop == 1 || b.closed);
    int before = stats.draw_calls;
    draw_batch(b, nullptr, stats);
    stats.shadow_draw_calls += stats.draw_calls - before;
  }
  draw_groups(nullptr, in, stats);
  glUniformMatrix4fv(u_model, 1, GL_FALSE, glm::value_ptr(identity));
  for (const DrawItem& item : items_) {
    if (item.transparent || !item.renderer->cast_shadows) continue;
    if (!shadow_map_.caster_in_view(item.center, item.radius)) continue;
    glUniformMatrix4fv(u_model, 1, GL_FALSE, glm::value_ptr(item.model));
    const Mesh& mesh = lod_mesh(item);
    glFrontFace(item.mirrored ? GL_CCW : GL_CW);
    cull_casters(mesh.closed);
    bind_mesh(mesh);
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.index_count()), GL_UNSIGNED_INT, nullptr);
    ++stats.draw_calls;
    ++stats.shadow_draw_calls;
  }
  cull_casters(false);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  shadow_map_.end();
  drawing_shadows_ = false;
}

void GlRenderer::cull_casters(bool cull) {
  if (cull)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

int GlRenderer::draw_batch(const Batch& b, const Plane* planes, RenderStats& stats,
                           const glm::mat4* model, float model_scale) {
  piece_counts_.clear();
  piece_offsets_.clear();
  const size_t index_size = b.short_indices ? sizeof(uint16_t) : sizeof(uint32_t);
  int triangles = 0, pieces = 0;
  bool counted = false;  // the renderer the piece belongs to was counted
  for (const BatchPiece& p : b.pieces) {
    if (!p.continues) counted = false;
    const Vec3 center = model ? Vec3(*model * Vec4(p.center, 1.0f)) : p.center;
    const float radius = p.radius * model_scale;
    const bool in_view = planes ? sphere_visible(planes, center, radius)
                                : shadow_map_.caster_in_view(center, radius);
    if (!in_view) continue;
    bool coarse =
        p.has_coarse && (small_on_screen(2.0f * radius, glm::length(center - lod_eye_) - radius) ||
                         small_in_shadow_map(2.0f * radius));
    int first = coarse ? p.coarse_first : p.first;
    int count = coarse ? p.coarse_count : p.count;
    if (!counted) ++pieces;
    counted = true;
    // Neighbours in the buffer join into one range.
    if (!piece_counts_.empty()) {
      auto last_end = reinterpret_cast<size_t>(piece_offsets_.back()) / index_size +
                      size_t(piece_counts_.back());
      if (last_end == size_t(first)) {
        piece_counts_.back() += count;
        triangles += count / 3;
        continue;
      }
    }
    piece_counts_.push_back(count);
    piece_offsets_.push_back(reinterpret_cast<const void*>(size_t(first) * index_size));
    triangles += count / 3;
  }
  if (piece_counts_.empty()) return 0;
  glBindVertexArray(b.vao);
  glMultiDrawElements(GL_TRIANGLES, piece_counts_.data(),
                      b.short_indices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, piece_offsets_.data(),
                      GLsizei(piece_counts_.size()));
  ++stats.draw_calls;
  if (!drawing_shadows_) stats.triangles += triangles;
  return pieces;
}

}  // namespace engine::detail
