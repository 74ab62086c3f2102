#include "engine/render/detail/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/detail/gpu_context.h"
#include "engine/render/detail/gui_layer.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/sky.h"
#include "engine/render/texture.h"

namespace engine::detail {

namespace {

// Round meshes narrower than this on screen (or than as many texels of the
// shadow map, while it is drawn) are drawn in their coarse form, whose
// outline strays from the round one by under a pixel (or texel) there.
constexpr float kCoarseBelowPixels = 24.0f;

// A renderer left at these takes its material's own colour and smoothness.
const Color kDefaultColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kDefaultSmoothness = 0.2f;

// Where a sight limit closes the fog in: the amount it reaches at that distance.
constexpr float kFogAtSightLimit = 0.95f;

// A light whose colour times intensity stays below this in every channel
// changes no pixel of an 8-bit picture, even where it shines straight on a
// white surface with a highlight (half as much again): it is left out, and
// the surfaces it would reach keep their cheaper programs. A light dimmed
// towards zero (a brake light let go) gets there in a few frames.
constexpr float kUnseenRadiance = 1.0f / 1024.0f;

float luminance(Vec3 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace

GlRenderer::GlRenderer()
    : shadow_("shadow", {kShadowVertexShader}, {kShadowFragmentShader}),
      sky_("sky", {kSkyVertexShader}, {kSkyFragmentShader},
           "#version 330 core\n#define CLOUDS 0\n"),
      sky_clouds_("sky with clouds", {kSkyVertexShader}, {kSkyFragmentShader},
                  "#version 330 core\n#define CLOUDS 1\n"),
      present_("present", {kPresentVertexShader}, {kPresentFragmentShader}),
      stretch_("present by tiles", {kTileVertexShader}, {kStretchFragmentShader},
               "#version 330 core\n#define LAYER 0\n"),
      stretch_layer_("present with the interface", {kTileVertexShader}, {kStretchFragmentShader},
                     "#version 330 core\n#define LAYER 1\n") {}

GlRenderer::~GlRenderer() { shutdown(); }

bool GlRenderer::init() {
  if (!particles_.init()) return false;

  glGenVertexArrays(1, &empty_vao_);

  // Bound in place of the shadow map when there are no shadows, so the
  // shadow sampler always names a depth texture.
  glGenTextures(1, &dummy_shadow_);
  glBindTexture(GL_TEXTURE_2D, dummy_shadow_);
  float far_depth = 1.0f;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               &far_depth);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
  ready_ = true;
  return true;
}

void GlRenderer::shutdown() {
  if (!ready_) return;
  ready_ = false;
  current_lit_ = nullptr;
  if (render_context_generation() == 0) return;  // the context took everything along
  batches_.release();
  release_target(scene_);
  release_target(resolve_);
  shadow_map_.release();
  glDeleteTextures(1, &dummy_shadow_);
  glDeleteVertexArrays(1, &empty_vao_);
  particles_.release();
  lit_.release();
  shadow_.release();
  sky_.release();
  sky_clouds_.release();
  present_.release();
  stretch_.release();
  stretch_layer_.release();
}

bool GlRenderer::bind_mesh(const Mesh& mesh) {
  Mesh::GpuCopy& gpu = mesh.gpu_copy();
  uint64_t context = render_context_generation();
  if (gpu.context != context) {
    gpu = Mesh::GpuCopy{};
    gpu.context = context;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    const GLsizei stride = sizeof(Mesh::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Mesh::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Mesh::Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Mesh::Vertex, uv)));
    // Attributes 3 and 4 (colour, emission) stay off: draws set them as constants.
  } else {
    glBindVertexArray(gpu.vao);
  }
  if (gpu.version != mesh.version()) {
    mesh.ensure_cpu_copy();
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    gpu.version = mesh.version();
    mesh.release_cpu_copy();
  }
  return true;
}

void GlRenderer::gather(const FrameInput& in) {
  sun_ = Sun{};
  lights_.clear();
  const Light* sun = nullptr;
  float brightest = 0.0f;
  for (const Light* l : *in.lights) {
    if (!l->is_active_and_enabled() || l->intensity <= 0.0f) continue;
    if (l->type != LightType::directional) continue;
    float b = luminance(Vec3(l->color) * l->intensity);
    if (b > brightest) {
      brightest = b;
      sun = l;
    }
  }
  if (sun) {
    sun_.present = true;
    sun_.direction = glm::normalize(sun->transform().forward());
    sun_.radiance = Vec3(sun->color) * sun->intensity;
    sun_.shadows = sun->shadows != LightShadows::none;
    sun_.soft = sun->shadows == LightShadows::soft;
    sun_.shadow_strength = clamp01(sun->shadow_strength);
    sun_.shadow_bias = std::max(0.0f, sun->shadow_bias);
  }
  for (const Light* l : *in.lights) {
    if (l == sun || !l->is_active_and_enabled() || l->intensity <= 0.0f) continue;
    if (int(lights_.size()) >= kMaxFrameLights) break;
    FrameLight f;
    f.radiance = Vec3(l->color) * l->intensity;
    if (std::max({f.radiance.r, f.radiance.g, f.radiance.b}) < kUnseenRadiance) continue;
    f.direction = glm::normalize(l->transform().forward());
    f.position = l->transform().position();
    f.range = std::max(l->range, 1e-3f);
    switch (l->type) {
      case LightType::directional: f.type = 0; break;
      case LightType::point: f.type = 1; break;
      case LightType::spot: {
        f.type = 2;
        float half = clamp(l->spot_angle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
        f.cos_outer = std::cos(half);
        // The light is full within the inner four fifths of the cone.
        f.cos_inner = std::cos(half * 0.8f);
        break;
      }
    }
    lights_.push_back(f);
  }

  items_.clear();
  batch_sources_.clear();
  gather_groups(in);
  for (const MeshRenderer* r : *in.renderers) {
    if (!r->is_active_and_enabled() || !r->mesh || r->mesh->index_count() == 0) continue;
    if (!merged_.empty() && merged_.count(r)) continue;
    const glm::mat4 model = r->transform().local_to_world();
    Surface surface = surface_of(*r, *in.quality);
    const bool transparent = surface.color.a < 0.999f;
    if (in.static_batching && !transparent && r->game_object().is_static()) {
      batch_sources_.push_back(batch_source(*r, std::move(surface), model));
      continue;
    }
    DrawItem item;
    item.renderer = r;
    item.mesh = r->mesh.get();
    item.picture = surface.picture.get();
    item.color = surface.color;
    item.smoothness = surface.smoothness;
    item.material_uv = surface.material_uv;
    item.model = model;
    item.normal_matrix = glm::transpose(glm::inverse(glm::mat3(model)));
    item.mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    item.transparent = transparent;
    world_sphere(model, *r->mesh, item.center, item.radius);
    items_.push_back(item);
  }
}

void GlRenderer::draw(const FrameInput& in, RenderStats& stats) {
  stats = RenderStats{};
  picture_drawn_ = false;
  if (!ready_ || in.surface_width <= 0 || in.surface_height <= 0) return;
  if (frames_into_scene_ < INT32_MAX) ++frames_into_scene_;
  const QualityLevel& q = *in.quality;
  const int tw = std::max(1, int(std::lround(float(in.surface_width) * q.resolution_scale)));
  const int th = std::max(1, int(std::lround(float(in.surface_height) * q.resolution_scale)));
  int samples = std::min(q.msaa_samples, max_samples_);
  if (samples < 2) samples = 0;
  ensure_target(scene_, tw, th, samples, true);
  // A level without multisampling keeps no resolve target around, one
  // without shadows no shadow map.
  if (scene_.samples == 0) release_target(resolve_);
  if (q.shadow_map_size <= 0) shadow_map_.release();

  gather(in);
  if (in.static_batching)
    batches_.update(batch_sources_);
  else
    batches_.release();
  stats.static_batches = int(batches_.batches().size());
  stats.batched_renderers = batches_.batched_renderers();

  // The target is cleared by the first camera, after its shadow map is
  // drawn: a clear made before that would be a pass of its own on the
  // software renderer, writing every pixel once more.
  target_cleared_ = false;
  for (const Camera* camera : *in.cameras) {
    View view;
    if (!make_view(*camera, in, view)) continue;
    draw_camera(view, in, stats);
    ++stats.cameras;
  }
  if (!target_cleared_) clear_target();
  picture_drawn_ = true;
  stats.lit_variants = lit_.built_count();
  // The world's picture is rasterised while the interface is laid out;
  // present() waits for it.
  glFlush();
  report_errors();
}

BatchSource GlRenderer::batch_source(const MeshRenderer& r, Surface&& surface,
                                     const glm::mat4& model) {
  BatchSource s;
  s.renderer = &r;
  s.mesh = r.mesh.get();
  s.mesh_version = r.mesh->version();
  s.model = model;
  s.color = surface.color;
  s.emission = r.emission;
  s.smoothness = surface.smoothness;
  s.texture = surface.picture.get();
  s.texture_owner = std::move(surface.picture);
  s.material_uv = surface.material_uv;
  s.cast_shadows = r.cast_shadows;
  s.receive_shadows = r.receive_shadows;
  s.backdrop = r.backdrop;
  return s;
}

GlRenderer::Surface GlRenderer::surface_of(const MeshRenderer& r, const QualityLevel& q) {
  Surface s;
  s.color = r.color;
  s.smoothness = r.smoothness;
  if (r.texture || r.material.empty()) {
    s.picture = r.texture;
    return s;
  }
  if (material_size_ != q.texture_size) {
    material_uses_.clear();
    material_size_ = q.texture_size;
  }
  auto it = material_uses_.find(r.material);
  if (it == material_uses_.end()) {
    MaterialUse use;
    use.info = find_material(r.material);
    if (use.info)
      use.texture = material_texture(r.material, q.texture_size);
    else
      log::error("Renderer: no material '" + r.material + "' (on " + r.game_object().path() +
                 "); drawn in its plain colour");
    it = material_uses_.emplace(r.material, std::move(use)).first;
  }
  const MaterialUse& use = it->second;
  if (!use.info || !use.texture) return s;
  use.texture->filter = q.trilinear ? TextureFilter::linear : TextureFilter::nearest_mipmap;
  s.picture = use.texture;
  if (r.color == kDefaultColor) s.color = use.info->color;
  if (r.smoothness == kDefaultSmoothness) s.smoothness = use.info->smoothness;
  s.material_uv = Vec3(1.0f / use.info->tile_metres, use.info->spans_width ? 1.0f : 0.0f, 1.0f);
  return s;
}

bool GlRenderer::make_view(const Camera& camera, const FrameInput& in, View& v) const {
  const Vec4 rect = glm::clamp(camera.rect, Vec4(0.0f), Vec4(1.0f));
  const int x0 = int(std::lround(rect.x * float(scene_.width)));
  const int y0 = int(std::lround(rect.y * float(scene_.height)));
  const int x1 = int(std::lround(std::min(1.0f, rect.x + rect.z) * float(scene_.width)));
  const int y1 = int(std::lround(std::min(1.0f, rect.y + rect.w) * float(scene_.height)));
  if (x1 <= x0 || y1 <= y0) return false;
  v.camera = &camera;
  v.x = x0, v.y = y0, v.width = x1 - x0, v.height = y1 - y0;
  // The level's sight limit pulls the far plane in: what lies beyond is
  // culled like anything off screen.
  const float sight = in.quality->draw_distance;
  glm::mat4 projection = camera.projection_matrix();
  if (sight > 0.0f && sight < camera.far_clip_plane) {
    const float fov = clamp(camera.field_of_view, 0.1f, 179.0f) * kDeg2Rad;
    const float near_plane = std::max(camera.near_clip_plane, 1e-4f);
    projection =
        glm::perspective(fov, camera.aspect(), near_plane, std::max(sight, near_plane * 1.001f));
  }
  v.view_proj = projection * camera.view_matrix();
  v.eye = camera.transform().position();
  v.forward = camera.transform().forward();
  frustum_planes(v.view_proj, v.planes);
  v.fog = fog_for(in.settings, sight > 0.0f ? std::min(sight, camera.far_clip_plane) : 0.0f);
  v.sky = nullptr;
  if (in.settings && !in.settings->sky.empty()) v.sky = find_sky(in.settings->sky);
  if (!v.sky && !camera.sky.empty()) v.sky = find_sky(camera.sky);
  // Far things sink into the sky's own horizon.
  if (v.sky) v.fog.color = Vec3(v.sky->horizon);
  return true;
}

GlRenderer::Fog GlRenderer::fog_for(const RenderSettings* s, float sight) {
  Fog f;
  if (!s || !s->fog) return f;
  f.color = Vec3(s->fog_color);
  switch (s->fog_mode) {
    case FogMode::linear: {
      float end = std::max(s->fog_end, 1e-3f);
      float start = std::min(s->fog_start, end);
      if (sight > 0.0f && end > sight) {
        end = sight / kFogAtSightLimit;
        start = std::min(start, sight * 0.5f);
      }
      const float span = std::max(end - start, 1e-4f);
      f.mode = 1;
      f.params = Vec3(1.0f / span, -start / span, 0.0f);
      break;
    }
    case FogMode::exponential: {
      float density = std::max(s->fog_density, 0.0f);
      if (sight > 0.0f) density = std::max(density, -std::log(1.0f - kFogAtSightLimit) / sight);
      f.mode = 2;
      f.params = Vec3(density, 0.0f, 0.0f);
      break;
    }
    case FogMode::exponential_squared: {
      float density = std::max(s->fog_density, 0.0f);
      if (sight > 0.0f)
        density = std::max(density, std::sqrt(-std::log(1.0f - kFogAtSightLimit)) / sight);
      f.mode = 3;
      f.params = Vec3(density, 0.0f, 0.0f);
      break;
    }
  }
  return f;
}

void GlRenderer::draw_camera(const View& view, const FrameInput& in, RenderStats& stats) {
  const Camera& camera = *view.camera;
  ++camera_pass_;
  current_lit_ = nullptr;
  lod_eye_ = view.eye;
  lod_pixels_per_metre_ =
      float(view.height) /
      (2.0f * std::tan(clamp(camera.field_of_view, 0.1f, 179.0f) * 0.5f * kDeg2Rad));
  shadows_this_camera_ = in.quality->shadow_map_size > 0 && sun_.present && sun_.shadows;
  if (shadows_this_camera_) shadow_pass(camera, in, stats);

  // Only a camera drawing into part of the target needs the scissor; the
  // software renderer rasterises scissored triangles the slow way.
  const bool whole =
      view.x == 0 && view.y == 0 && view.width == scene_.width && view.height == scene_.height;
  if (!target_cleared_) {
    // Under a sky over the whole picture every pixel is drawn, by the world
    // or by the sky where nothing covers it: its colours need no clearing.
    const bool sky_fills = whole && camera.clear_flags == CameraClearFlags::skybox &&
                           sky_program_for(view, in).ready();
    clear_target(!sky_fills);
    target_cleared_ = true;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  }
  glViewport(view.x, view.y, view.width, view.height);
  glScissor(view.x, view.y, view.width, view.height);
  if (whole)
    glDisable(GL_SCISSOR_TEST);
  else
    glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (camera.clear_flags) {
    case CameraClearFlags::skybox: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::solid_color:
      glClearColor(camera.background_color.r, camera.background_color.g, camera.background_color.b,
                   1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::nothing: break;
  }

  opaque_pass(view, in, stats);
  if (camera.clear_flags == CameraClearFlags::skybox) sky_pass(view, in, stats);
  transparent_pass(view, in, stats);
  particles_.draw(camera, view.view_proj, view.fog.mode, view.fog.color, view.fog.params,
                  *in.particles, stats);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::report_errors() {
  // A driver error means a picture that is wrong somewhere; say so once per
  // kind rather than every frame.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (std::find(reported_errors_.begin(), reported_errors_.end(), e) != reported_errors_.end())
      continue;
    reported_errors_.push_back(e);
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
    log::warning(std::string("Renderer: OpenGL reported error ") + code);
  }
}

void GlRenderer::frustum_planes(const glm::mat4& m, Plane out[6]) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(p[i]));
    out[i] = {Vec3(p[i]) / len, p[i].w / len};
  }
}

bool GlRenderer::sphere_visible(const Plane planes[6], Vec3 center, float radius) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(planes[i].n, center) + planes[i].d < -radius) return false;
  return true;
}

bool GlRenderer::small_on_screen(float diameter, float distance) const {
  if (diameter <= 0.0f) return false;
  return diameter * lod_pixels_per_metre_ < kCoarseBelowPixels * std::max(distance, 1e-3f);
}

bool GlRenderer::small_in_shadow_map(float diameter) const {
  return drawing_shadows_ && diameter < kCoarseBelowPixels * shadow_map_.texel_metres();
}

const Mesh& GlRenderer::lod_mesh(const DrawItem& item) const {
  const Mesh& mesh = *item.mesh;
  if (!mesh.coarse) return mesh;
  float distance = glm::length(item.center - lod_eye_) - item.radius;
  return small_on_screen(2.0f * item.radius, distance) || small_in_shadow_map(2.0f * item.radius)
             ? *mesh.coarse
             : mesh;
}

}  // namespace engine::detail
