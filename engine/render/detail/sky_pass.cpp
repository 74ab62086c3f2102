#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/detail/gl_renderer.h"
#include "engine/render/sky.h"
#include "engine/render/texture.h"

namespace engine::detail {

namespace {
constexpr GLuint kSkyMapUnit = 1;  // the lit programs' picture unit; the sky draws alone
constexpr int kSkyMapSize = 256;   // pixels: clouds are soft, a bigger picture adds nothing
// How fast the clouds drift, in widths of the repeating sky picture per second
// of real time: overhead a cloud takes minutes to cross the sky, so the drift
// is seen from a moment's stillness, never as a slide.
const Vec2 kCloudDrift{0.0025f, 0.0009f};
}  // namespace

LazyProgram& GlRenderer::sky_program_for(const View& view, const FrameInput& in) {
  return view.sky && in.quality->sky_clouds ? sky_clouds_ : sky_;
}

// The sky gradient, drawn after the opaque world at the far plane with the
// depth test on, so only the pixels nothing covers are shaded.
void GlRenderer::sky_pass(const View& view, const FrameInput& in, RenderStats& stats) {
  const Camera& camera = *view.camera;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  LazyProgram& sky_program = sky_program_for(view, in);
  const bool with_clouds = &sky_program == &sky_clouds_;
  if (!sky_program.ready()) return;
  sky_program.use();
  current_lit_ = nullptr;
  const Transform& t = camera.transform();
  const float tan_y = std::tan(camera.field_of_view * 0.5f * kDeg2Rad);
  glUniform3fv(sky_program.uniform("u_forward"), 1, glm::value_ptr(t.forward()));
  glUniform3fv(sky_program.uniform("u_right"), 1, glm::value_ptr(t.right()));
  glUniform3fv(sky_program.uniform("u_up"), 1, glm::value_ptr(t.up()));
  glUniform2f(sky_program.uniform("u_tan_half"), tan_y * camera.aspect(), tan_y);
  const SkyPreset* sky = view.sky;
  const Vec3 top = sky ? Vec3(sky->top) : Vec3(camera.sky_top_color);
  const Vec3 horizon = sky ? Vec3(sky->horizon) : Vec3(camera.sky_horizon_color);
  const Vec3 ground = sky ? Vec3(sky->ground) : Vec3(camera.sky_ground_color);
  glUniform3fv(sky_program.uniform("u_top"), 1, glm::value_ptr(top));
  glUniform3fv(sky_program.uniform("u_horizon"), 1, glm::value_ptr(horizon));
  glUniform3fv(sky_program.uniform("u_ground"), 1, glm::value_ptr(ground));
  // The disc sits where the scene's sun shines from, so shadows and sky agree.
  const Vec3 towards = sun_.present ? -sun_.direction : Vec3(0.0f, 1.0f, 0.0f);
  glUniform3fv(sky_program.uniform("u_sun_towards"), 1, glm::value_ptr(glm::normalize(towards)));
  const Vec4 disc = sky && sun_.present ? Vec4(sky->sun_disc) : Vec4(0.0f);
  glUniform4fv(sky_program.uniform("u_sun_disc"), 1, glm::value_ptr(disc));
  glUniform1f(sky_program.uniform("u_sun_cos"),
              sky && sun_.present ? std::cos(sky->sun_size * kDeg2Rad) : 2.0f);
  const Vec4 clouds = sky ? Vec4(sky->clouds) : Vec4(0.0f);
  glUniform4fv(sky_program.uniform("u_clouds"), 1, glm::value_ptr(clouds));
  glUniform1f(sky_program.uniform("u_stars"), sky ? sky->stars : 0.0f);
  // Real time, so the clouds move on through a pause or slow motion; kept
  // within one repeat of the picture, where a float stays exact.
  const float now = Time::unscaled_time();
  const Vec2 drift(std::fmod(now * kCloudDrift.x, 1.0f), std::fmod(now * kCloudDrift.y, 1.0f));
  glUniform2f(sky_program.uniform("u_cloud_drift"), drift.x, drift.y);
  glUniform1i(sky_program.uniform("u_sky_map"), GLint(kSkyMapUnit));
  const unsigned map = with_clouds ? sky_texture(kSkyMapSize)->gpu_id() : 0;
  glActiveTexture(GL_TEXTURE0 + kSkyMapUnit);
  glBindTexture(GL_TEXTURE_2D, map);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

}  // namespace engine::detail
