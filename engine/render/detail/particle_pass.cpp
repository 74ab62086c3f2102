/*
 * Draws the visible particles of all active systems with at most two instanced draws, one blended
 * and one additive, from a single instance buffer. Each frame draw() gathers the instances on the
 * processor, sorts the blended ones, uploads both kinds back to back and then draws the two ranges
 * with the program for the current fog mode. init() has to come first, since it makes the vertex
 * array and buffers that draw() binds. Afterwards depth writes are on and blending is off again,
 * while culling stays off and the depth test stays on.
 */
#include "engine/render/detail/particle_pass.h"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/detail/gpu_context.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/particle_system.h"

namespace engine::detail {

ParticlePass::~ParticlePass() { release(); }

bool ParticlePass::init() {
  // One program per fog mode (see lit_programs.h for why not a branch).
  for (int mode = 0; mode < kFogModes; ++mode) {
    char defines[64];
    // The fragment shader's text has no version line of its own, so it is supplied here, ahead of
    // the define because GLSL wants it before anything else. For mode 2 the second line reads
    // #define FOG_MODE 2.
    std::snprintf(defines, sizeof defines, "#version 330 core\n#define FOG_MODE %d\n", mode);
    programs_[mode] = std::make_unique<LazyProgram>(
        "particle", std::vector<const char*>{kParticleVertexShader},
        std::vector<const char*>{kParticleFragmentShader, kFogFunction}, defines);
  }
  // In triangle-strip order: lower left, lower right, upper left, upper right. The sides are one
  // unit long, so the vertex shader's multiplication by the size gives the full width of a
  // particle, not half of it.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &quad_vbo_);
  glGenBuffers(1, &instance_vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound at this call, so the corners stay tied to
  // quad_vbo_ after another buffer is bound.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // Attributes 1 and 2 are only switched on here. Their pointers are set in draw(), because the
  // start in the buffer differs between the two ranges.
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  // A divisor of 1 moves these attributes on once per instance, so the four corners share one
  // centre, size and colour.
  glVertexAttribDivisor(1, 1);
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

// The GL names are deleted only while the context generation is not 0, but the fields are cleared
// in either case, so a second call deletes nothing twice. The capacity must go back to 0 with the
// buffer, as it describes storage that is gone.
void ParticlePass::release() {
  if (vao_ && render_context_generation() != 0) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &quad_vbo_);
    glDeleteBuffers(1, &instance_vbo_);
  }
  vao_ = quad_vbo_ = instance_vbo_ = 0;
  capacity_ = 0;
  for (auto& p : programs_) p.reset();
}

void ParticlePass::draw(const Camera& camera, const glm::mat4& view_proj, int fog_mode,
                        Vec3 fog_color, Vec3 fog_params,
                        const std::vector<ParticleSystem*>& systems, RenderStats& stats) {
  alpha_.clear();
  additive_.clear();
  const Vec3 eye = camera.transform().position();
  // Depth is measured along this direction rather than as distance from the eye, which suits quads
  // that all lie parallel to the screen.
  const Vec3 forward = camera.transform().forward();
  for (const ParticleSystem* ps : systems) {
    if (!ps->is_active_and_enabled() || ps->particle_count() == 0) continue;
    for (const auto& p : ps->particles()) {
      Vec3 w = ps->world_position(p);
      Instance inst{Vec4(w, ps->current_size(p)), ps->current_color(p)};
      // A fully transparent particle would change no pixel under either blend, so it is spared the
      // sort, the upload and the count.
      if (inst.color.a <= 0.0f) continue;
      if (ps->additive)
        additive_.push_back(inst);
      else
        alpha_.push_back({glm::dot(w - eye, forward), inst});
    }
  }
  const size_t total = alpha_.size() + additive_.size();
  if (total == 0) return;
  // Covering particles hide part of what is behind them, so the order shows. The additive ones are
  // left unsorted, because a sum comes out the same in any order.
  std::sort(alpha_.begin(), alpha_.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  upload_.clear();
  for (const auto& a : alpha_) upload_.push_back(a.second);
  upload_.insert(upload_.end(), additive_.begin(), additive_.end());

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const GLsizeiptr bytes = GLsizeiptr(total * sizeof(Instance));
  if (total > capacity_) {
    // At least doubling keeps reallocation rare while the count climbs: with room for 100, a need
    // for 120 gives 200, and a need for 450 gives 450.
    capacity_ = std::max(total, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
  } else {
    // Orphan last frame's storage instead of waiting for it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
  }
  // Fills only the part in use; the rest of the storage stays undefined and is never drawn, since
  // the two counts add up to total.
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, upload_.data());

  // A fog mode outside 0 to 3 falls back to program 0, which has no fog, instead of indexing past
  // the array.
  LazyProgram* chosen = programs_[fog_mode >= 0 && fog_mode < kFogModes ? fog_mode : 0].get();
  if (!chosen || !chosen->ready()) return;
  LazyProgram& program = *chosen;
  program.use();
  glUniformMatrix4fv(program.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(program.uniform("u_camera_right"), 1, glm::value_ptr(camera.transform().right()));
  glUniform3fv(program.uniform("u_camera_up"), 1, glm::value_ptr(camera.transform().up()));
  glUniform3fv(program.uniform("u_camera_position"), 1, glm::value_ptr(eye));
  glUniform3fv(program.uniform("u_fog_color"), 1, glm::value_ptr(fog_color));
  glUniform3fv(program.uniform("u_fog_params"), 1, glm::value_ptr(fog_params));
  glEnable(GL_DEPTH_TEST);
  // Particles are tested against the scene's depth but do not write their own, otherwise the faint
  // rim of one puff would cut holes into those drawn after it.
  glDepthMask(GL_FALSE);
  // The strip winds counter-clockwise on screen, which counts as a back face wherever clockwise is
  // the front, so culling could remove the quads.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);

  // Draws one run of the upload. OpenGL 3.3 has no base-instance draw, so the start is moved
  // through the attribute pointers instead: an Instance is 32 bytes, so after 100 blended
  // particles the additive run begins at byte 3200. The pointers refer to the buffer bound at the
  // time, so instance_vbo_ must still be bound here.
  auto draw_range = [&](size_t first, size_t count, bool additive) {
    if (count == 0) return;
    const GLsizei stride = sizeof(Instance);
    const size_t base = first * sizeof(Instance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, center_size)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glUniform1i(program.uniform("u_additive"), additive ? 1 : 0);
    // Both modes weight the colour by its alpha. Additive keeps all of what lies behind, while the
    // other keeps just the uncovered share: at alpha 0.25 that is 0.75 of the background.
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(count));
    ++stats.draw_calls;
  };
  // The ranges follow the order of the upload, blended first. Glow is added last, so no covering
  // particle dims it.
  draw_range(0, alpha_.size(), false);
  draw_range(alpha_.size(), additive_.size(), true);
  stats.particles_drawn += int(total);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine::detail
