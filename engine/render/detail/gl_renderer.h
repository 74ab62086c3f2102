#pragma once
// The OpenGL side of the render system: programs, the off-screen target, the
// shadow map, static batches and the per-frame passes. Lives only while a
// window's context is current.
//
// A frame, pass by pass (each in its own file):
//   gather        (gl_renderer.cpp)    the frame's lights and what may be drawn
//   per camera:
//     shadow      (shadow_pass.cpp)    depth from the sun, fitted to the view
//     opaque      (lit_pass.cpp)       batches and single meshes, near to far
//     sky         (sky_pass.cpp)       only the pixels the world left uncovered
//     transparent (lit_pass.cpp)       see-through meshes, far to near
//     particles   (particle_pass.cpp)
//   present       (render_targets.cpp) resolve the samples, stretch to the window with
//                                      the interface's layer taken along
#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/detail/gl_program.h"
#include "engine/render/detail/lit_programs.h"
#include "engine/render/detail/particle_pass.h"
#include "engine/render/detail/shadow_map.h"
#include "engine/render/detail/static_batches.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"

namespace engine {
struct MaterialInfo;
struct SkyPreset;
class MeshGroup;
class Transform;
}  // namespace engine

namespace engine::detail {

class GuiLayer;

struct FrameInput {
  int surface_width = 0;  // the window's framebuffer, pixels
  int surface_height = 0;
  const QualityLevel* quality = nullptr;
  const std::vector<Camera*>* cameras = nullptr;  // in drawing order
  const std::vector<MeshRenderer*>* renderers = nullptr;
  const std::vector<MeshGroup*>* groups = nullptr;
  const std::vector<Light*>* lights = nullptr;
  const std::vector<ParticleSystem*>* particles = nullptr;
  const RenderSettings* settings = nullptr;
  bool static_batching = true;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Makes the fixed objects; false (logged) when the driver refuses. Programs
  // are built when a pass first draws with them.
  bool init();
  // Deletes every GL object; the context must still be current.
  void shutdown();
  // Draws every camera into the off-screen picture and sends it on to be
  // rasterised, so that it is being drawn while the interface is laid out.
  void draw(const FrameInput& in, RenderStats& stats);
  // Puts the frame's picture in the window's back buffer of `width` ×
  // `height` pixels with `layer` (the interface, brought up to date; null:
  // none) laid over it, and leaves framebuffer 0 bound with the viewport over
  // the whole window. False when the layer was not laid on (no picture was
  // drawn this frame, or the layer covers nothing): the caller composites it.
  bool present(int width, int height, const GuiLayer* layer);
  void invalidate_batches() { batches_.invalidate(); }
  // A new scene: its first frames build every lit variant they draw with.
  void scene_changed() { frames_into_scene_ = 0; }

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
  // How a renderer's surface is drawn: its picture (its own, or its
  // material's) and the colour and smoothness after the material's defaults.
  struct Surface {
    std::shared_ptr<Texture> picture;
    Color color{1.0f};
    float smoothness = 0.0f;
    Vec3 material_uv{0.0f};  // see kMaterialUvFunction; z 0: the mesh's own coordinates
  };
  struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    const Texture* picture = nullptr;
    Color color{1.0f};
    float smoothness = 0.0f;
    Vec3 material_uv{0.0f};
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
  // Without samples the colour is a texture the present pass draws from, else
  // a multisampled renderbuffer resolved into one.
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  };
  // Fog as the programs take it: mode (0 none, 1 linear, 2 exponential,
  // 3 exponential squared), colour, and for linear fog the scale and offset
  // that turn a distance into an amount, else the density in x.
  struct Fog {
    int mode = 0;
    Vec3 color{0.0f};
    Vec3 params{0.0f};
  };
  // One camera's view of the frame.
  struct View {
    const Camera* camera = nullptr;
    glm::mat4 view_proj{1.0f};
    Vec3 eye{0.0f}, forward{0.0f, 0.0f, 1.0f};
    Plane planes[6];
    Fog fog;
    const SkyPreset* sky = nullptr;           // a named sky, or the camera's own gradient
    int x = 0, y = 0, width = 0, height = 0;  // pixels of the target
  };

  // A mesh group's parts merged in its own space (mesh_groups.cpp).
  struct MovingGroup {
    const MeshGroup* group = nullptr;
    StaticBatches batches{false};
    std::vector<BatchSource> sources, last;          // this frame's parts and the last frame's
    std::unordered_set<const MeshRenderer*> moving;  // parts seen to move: drawn alone
    glm::mat4 model{1.0f};                           // the group's object, this frame
    bool seen = false;
  };
  struct GroupStep {
    const Transform* transform;
    glm::mat4 parent;  // the parent's placement in the group's space
  };

  // gl_renderer.cpp
  void gather(const FrameInput& in);
  // mesh_groups.cpp
  void gather_groups(const FrameInput& in);
  void collect_group(MovingGroup& g, const QualityLevel& q);
  // Draws every group in view (culled whole, by `planes`), or with none every
  // group that can cast into the shadow map.
  void draw_groups(const View* view, const FrameInput& in, RenderStats& stats);
  // The renderer's surface at this frame's quality (material pictures are
  // made at the quality's size on first use).
  Surface surface_of(const MeshRenderer& r, const QualityLevel& q);
  // A renderer as a batch takes it, placed by `model` (world or group space).
  static BatchSource batch_source(const MeshRenderer& r, Surface&& surface, const glm::mat4& model);
  bool bind_mesh(const Mesh& mesh);
  bool make_view(const Camera& camera, const FrameInput& in, View& view) const;
  void draw_camera(const View& view, const FrameInput& in, RenderStats& stats);
  void report_errors();
  // The mesh to draw for an item from the current camera: its coarse form
  // when the item covers few pixels.
  const Mesh& lod_mesh(const DrawItem& item) const;
  bool small_on_screen(float diameter, float distance) const;
  // While the shadow map is drawn: a thing this wide covers few of its texels.
  bool small_in_shadow_map(float diameter) const;
  static Fog fog_for(const RenderSettings* settings, float draw_distance);
  static void frustum_planes(const glm::mat4& view_proj, Plane out[6]);
  static bool sphere_visible(const Plane planes[6], Vec3 center, float radius);

  // render_targets.cpp
  void ensure_target(Target& t, int width, int height, int samples, bool with_depth);
  void release_target(Target& t);
  // Clears the picture's depth, and its colours to black with `colour`.
  void clear_target(bool colour = true);

  // shadow_pass.cpp
  void shadow_pass(const Camera& camera, const FrameInput& in, RenderStats& stats);
  // While the shadow map is drawn: the next caster culls the faces the pass
  // leaves out (see shadow_pass), or draws all of its faces (an open mesh).
  static void cull_casters(bool cull);

  // sky_pass.cpp
  void sky_pass(const View& view, const FrameInput& in, RenderStats& stats);
  // The program the sky pass draws this view's sky with.
  LazyProgram& sky_program_for(const View& view, const FrameInput& in);

  // lit_pass.cpp
  void opaque_pass(const View& view, const FrameInput& in, RenderStats& stats);
  void transparent_pass(const View& view, const FrameInput& in, RenderStats& stats);
  // Makes the variant for these features current, with the frame's uniforms
  // given to it once per camera; null when it does not build. Past a scene's
  // first frames a variant already built that draws the same pixels stands in
  // for one not built yet (see LitPrograms::built_alike; `taps_alike`: shadow
  // lookups that would change nothing here, or -1).
  LitProgram* use_lit(const View& view, const FrameInput& in, LitFeatures f, int taps_alike = -1);
  void set_frame_uniforms(LitProgram& p, const View& view, const FrameInput& in);
  // Picks the lights that reach the sphere, nearest first, into chosen_.
  void choose_lights(Vec3 center, float radius, int max_lights);
  void set_draw_lights(const LitProgram& p);
  LitFeatures features(const View& view, const FrameInput& in, bool receive_shadows, bool textured,
                       bool glossy) const;
  // Sets a draw's material mapping (zero: the mesh's own coordinates).
  static void set_material_uv(const LitProgram& p, Vec3 mapping);
  void draw_item(const DrawItem& item, const View& view, const FrameInput& in, RenderStats& stats);
  // Sets the material's picture for the next draw.
  void bind_picture(const Texture* texture);
  // Draws the pieces of a batch in view, each in its own detail, with one
  // call; returns the number of pieces drawn. In view: inside `planes`, or
  // with none (the shadow pass), able to cast into the shadow map.
  // A moving group's batch is placed by `model`, which scales by at most
  // `model_scale`.
  int draw_batch(const Batch& b, const Plane* planes, RenderStats& stats,
                 const glm::mat4* model = nullptr, float model_scale = 1.0f);

  struct MaterialUse {
    const MaterialInfo* info = nullptr;  // null: no such material (reported once)
    std::shared_ptr<Texture> texture;
  };
  std::unordered_map<std::string, MaterialUse> material_uses_;
  int material_size_ = 0;  // the picture size material_uses_ was made for

  bool ready_ = false;
  // The world's picture into the window: whole (present_), or by the
  // interface layer's tiles, with the layer laid on where it covers them.
  LazyProgram shadow_, sky_, sky_clouds_, present_, stretch_, stretch_layer_;
  bool picture_drawn_ = false;   // draw() left a picture for present()
  bool target_cleared_ = false;  // this frame's picture was cleared (by the first camera)
  LitPrograms lit_;
  ParticlePass particles_;
  unsigned empty_vao_ = 0;
  unsigned dummy_shadow_ = 0;
  int max_samples_ = 0;
  Target scene_, resolve_;
  ShadowMap shadow_map_;
  StaticBatches batches_;
  std::vector<std::unique_ptr<MovingGroup>> groups_;
  std::unordered_set<const MeshRenderer*> merged_;  // this frame's renderers drawn by a group
  std::vector<GroupStep> group_walk_;

  // Per frame (kept to reuse their storage).
  Sun sun_;
  std::vector<FrameLight> lights_;
  std::vector<DrawItem> items_;
  std::vector<BatchSource> batch_sources_;
  std::vector<const DrawItem*> opaque_, transparent_;
  std::vector<std::pair<float, const Batch*>> visible_batches_;
  std::vector<int> chosen_;  // indices into lights_ for the next draw
  std::vector<GLsizei> piece_counts_;
  std::vector<const void*> piece_offsets_;
  std::vector<std::pair<float, int>> light_candidates_;
  Vec3 lod_eye_{0.0f};
  float lod_pixels_per_metre_ = 0.0f;  // target pixels one metre covers one metre away
  bool shadows_this_camera_ = false;
  bool drawing_shadows_ = false;
  unsigned camera_pass_ = 0;   // counts camera passes: variants get their uniforms once a pass
  int frames_into_scene_ = 0;  // frames drawn since the scene changed
  const LitProgram* current_lit_ = nullptr;
  std::vector<GLenum> reported_errors_;
};

}  // namespace engine::detail
