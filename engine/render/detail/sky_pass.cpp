#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/detail/gl_renderer.h"

namespace engine::detail {

// The sky gradient, drawn after the opaque world at the far plane with the
// depth test on, so only the pixels nothing covers are shaded.
void GlRenderer::sky_pass(const View& view, RenderStats& stats) {
  const Camera& camera = *view.camera;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  sky_.use();
  current_lit_ = nullptr;
  const Transform& t = camera.transform();
  const float tan_y = std::tan(camera.field_of_view * 0.5f * kDeg2Rad);
  glUniform3fv(sky_.uniform("u_forward"), 1, glm::value_ptr(t.forward()));
  glUniform3fv(sky_.uniform("u_right"), 1, glm::value_ptr(t.right()));
  glUniform3fv(sky_.uniform("u_up"), 1, glm::value_ptr(t.up()));
  glUniform2f(sky_.uniform("u_tan_half"), tan_y * camera.aspect(), tan_y);
  glUniform3fv(sky_.uniform("u_top"), 1, glm::value_ptr(Vec3(camera.sky_top_color)));
  glUniform3fv(sky_.uniform("u_horizon"), 1, glm::value_ptr(Vec3(camera.sky_horizon_color)));
  glUniform3fv(sky_.uniform("u_ground"), 1, glm::value_ptr(Vec3(camera.sky_ground_color)));
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

}  // namespace engine::detail
