#include "engine/render/detail/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/detail/fog.h"
#include "engine/render/detail/gpu_context.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/detail/shadow_map.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace engine::detail {

namespace {

constexpr GLuint kShadowUnit = 0;
constexpr GLuint kTextureUnit = 1;

// Round meshes narrower than this on screen are drawn in their coarse form.
constexpr float kCoarseBelowPixels = 24.0f;

const Vec3 kDefaultAmbientSky{0.45f, 0.48f, 0.55f};
const Vec3 kDefaultAmbientGround{0.25f, 0.24f, 0.22f};

float luminance(Vec3 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace

GlRenderer::~GlRenderer() { shutdown(); }

bool GlRenderer::init() {
  bool ok = lit_.build("lit", kLitVertexShader, kLitFragmentShader);
  ok = shadow_.build("shadow", kShadowVertexShader, kShadowFragmentShader) && ok;
  ok = sky_.build("sky", kSkyVertexShader, kSkyFragmentShader) && ok;
  ok = particles_.init() && ok;
  if (!ok) return false;

  lit_.use();
  glUniform1i(lit_.uniform("u_shadow_map"), GLint(kShadowUnit));
  glUniform1i(lit_.uniform("u_texture"), GLint(kTextureUnit));
  glUseProgram(0);
  loc_.model = lit_.uniform("u_model");
  loc_.normal_matrix = lit_.uniform("u_normal_matrix");
  loc_.receive_shadows = lit_.uniform("u_receive_shadows");
  loc_.use_texture = lit_.uniform("u_use_texture");
  loc_.object_light_count = lit_.uniform("u_object_light_count");
  loc_.object_lights = lit_.uniform("u_object_lights");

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
}

void GlRenderer::release_target(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteRenderbuffers(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target{};
}

void GlRenderer::ensure_target(Target& t, int width, int height, int samples, bool with_depth) {
  if (t.fbo && t.width == width && t.height == height && t.samples == samples &&
      (t.depth != 0) == with_depth)
    return;
  release_target(t);
  t.width = width;
  t.height = height;
  t.samples = samples;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenRenderbuffers(1, &t.color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  if (with_depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    if (samples > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                       height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (samples > 0) {
      log::warning("Renderer: " + std::to_string(samples) +
                   "x anti-aliasing is not available; drawing without it");
      ensure_target(t, width, height, 0, with_depth);
      return;
    }
    log::error("Renderer: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
               " framebuffer");
  }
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
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    gpu.version = mesh.version();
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
  for (const MeshRenderer* r : *in.renderers) {
    if (!r->is_active_and_enabled() || !r->mesh || r->mesh->indices.empty()) continue;
    const glm::mat4 model = r->transform().local_to_world();
    const bool transparent = r->color.a < 0.999f;
    if (in.static_batching && !transparent && r->game_object().is_static()) {
      BatchSource s;
      s.renderer = r;
      s.mesh = r->mesh.get();
      s.mesh_version = r->mesh->version();
      s.model = model;
      s.color = r->color;
      s.emission = r->emission;
      s.smoothness = r->smoothness;
      s.texture = r->texture.get();
      s.cast_shadows = r->cast_shadows;
      s.receive_shadows = r->receive_shadows;
      batch_sources_.push_back(s);
      continue;
    }
    DrawItem item;
    item.renderer = r;
    item.mesh = r->mesh.get();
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
  if (!ready_ || in.surface_width <= 0 || in.surface_height <= 0) return;
  const QualityLevel& q = *in.quality;
  const int tw = std::max(1, int(std::lround(float(in.surface_width) * q.resolution_scale)));
  const int th = std::max(1, int(std::lround(float(in.surface_height) * q.resolution_scale)));
  int samples = std::min(q.msaa_samples, max_samples_);
  if (samples < 2) samples = 0;
  ensure_target(scene_, tw, th, samples, true);

  gather(in);
  if (in.static_batching)
    batches_.update(batch_sources_);
  else
    batches_.release();
  stats.static_batches = int(batches_.batches().size());
  stats.batched_renderers = batches_.batched_renderers();

  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, scene_.width, scene_.height);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  for (const Camera* camera : *in.cameras) {
    draw_camera(*camera, in, stats);
    ++stats.cameras;
  }

  // Into the window: resolve the samples first (a resolving blit needs equal
  // sizes and formats), then scale to the window.
  glDisable(GL_SCISSOR_TEST);
  const Target* source = &scene_;
  if (scene_.samples > 0) {
    ensure_target(resolve_, scene_.width, scene_.height, 0, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
    glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, scene_.width, scene_.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = &resolve_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool same_size = source->width == in.surface_width && source->height == in.surface_height;
  glBlitFramebuffer(0, 0, source->width, source->height, 0, 0, in.surface_width, in.surface_height,
                    GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, in.surface_width, in.surface_height);
  glBindVertexArray(0);
  glUseProgram(0);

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

void GlRenderer::shadow_pass(const Camera& camera, const FrameInput& in, RenderStats& stats) {
  shadow_map_.begin(camera, sun_.direction, in.quality->shadow_map_size,
                    in.quality->shadow_distance);
  drawing_shadows_ = true;
  shadow_.use();
  glUniformMatrix4fv(shadow_.uniform("u_light_view_proj"), 1, GL_FALSE,
                     glm::value_ptr(shadow_map_.light_view_proj()));
  const GLint u_model = shadow_.uniform("u_model");
  const glm::mat4 identity{1.0f};
  glUniformMatrix4fv(u_model, 1, GL_FALSE, glm::value_ptr(identity));
  auto caster_in_view = [&](Vec3 c, float r) { return shadow_map_.caster_in_view(c, r); };
  for (const Batch& b : batches_.batches()) {
    if (!b.cast_shadows || !caster_in_view(b.center, b.radius)) continue;
    int before = stats.draw_calls;
    draw_batch(b, caster_in_view, stats);
    stats.shadow_draw_calls += stats.draw_calls - before;
  }
  for (const DrawItem& item : items_) {
    if (item.transparent || !item.renderer->cast_shadows) continue;
    if (!caster_in_view(item.center, item.radius)) continue;
    glUniformMatrix4fv(u_model, 1, GL_FALSE, glm::value_ptr(item.model));
    const Mesh& mesh = lod_mesh(item);
    bind_mesh(mesh);
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.draw_calls;
    ++stats.shadow_draw_calls;
  }
  shadow_map_.end();
  drawing_shadows_ = false;
}

void GlRenderer::set_frame_uniforms(const Camera& camera, const FrameInput& in) {
  GlProgram& p = lit_;
  const glm::mat4 view_proj = camera.projection_matrix() * camera.view_matrix();
  glUniformMatrix4fv(p.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(p.uniform("u_camera_position"), 1, glm::value_ptr(camera.transform().position()));
  const RenderSettings* s = in.settings;
  Vec3 sky = s ? Vec3(s->ambient_sky_color) : kDefaultAmbientSky;
  Vec3 ground = s ? Vec3(s->ambient_ground_color) : kDefaultAmbientGround;
  glUniform3fv(p.uniform("u_ambient_sky"), 1, glm::value_ptr(sky));
  glUniform3fv(p.uniform("u_ambient_ground"), 1, glm::value_ptr(ground));
  glUniform3fv(p.uniform("u_sun_direction"), 1, glm::value_ptr(sun_.direction));
  Vec3 sun_color = sun_.present ? sun_.radiance : Vec3(0.0f);
  glUniform3fv(p.uniform("u_sun_color"), 1, glm::value_ptr(sun_color));

  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  if (shadows_this_camera_) {
    glBindTexture(GL_TEXTURE_2D, shadow_map_.texture());
    glUniform1i(p.uniform("u_shadow_taps"), sun_.soft ? in.quality->shadow_taps : 1);
    glUniformMatrix4fv(p.uniform("u_shadow_matrix"), 1, GL_FALSE,
                       glm::value_ptr(shadow_map_.lookup_matrix()));
    glUniform1f(p.uniform("u_shadow_texel"), 1.0f / float(shadow_map_.size()));
    glUniform1f(p.uniform("u_shadow_strength"), sun_.shadow_strength);
    // Lookups are pushed off the surface by at least a texel or two (more for
    // the wider soft kernels, whose outer taps see the surface's own slope).
    const float texels = sun_.soft && in.quality->shadow_taps > 1 ? 2.0f : 1.2f;
    glUniform1f(p.uniform("u_shadow_bias"), sun_.shadow_bias + texels * shadow_map_.texel_metres());
    glUniform1f(p.uniform("u_shadow_distance"), shadow_map_.distance());
  } else {
    glBindTexture(GL_TEXTURE_2D, dummy_shadow_);
    glUniform1i(p.uniform("u_shadow_taps"), 0);
  }
  glActiveTexture(GL_TEXTURE0);

  Vec4 positions[kMaxFrameLights], colors[kMaxFrameLights], spots[kMaxFrameLights];
  float inner[kMaxFrameLights];
  const int n = int(lights_.size());
  for (int i = 0; i < n; ++i) {
    const FrameLight& l = lights_[size_t(i)];
    positions[i] = l.type == 0 ? Vec4(l.direction, 0.0f) : Vec4(l.position, l.range);
    colors[i] = Vec4(l.radiance, float(l.type));
    spots[i] = Vec4(l.direction, l.cos_outer);
    inner[i] = l.cos_inner;
  }
  if (n > 0) {
    glUniform4fv(p.uniform("u_light_position"), n, glm::value_ptr(positions[0]));
    glUniform4fv(p.uniform("u_light_color"), n, glm::value_ptr(colors[0]));
    glUniform4fv(p.uniform("u_light_spot"), n, glm::value_ptr(spots[0]));
    glUniform1fv(p.uniform("u_light_spot_inner"), n, inner);
  }
  set_fog_uniforms(p, in.settings);
}

void GlRenderer::choose_lights(Vec3 center, float radius, int max_lights) {
  object_lights_.clear();
  light_candidates_.clear();
  max_lights = std::min(max_lights, kMaxObjectLights);
  for (int i = 0; i < int(lights_.size()); ++i) {
    const FrameLight& l = lights_[size_t(i)];
    if (l.type == 0) {
      light_candidates_.push_back({-1.0f, i});  // directional: always, first
      continue;
    }
    float d = glm::length(l.position - center);
    if (d - radius < l.range) light_candidates_.push_back({d, i});
  }
  if (int(light_candidates_.size()) > max_lights) {
    std::partial_sort(light_candidates_.begin(), light_candidates_.begin() + max_lights,
                      light_candidates_.end());
    light_candidates_.resize(size_t(max_lights));
  }
  for (const auto& c : light_candidates_) object_lights_.push_back(c.second);
  glUniform1i(loc_.object_light_count, GLint(object_lights_.size()));
  if (!object_lights_.empty())
    glUniform1iv(loc_.object_lights, GLsizei(object_lights_.size()), object_lights_.data());
}

void GlRenderer::bind_picture(const Texture* picture) {
  const unsigned texture = picture ? picture->gpu_id() : 0;
  glUniform1i(loc_.use_texture, texture ? 1 : 0);
  if (!texture) return;
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::draw_item(const DrawItem& item, RenderStats& stats) {
  const MeshRenderer& r = *item.renderer;
  glUniformMatrix4fv(loc_.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(loc_.normal_matrix, 1, GL_FALSE, glm::value_ptr(item.normal_matrix));
  glVertexAttrib4f(3, r.color.r, r.color.g, r.color.b, r.color.a);
  glVertexAttrib4f(4, r.emission.r, r.emission.g, r.emission.b, r.smoothness);
  glUniform1i(loc_.receive_shadows, r.receive_shadows ? 1 : 0);
  bind_picture(r.texture.get());
  glFrontFace(item.mirrored ? GL_CCW : GL_CW);
  const Mesh& mesh = lod_mesh(item);
  bind_mesh(mesh);
  glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
  ++stats.draw_calls;
  ++stats.visible_renderers;
  stats.triangles += int(mesh.indices.size() / 3);
}

template <class Visible>
int GlRenderer::draw_batch(const Batch& b, Visible&& visible, RenderStats& stats) {
  piece_counts_.clear();
  piece_offsets_.clear();
  int triangles = 0, pieces = 0;
  for (const BatchPiece& p : b.pieces) {
    if (!visible(p.center, p.radius)) continue;
    bool coarse = p.has_coarse &&
                  small_on_screen(2.0f * p.radius, glm::length(p.center - lod_eye_) - p.radius);
    int first = coarse ? p.coarse_first : p.first;
    int count = coarse ? p.coarse_count : p.count;
    ++pieces;
    // Neighbours in the buffer join into one range.
    if (!piece_counts_.empty()) {
      auto last_end = reinterpret_cast<size_t>(piece_offsets_.back()) / sizeof(uint32_t) +
                      size_t(piece_counts_.back());
      if (last_end == size_t(first)) {
        piece_counts_.back() += count;
        triangles += count / 3;
        continue;
      }
    }
    piece_counts_.push_back(count);
    piece_offsets_.push_back(reinterpret_cast<const void*>(size_t(first) * sizeof(uint32_t)));
    triangles += count / 3;
  }
  if (piece_counts_.empty()) return 0;
  glBindVertexArray(b.vao);
  glMultiDrawElements(GL_TRIANGLES, piece_counts_.data(), GL_UNSIGNED_INT, piece_offsets_.data(),
                      GLsizei(piece_counts_.size()));
  ++stats.draw_calls;
  if (!drawing_shadows_) stats.triangles += triangles;
  return pieces;
}

bool GlRenderer::small_on_screen(float diameter, float distance) const {
  if (diameter <= 0.0f) return false;
  return diameter * lod_pixels_per_metre_ < kCoarseBelowPixels * std::max(distance, 1e-3f);
}

const Mesh& GlRenderer::lod_mesh(const DrawItem& item) const {
  const Mesh& mesh = *item.mesh;
  if (!mesh.coarse) return mesh;
  float distance = glm::length(item.center - lod_eye_) - item.radius;
  return small_on_screen(2.0f * item.radius, distance) ? *mesh.coarse : mesh;
}

void GlRenderer::draw_camera(const Camera& camera, const FrameInput& in, RenderStats& stats) {
  const Vec4 rect = glm::clamp(camera.rect, Vec4(0.0f), Vec4(1.0f));
  const int x0 = int(std::lround(rect.x * float(scene_.width)));
  const int y0 = int(std::lround(rect.y * float(scene_.height)));
  const int x1 = int(std::lround(std::min(1.0f, rect.x + rect.z) * float(scene_.width)));
  const int y1 = int(std::lround(std::min(1.0f, rect.y + rect.w) * float(scene_.height)));
  if (x1 <= x0 || y1 <= y0) return;

  const QualityLevel& q = *in.quality;
  lod_eye_ = camera.transform().position();
  lod_pixels_per_metre_ =
      float(y1 - y0) /
      (2.0f * std::tan(clamp(camera.field_of_view, 0.1f, 179.0f) * 0.5f * kDeg2Rad));
  shadows_this_camera_ = q.shadow_map_size > 0 && sun_.present && sun_.shadows;
  if (shadows_this_camera_) shadow_pass(camera, in, stats);

  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(x0, y0, x1 - x0, y1 - y0);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (camera.clear_flags) {
    case CameraClearFlags::skybox: {
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glDisable(GL_BLEND);
      sky_.use();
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
      break;
    }
    case CameraClearFlags::solid_color:
      glClearColor(camera.background_color.r, camera.background_color.g, camera.background_color.b,
                   1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::nothing: break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  lit_.use();
  set_frame_uniforms(camera, in);

  const glm::mat4 view_proj = camera.projection_matrix() * camera.view_matrix();
  Plane planes[6];
  frustum_planes(view_proj, planes);
  const Vec3 eye = camera.transform().position();
  const Vec3 forward = camera.transform().forward();

  // Batches: baked in world space, colours per vertex.
  const glm::mat4 identity{1.0f};
  const glm::mat3 identity3{1.0f};
  // Near to far, like the single meshes below, so hidden pixels skip shading.
  visible_batches_.clear();
  for (const Batch& b : batches_.batches())
    if (sphere_visible(planes, b.center, b.radius))
      visible_batches_.push_back({glm::length(b.center - eye) - b.radius, &b});
  std::sort(visible_batches_.begin(), visible_batches_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [distance, batch] : visible_batches_) {
    const Batch& b = *batch;
    glUniformMatrix4fv(loc_.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(loc_.normal_matrix, 1, GL_FALSE, glm::value_ptr(identity3));
    glUniform1i(loc_.receive_shadows, b.receive_shadows ? 1 : 0);
    bind_picture(b.texture.get());
    choose_lights(b.center, b.radius, q.max_lights);
    glFrontFace(GL_CW);
    stats.visible_renderers += draw_batch(
        b, [&](Vec3 c, float r) { return sphere_visible(planes, c, r); }, stats);
  }

  // Single meshes: opaque ones near to far (hidden pixels then skip shading),
  // see-through ones far to near after them.
  opaque_.clear();
  transparent_.clear();
  for (DrawItem& item : items_) {
    if (!sphere_visible(planes, item.center, item.radius)) continue;
    item.view_depth = glm::dot(item.center - eye, forward);
    (item.transparent ? transparent_ : opaque_).push_back(&item);
  }
  std::sort(opaque_.begin(), opaque_.end(),
            [](const DrawItem* a, const DrawItem* b) { return a->view_depth < b->view_depth; });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const DrawItem* a, const DrawItem* b) { return a->view_depth > b->view_depth; });
  for (const DrawItem* item : opaque_) {
    choose_lights(item->center, item->radius, q.max_lights);
    draw_item(*item, stats);
  }
  if (!transparent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem* item : transparent_) {
      choose_lights(item->center, item->radius, q.max_lights);
      draw_item(*item, stats);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glFrontFace(GL_CCW);
  glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
  glVertexAttrib4f(4, 0.0f, 0.0f, 0.0f, 0.0f);

  particles_.draw(camera, *in.particles, in.settings, stats);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine::detail
