#pragma once
// The OpenGL side of the render system: programs, the off-screen target, the
// shadow map, static batches and the per-frame passes. Lives only while a
// window's context is current.
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "engine/render/detail/gl_program.h"
#include "engine/render/detail/particle_pass.h"
#include "engine/render/detail/shadow_map.h"
#include "engine/render/detail/static_batches.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"

namespace engine::detail {

struct FrameInput {
  int surface_width = 0;  // the window's framebuffer, pixels
  int surface_height = 0;
  const QualityLevel* quality = nullptr;
  const std::vector<Camera*>* cameras = nullptr;  // in drawing order
  const std::vector<MeshRenderer*>* renderers = nullptr;
  const std::vector<Light*>* lights = nullptr;
  const std::vector<ParticleSystem*>* particles = nullptr;
  const RenderSettings* settings = nullptr;
  bool static_batching = true;
};

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Makes the programs and fixed objects; false (logged) when the driver refuses.
  bool init();
  // Deletes every GL object; the context must still be current.
  void shutdown();
  // Draws every camera and leaves the picture in the window's back buffer,
  // with framebuffer 0 bound and the viewport over the whole window.
  void draw(const FrameInput& in, RenderStats& stats);
  void invalidate_batches() { batches_.invalidate(); }

 private:
  struct FrameLight {
    int type = 1;          // 0 directional, 1 point, 2 spot
    Vec3 position{0.0f};   // point and spot
    Vec3 direction{0.0f};  // the way the light travels
    Vec3 radiance{0.0f};   // colour times intensity
    float range = 10.0f;
    float cos_outer = 0.0f, cos_inner = 0.0f;
  };
  struct Sun {
    bool present = false;
    Vec3 direction{0.0f, -1.0f, 0.0f};
    Vec3 radiance{0.0f};
    bool shadows = false;
    bool soft = false;  // hard shadows take one (2×2 filtered) lookup
    float shadow_strength = 1.0f;
    float shadow_bias = 0.05f;
  };
  struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    glm::mat3 normal_matrix{1.0f};
    Vec3 center{0.0f};
    float radius = 0.0f;
    bool mirrored = false;
    bool transparent = false;
    float view_depth = 0.0f;
  };
  struct Plane {
    Vec3 n;
    float d;
  };
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  };

  void gather(const FrameInput& in);
  void ensure_target(Target& t, int width, int height, int samples, bool with_depth);
  void release_target(Target& t);
  bool bind_mesh(const Mesh& mesh);
  void draw_camera(const Camera& camera, const FrameInput& in, RenderStats& stats);
  void shadow_pass(const Camera& camera, const FrameInput& in, RenderStats& stats);
  void set_frame_uniforms(const Camera& camera, const FrameInput& in);
  void choose_lights(Vec3 center, float radius, int max_lights);
  void draw_item(const DrawItem& item, RenderStats& stats);
  // Sets the material's picture for the next draw, or none.
  void bind_picture(const Texture* texture);
  // The mesh to draw for an item from the current camera: its coarse form
  // when the item covers few pixels.
  const Mesh& lod_mesh(const DrawItem& item) const;
  // Draws the pieces of a batch that pass `visible`, each in its own detail,
  // with one call; returns the number of pieces drawn.
  template <class Visible>
  int draw_batch(const Batch& b, Visible&& visible, RenderStats& stats);
  bool small_on_screen(float diameter, float distance) const;
  static void frustum_planes(const glm::mat4& view_proj, Plane out[6]);
  static bool sphere_visible(const Plane planes[6], Vec3 center, float radius);

  bool ready_ = false;
  GlProgram lit_, shadow_, sky_;
  ParticlePass particles_;
  // The lit program's per-draw uniforms, looked up once.
  struct {
    GLint model = -1, normal_matrix = -1, receive_shadows = -1, use_texture = -1;
    GLint object_light_count = -1, object_lights = -1;
  } loc_;
  unsigned empty_vao_ = 0;
  unsigned dummy_shadow_ = 0;
  int max_samples_ = 0;
  Target scene_, resolve_;
  ShadowMap shadow_map_;
  StaticBatches batches_;

  // Per frame (kept to reuse their storage).
  Sun sun_;
  std::vector<FrameLight> lights_;
  std::vector<DrawItem> items_;
  std::vector<BatchSource> batch_sources_;
  std::vector<const DrawItem*> opaque_, transparent_;
  std::vector<std::pair<float, const Batch*>> visible_batches_;
  std::vector<int> object_lights_;
  std::vector<GLsizei> piece_counts_;
  std::vector<const void*> piece_offsets_;
  std::vector<std::pair<float, int>> light_candidates_;
  Vec3 lod_eye_{0.0f};
  float lod_pixels_per_metre_ = 0.0f;  // target pixels one metre covers one metre away
  bool shadows_this_camera_ = false;
  bool drawing_shadows_ = false;
  std::vector<GLenum> reported_errors_;
};

}  // namespace engine::detail
