#pragma once
// Billboard particles: every live particle of every emitter becomes one
// instance of a camera-facing quad. Covering particles are sorted far to near
// and drawn first, glowing ones add their light after them.
#include <glm/mat4x4.hpp>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/detail/gl_program.h"
#include "engine/render/render_system.h"

namespace engine::detail {

class ParticlePass {
 public:
  ParticlePass() = default;
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  bool init();
  void release();
  // Draws into the bound framebuffer with depth testing against the scene.
  // `view_proj` is the camera's (with the quality level's sight limit); fog as
  // the lit programs take it.
  void draw(const Camera& camera, const glm::mat4& view_proj, int fog_mode, Vec3 fog_color,
            Vec3 fog_params, const std::vector<ParticleSystem*>& systems, RenderStats& stats);

 private:
  struct Instance {
    Vec4 center_size;  // world position, size in metres
    Vec4 color;
  };
  static constexpr int kFogModes = 4;
  std::unique_ptr<LazyProgram> programs_[kFogModes];  // built on first use
  unsigned vao_ = 0, quad_vbo_ = 0, instance_vbo_ = 0;
  size_t capacity_ = 0;  // instances the buffer holds
  std::vector<std::pair<float, Instance>> alpha_;
  std::vector<Instance> additive_, upload_;
};

}  // namespace engine::detail
