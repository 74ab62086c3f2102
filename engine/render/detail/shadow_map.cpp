#include "engine/render/detail/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/detail/gpu_context.h"

namespace engine::detail {

namespace {
// Metres behind the shadowed region that still cast into it (tall props, a
// low sun over a long course).
constexpr float kShadowCasterReach = 80.0f;
}  // namespace

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
  if (render_context_generation() != 0) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
  }
  fbo_ = texture_ = 0;
  size_ = 0;
}

void ShadowMap::ensure(int size) {
  if (texture_ && size_ == size) return;
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Sixteen bits a texel: the sun's depth is linear across the map, so a
  // step is a few millimetres (under a tenth of the lookups' offset against
  // acne), for half the memory and the bytes written and read of 24 bits.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  // Linear filtering of a compared lookup gives a 2×2 blend of the results.
  sample_bound_texture_clamped(GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::error("Renderer: cannot make a shadow map of " + std::to_string(size) + " texels");
}

void ShadowMap::begin(const Camera& camera, Vec3 direction, int size, float distance) {
  ensure(size);
  // A sphere around the part of the view that gets shadows. Its size depends
  // only on the view's shape, so it does not swell and shrink as the camera
  // turns, and the shadow texels stay put.
  const float near_d = camera.near_clip_plane;
  const float far_d = std::min(camera.far_clip_plane, distance);
  const float tan_y = std::tan(camera.field_of_view * 0.5f * kDeg2Rad);
  const float tan_x = tan_y * camera.aspect();
  const float mid = (near_d + far_d) * 0.5f;
  const float corner = std::sqrt(tan_x * tan_x + tan_y * tan_y);
  const float radius =
      std::max(std::hypot(far_d - mid, far_d * corner), std::hypot(mid - near_d, near_d * corner));
  const Transform& ct = camera.transform();
  const Vec3 center = ct.position() + ct.forward() * mid;

  const Vec3 dir = glm::normalize(direction);
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  back_ = radius + kShadowCasterReach;
  radius_ = radius;
  light_view_ = glm::lookAt(center - dir * back_, center, up);
  glm::mat4 light_proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back_ + radius);
  // Snap to whole texels so that edges do not crawl as the camera moves.
  {
    const glm::mat4 vp = light_proj * light_view_;
    Vec4 origin = vp * Vec4(0, 0, 0, 1);
    const float half = float(size) * 0.5f;
    Vec2 texel = Vec2(origin) * half;
    Vec2 offset = (glm::round(texel) - texel) / half;
    light_proj[3][0] += offset.x;
    light_proj[3][1] += offset.y;
  }
  light_vp_ = light_proj * light_view_;
  const glm::mat4 bias{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f};
  lookup_ = bias * light_vp_;
  distance_ = far_d;
  texel_metres_ = 2.0f * radius / float(size);

  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // No culling unless a caster asks for it (see GlRenderer::shadow_pass):
  // thin things (planes, quads) cast by both faces. A slope-scaled offset
  // against acne.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
}

void ShadowMap::end() { glDisable(GL_POLYGON_OFFSET_FILL); }

bool ShadowMap::caster_in_view(Vec3 c, float r) const {
  Vec3 p = Vec3(light_view_ * Vec4(c, 1.0f));
  return std::abs(p.x) <= radius_ + r && std::abs(p.y) <= radius_ + r && p.z <= r &&
         p.z >= -(back_ + radius_) - r;
}

}  // namespace engine::detail
