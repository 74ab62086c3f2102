/*
 * Passes the scene's fog settings to a shader program as a mode number, a colour and one packed
 * vector.
 */
#include "engine/render/detail/fog.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/render_settings.h"

namespace engine::detail {

// The program must already be in use, because glUniform writes to the current one. With mode 0 the
// colour and parameters keep their old values.
void set_fog_uniforms(GlProgram& program, const RenderSettings* s) {
  int mode = 0;
  if (s && s->fog) {
    switch (s->fog_mode) {
      case FogMode::linear: mode = 1; break;
      case FogMode::exponential: mode = 2; break;
      case FogMode::exponential_squared: mode = 3; break;
    }
  }
  glUniform1i(program.uniform("u_fog_mode"), mode);
  if (!mode) return;
  glUniform3fv(program.uniform("u_fog_color"), 1, glm::value_ptr(Vec3(s->fog_color)));
  glUniform3f(program.uniform("u_fog_params"), s->fog_density, s->fog_start, s->fog_end);
}

}  // namespace engine::detail
