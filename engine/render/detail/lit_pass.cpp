/*
 * Draws what one camera sees of the lit scene. For each batch or single mesh it chooses the lights
 * that reach it, picks a shader variant from them, sets that variant's uniforms and draws. The
 * light choice passes between the steps in chosen_, so choose_lights() has to run before
 * features() and set_draw_lights(). opaque_pass() comes before transparent_pass() for the same
 * camera, because it also culls and sorts the see-through meshes the latter draws.
 */
#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/detail/gl_renderer.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace engine::detail {

namespace {

// LitPrograms::get() writes the same two numbers into the samplers of each program it builds, so
// the units must change in both places together.
constexpr GLuint kShadowUnit = 0;
constexpr GLuint kTextureUnit = 1;

// Used when the frame comes without settings.
const Vec3 kDefaultAmbientSky{0.45f, 0.48f, 0.55f};
const Vec3 kDefaultAmbientGround{0.25f, 0.24f, 0.22f};

// A scene's first frames build the lit variants they draw with; after them a
// new variant would stall a frame mid-ride (a program to link, its code to
// make), so one already built that draws the same pixels stands in.
constexpr int kSceneBuildFrames = 3;

}  // namespace

// Reads the size of chosen_, so the lights of this very draw must have been chosen already.
LitFeatures GlRenderer::features(const View& view, const FrameInput& in, bool receive_shadows,
                                 bool textured, bool glossy) const {
  LitFeatures f;
  f.detail = textured && in.quality->surface_detail;
  // A sun without soft shadows takes one lookup whatever the quality setting says.
  if (shadows_this_camera_ && receive_shadows)
    f.shadow_taps = sun_.soft ? in.quality->shadow_taps : 1;
  f.light_count = int(chosen_.size());
  f.texture = textured;
  f.fog_mode = view.fog.mode;
  f.specular = glossy;
  // Without surface detail even a glossy surface counts as lit per vertex in
  // LitPrograms::vertex_lit(), which selects the cheaper shader pair.
  f.vertex_highlights = !in.quality->surface_detail;
  return f;
}

// Returns the program in use and ready for per-draw uniforms, or null when it failed to build;
// callers then skip the draw. `taps_alike` is another shadow tap count that would give the same
// pixels here, or -1 for none.
LitProgram* GlRenderer::use_lit(const View& view, const FrameInput& in, LitFeatures f,
                                int taps_alike) {
  LitProgram* p =
      frames_into_scene_ > kSceneBuildFrames ? lit_.built_alike(f, taps_alike) : nullptr;
  // Also reached late in a scene when no built variant can stand in, so a stall is still possible
  // then.
  if (!p) p = lit_.get(f);
  if (!p) return nullptr;
  // glUniform calls write to the program in use, so current_lit_ has to stay true to GL: code that
  // binds another program must reset it, or this skips a bind that is needed.
  if (p != current_lit_) {
    p->program.use();
    current_lit_ = p;
  }
  // A program keeps its uniforms between draws, so the camera's values are sent once per program
  // and pass. This relies on camera_pass_ differing from one camera to the next.
  if (p->frame_uniforms_for != camera_pass_) {
    set_frame_uniforms(*p, view, in);
    p->frame_uniforms_for = camera_pass_;
  }
  return p;
}

void GlRenderer::set_frame_uniforms(LitProgram& lp, const View& view, const FrameInput& in) {
  GlProgram& p = lp.program;
  glUniformMatrix4fv(p.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(view.view_proj));
  glUniform3fv(p.uniform("u_camera_position"), 1, glm::value_ptr(view.eye));
  const RenderSettings* s = in.settings;
  Vec3 sky = s ? Vec3(s->ambient_sky_color) : kDefaultAmbientSky;
  Vec3 ground = s ? Vec3(s->ambient_ground_color) : kDefaultAmbientGround;
  glUniform3fv(p.uniform("u_ambient_sky"), 1, glm::value_ptr(sky));
  glUniform3fv(p.uniform("u_ambient_ground"), 1, glm::value_ptr(ground));
  glUniform3fv(p.uniform("u_sun_direction"), 1, glm::value_ptr(sun_.direction));
  Vec3 sun_color = sun_.present ? sun_.radiance : Vec3(0.0f);
  glUniform3fv(p.uniform("u_sun_color"), 1, glm::value_ptr(sun_color));
  if (shadows_this_camera_) {
    glUniformMatrix4fv(p.uniform("u_shadow_matrix"), 1, GL_FALSE,
                       glm::value_ptr(shadow_map_.lookup_matrix()));
    glUniform1f(p.uniform("u_shadow_texel"), 1.0f / float(shadow_map_.size()));
    glUniform1f(p.uniform("u_shadow_strength"), sun_.shadow_strength);
    // Lookups are pushed off the surface by at least a texel or two (more for
    // the wider soft kernels, whose outer taps see the surface's own slope).
    const float texels = sun_.soft && in.quality->shadow_taps > 1 ? 2.0f : 1.2f;
    // With texels of 0.05 m, a soft sun with several taps adds 2.0 × 0.05 = 0.1 m to the sun's own
    // bias, a hard one 1.2 × 0.05 = 0.06 m.
    glUniform1f(p.uniform("u_shadow_bias"), sun_.shadow_bias + texels * shadow_map_.texel_metres());
    glUniform1f(p.uniform("u_shadow_distance"), shadow_map_.distance());
  }
  if (view.fog.mode != 0) {
    glUniform3fv(p.uniform("u_fog_color"), 1, glm::value_ptr(view.fog.color));
    glUniform3fv(p.uniform("u_fog_params"), 1, glm::value_ptr(view.fog.params));
  }
}

// Leaves in chosen_ the indices into lights_ of those reaching the sphere, at most `max_lights`; a
// limit of zero or less leaves it empty.
void GlRenderer::choose_lights(Vec3 center, float radius, int max_lights) {
  chosen_.clear();
  light_candidates_.clear();
  max_lights = std::min(max_lights, kMaxObjectLights);
  if (max_lights <= 0) return;
  for (int i = 0; i < int(lights_.size()); ++i) {
    const FrameLight& l = lights_[size_t(i)];
    if (l.type == 0) {
      // Distances are never negative, so -1 sorts ahead of them; equal keys go by the lower index.
      // More directional lights than the limit are cut too.
      light_candidates_.push_back({-1.0f, i});  // directional: always, first
      continue;
    }
    float d = glm::length(l.position - center);
    // A light 12 m from the centre with a range of 10 m still reaches a sphere of radius 3 m, as
    // 12 - 3 = 9 is below 10.
    if (d - radius < l.range) light_candidates_.push_back({d, i});
  }
  // Only a list that must be cut is sorted, nearest first; a shorter one keeps the order of
  // lights_.
  if (int(light_candidates_.size()) > max_lights) {
    std::partial_sort(light_candidates_.begin(), light_candidates_.begin() + max_lights,
                      light_candidates_.end());
    light_candidates_.resize(size_t(max_lights));
  }
  for (const auto& c : light_candidates_) chosen_.push_back(c.second);
}

// The program must be in use, and its light_slots must not exceed kMaxObjectLights, the size of
// the arrays below.
void GlRenderer::set_draw_lights(const LitProgram& p) {
  if (p.light_slots == 0) return;
  Vec4 positions[kMaxObjectLights], colors[kMaxObjectLights], spots[kMaxObjectLights];
  float inner[kMaxObjectLights];
  for (int i = 0; i < p.light_slots; ++i) {
    // Slots can outnumber lights: three lights get a program of four, and a variant standing in
    // may have more. The spare ones must be overwritten, since they would otherwise keep the
    // lights of an earlier draw.
    if (i >= int(chosen_.size())) {
      // An empty slot: a point light of no colour whose reach nothing is in.
      positions[i] = Vec4(0.0f, -1e9f, 0.0f, 1e-3f);
      colors[i] = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
      spots[i] = Vec4(0.0f);
      inner[i] = 0.0f;
      continue;
    }
    const FrameLight& l = lights_[size_t(chosen_[size_t(i)])];
    // A directional light puts its direction where the others have their position, with 0 in place
    // of the range; the type travels in the colour's fourth component.
    positions[i] = l.type == 0 ? Vec4(l.direction, 0.0f) : Vec4(l.position, l.range);
    colors[i] = Vec4(l.radiance, float(l.type));
    spots[i] = Vec4(l.direction, l.cos_outer);
    inner[i] = l.cos_inner;
  }
  const GLsizei n = p.light_slots;
  glUniform4fv(p.light_position, n, glm::value_ptr(positions[0]));
  glUniform4fv(p.light_color, n, glm::value_ptr(colors[0]));
  glUniform4fv(p.light_spot, n, glm::value_ptr(spots[0]));
  glUniform1fv(p.light_spot_inner, n, inner);
}

// Leaves unit 0 active again. Without a texture the previous binding stays, so callers ask only
// for textured draws.
void GlRenderer::bind_picture(const Texture* picture) {
  const unsigned texture = picture ? picture->gpu_id() : 0;
  if (!texture) return;
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::set_material_uv(const LitProgram& p, Vec3 mapping) {
  if (p.material_uv >= 0) glUniform3fv(p.material_uv, 1, glm::value_ptr(mapping));
}

void GlRenderer::draw_item(const DrawItem& item, const View& view, const FrameInput& in,
                           RenderStats& stats) {
  const MeshRenderer& r = *item.renderer;
  choose_lights(item.center, item.radius, in.quality->max_lights);
  const Texture* picture = item.picture;
  const bool textured = picture && picture->gpu_id() != 0;
  LitProgram* p =
      use_lit(view, in, features(view, in, r.receive_shadows, textured, item.smoothness > 0.0f));
  if (!p) return;
  glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(p->normal_matrix, 1, GL_FALSE, glm::value_ptr(item.normal_matrix));
  set_draw_lights(*p);
  // Constant values for attributes 3 and 4, which GL uses only while the bound vertex array has no
  // array enabled for them.
  glVertexAttrib4f(3, item.color.r, item.color.g, item.color.b, item.color.a);
  glVertexAttrib4f(4, r.emission.r, r.emission.g, r.emission.b, item.smoothness);
  if (textured) {
    bind_picture(picture);
    set_material_uv(*p, item.material_uv);
  }
  // A mirroring transform reverses the winding of triangles on screen, so the front face flips
  // with it; otherwise culling would remove the outer side.
  glFrontFace(item.mirrored ? GL_CCW : GL_CW);
  const Mesh& mesh = lod_mesh(item);
  bind_mesh(mesh);
  glDrawElements(GL_TRIANGLES, GLsizei(mesh.index_count()), GL_UNSIGNED_INT, nullptr);
  ++stats.draw_calls;
  ++stats.visible_renderers;
  stats.triangles += int(mesh.index_count() / 3);
}

void GlRenderer::opaque_pass(const View& view, const FrameInput& in, RenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  // The programs' shadow sampler points at this unit even when the camera has no shadows, so a
  // dummy texture is bound then.
  glBindTexture(GL_TEXTURE_2D, shadows_this_camera_ ? shadow_map_.texture() : dummy_shadow_);
  glActiveTexture(GL_TEXTURE0);

  // The moving groups first: they are the bikes, nearest to the camera and
  // in front of the scenery behind them. Then batches, baked in world space,
  // colours per vertex; near to far, like the single meshes below, so hidden
  // pixels skip shading. Backdrops (the large grounds the rest stands on) go
  // last, after the single meshes, the lower value first.
  const glm::mat4 identity{1.0f};
  const glm::mat3 identity3{1.0f};
  visible_batches_.clear();
  for (const Batch& b : batches_.batches())
    if (sphere_visible(view.planes, b.center, b.radius))
      visible_batches_.push_back({glm::length(b.center - view.eye) - b.radius, &b});
  // The key is the distance to the near side of the bounding sphere, negative with the camera
  // inside it. Backdrop value takes precedence over distance.
  std::sort(visible_batches_.begin(), visible_batches_.end(), [](const auto& a, const auto& b) {
    return a.second->backdrop != b.second->backdrop ? a.second->backdrop < b.second->backdrop
                                                    : a.first < b.first;
  });
  // Called twice over the same sorted list, before and after the single meshes. The winding is set
  // on each call because a mirrored mesh may have been drawn in between.
  auto draw_batches = [&](bool backdrops) {
    glFrontFace(GL_CW);
    for (const auto& [distance, batch] : visible_batches_) {
      const Batch& b = *batch;
      if ((b.backdrop > 0) != backdrops) continue;
      choose_lights(b.center, b.radius, in.quality->max_lights);
      const Texture* picture = b.texture.get();
      const bool textured = picture && picture->gpu_id() != 0;
      // Wholly beyond the shadows' reach: the variant without the lookup
      // draws the same pixels for less.
      const bool beyond = shadows_this_camera_ && distance >= shadow_map_.distance();
      const bool shadowed = b.receive_shadows && !beyond;
      // The tap count this batch would have within reach of the shadows, so that a shadowed
      // variant already built may serve instead of a new one. A batch that receives no shadows
      // passes -1, as lookups could darken it.
      const int taps_alike = b.receive_shadows && beyond
                                 ? features(view, in, true, textured, b.glossy).shadow_taps
                                 : -1;
      LitProgram* p =
          use_lit(view, in, features(view, in, shadowed, textured, b.glossy), taps_alike);
      if (!p) continue;
      // Sent even though it is the identity, because the program may still hold the matrices of a
      // single mesh.
      glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(identity));
      glUniformMatrix3fv(p->normal_matrix, 1, GL_FALSE, glm::value_ptr(identity3));
      set_draw_lights(*p);
      if (textured) {
        bind_picture(picture);
        set_material_uv(*p, Vec3(0.0f));  // baked into the batch's coordinates
      }
      stats.visible_renderers += draw_batch(b, view.planes, stats);
    }
  };
  draw_groups(&view, in, stats);
  draw_batches(false);

  // Single meshes: opaque ones near to far (hidden pixels then skip shading);
  // see-through ones are sorted here and drawn after the sky.
  opaque_.clear();
  // Both lists point into items_, which must not grow or be reordered until transparent_pass() is
  // done.
  transparent_.clear();
  for (DrawItem& item : items_) {
    if (!sphere_visible(view.planes, item.center, item.radius)) continue;
    item.view_depth = glm::dot(item.center - view.eye, view.forward);
    (item.transparent ? transparent_ : opaque_).push_back(&item);
  }
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem* a, const DrawItem* b) {
    const int da = a->renderer->backdrop, db = b->renderer->backdrop;
    return da != db ? da < db : a->view_depth < b->view_depth;
  });
  // Far to near, since blending needs whatever lies behind a surface to be in the picture first.
  std::sort(transparent_.begin(), transparent_.end(),
            [](const DrawItem* a, const DrawItem* b) { return a->view_depth > b->view_depth; });
  for (const DrawItem* item : opaque_) draw_item(*item, view, in, stats);
  draw_batches(true);
}

void GlRenderer::transparent_pass(const View& view, const FrameInput& in, RenderStats& stats) {
  if (!transparent_.empty()) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still tested against the opaque depth but write none, so they
    // cannot hide one another. Writing is turned on again below, as a later depth clear obeys the
    // mask too.
    glDepthMask(GL_FALSE);
    for (const DrawItem* item : transparent_) draw_item(*item, view, in, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Winding and constant attributes outlast the draws, so they are put back even when nothing
  // see-through was drawn: opaque_pass() changes them as well.
  glFrontFace(GL_CCW);
  glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
  glVertexAttrib4f(4, 0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace engine::detail
