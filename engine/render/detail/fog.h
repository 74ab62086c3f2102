#pragma once
// The fog uniforms shared by the lit and the particle programs.
#include "engine/render/detail/gl_program.h"

namespace engine {
class RenderSettings;
}

namespace engine::detail {

// Off when `settings` is null or has no fog.
void set_fog_uniforms(GlProgram& program, const RenderSettings* settings);

}  // namespace engine::detail
