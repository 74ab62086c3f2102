/*
 * Converts points between world, viewport and screen space, builds the matrices for drawing, and
 * enters the camera in the render system's list while it is enabled. Viewport space is the hub:
 * the screen conversions and rays are composed from the viewport ones. The surface size is read
 * from the render system on each call, so results follow a resize. World conversions use the
 * transform's position and rotation but not its scale.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
constexpr int kStandInWidth = 1280;  // pixels, before any render system exists
constexpr int kStandInHeight = 720;

// Half the view's width and height at one metre in front of the camera.
Vec2 half_extent_per_metre(const Camera& c) {
  // At 60 degrees tan_y is tan(30°), about 0.577; with a 16:9 rectangle the half width is then
  // about 1.026.
  float tan_y = std::tan(c.field_of_view * 0.5f * kDeg2Rad);
  return {tan_y * c.aspect(), tan_y};
}
}  // namespace

// Takes the first match in the render system's list order; depth plays no part here.
Camera* Camera::main() {
  RenderSystem* rs = RenderSystem::find();
  if (!rs) return nullptr;
  for (Camera* c : rs->cameras())
    if (c->is_active_and_enabled() && c->compare_tag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::all_cameras() {
  RenderSystem* rs = RenderSystem::find();
  if (!rs) return {};
  std::vector<Camera*> out;
  for (Camera* c : rs->cameras())
    if (c->is_active_and_enabled()) out.push_back(c);
  // A stable sort keeps cameras of equal depth in list order, so which one draws on top does not
  // change between calls.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

float Camera::pixel_width() const {
  RenderSystem* rs = RenderSystem::find();
  return float(rs ? rs->screen_width() : kStandInWidth) * rect.z;
}

float Camera::pixel_height() const {
  RenderSystem* rs = RenderSystem::find();
  return float(rs ? rs->screen_height() : kStandInHeight) * rect.w;
}

float Camera::aspect() const {
  float h = pixel_height();
  // A rectangle without height gives 1 instead of a division by zero.
  return h > 0.0f ? pixel_width() / h : 1.0f;
}

// Turns the point into the camera's axes, then divides by the half extents at its depth: with
// half.x 1.026, a point 1.026 to the right and 2 ahead gives x = 0.75. Behind the camera z is
// negative and x and y come out flipped, so check z before using them.
Vec3 Camera::world_to_viewport_point(Vec3 world) const {
  const Transform& t = transform();
  Vec3 local = rotate(inverse(t.rotation()), world - t.position());
  Vec2 half = half_extent_per_metre(*this);
  // In the camera's own plane the division would blow up, so the centre is returned with the tiny
  // depth kept.
  if (std::abs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
  return {0.5f + 0.5f * local.x / (local.z * half.x), 0.5f + 0.5f * local.y / (local.z * half.y),
          local.z};
}

Vec3 Camera::viewport_to_world_point(Vec3 v) const {
  const Transform& t = transform();
  Vec2 half = half_extent_per_metre(*this);
  // Exact inverse of the mapping above: x = 0.75 at depth 2 gives 0.5 * 1.026 * 2 = 1.026. Depth 0
  // collapses every point onto the camera's position.
  Vec3 local{(2.0f * v.x - 1.0f) * half.x * v.z, (2.0f * v.y - 1.0f) * half.y * v.z, v.z};
  return t.position() + rotate(t.rotation(), local);
}

Vec3 Camera::viewport_to_screen_point(Vec3 v) const {
  RenderSystem* rs = RenderSystem::find();
  float sw = float(rs ? rs->screen_width() : kStandInWidth);
  float sh = float(rs ? rs->screen_height() : kStandInHeight);
  return {(rect.x + v.x * rect.z) * sw, (rect.y + v.y * rect.w) * sh, v.z};
}

Vec3 Camera::screen_to_viewport_point(Vec3 s) const {
  RenderSystem* rs = RenderSystem::find();
  float sw = float(rs ? rs->screen_width() : kStandInWidth);
  float sh = float(rs ? rs->screen_height() : kStandInHeight);
  // An empty rectangle divides by 1 instead of 0. For a right half view (x and width 0.5) on 1280
  // pixels, pixel 960 gives (0.75 - 0.5) / 0.5 = 0.5.
  float w = rect.z > 0.0f ? rect.z : 1.0f;
  float h = rect.w > 0.0f ? rect.w : 1.0f;
  return {(s.x / sw - rect.x) / w, (s.y / sh - rect.y) / h, s.z};
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
  return viewport_to_screen_point(world_to_viewport_point(world));
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
  return viewport_to_world_point(screen_to_viewport_point(screen));
}

Ray Camera::viewport_point_to_ray(Vec3 viewport) const {
  Vec3 origin = transform().position();
  // Depth 1 replaces the caller's z, since a z of 0 would give a direction of zero length.
  Vec3 through = viewport_to_world_point({viewport.x, viewport.y, 1.0f});
  return Ray{origin, normalized(through - origin)};
}

Ray Camera::screen_point_to_ray(Vec3 screen) const {
  return viewport_point_to_ray(screen_to_viewport_point(screen));
}

glm::mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The camera looks along +z of the game's numbers; GL cameras look along
  // −z. Turning z around keeps x right and y up, so the picture is not mirrored.
  return glm::scale(glm::mat4(1.0f), Vec3{1.0f, 1.0f, -1.0f}) * glm::inverse(world);
}

glm::mat4 Camera::projection_matrix() const {
  float fov = clamp(field_of_view, 0.1f, 179.0f) * kDeg2Rad;
  // Keeps 0 < near < far, which the perspective formula needs: near 0.3 with far 0.1 draws to
  // 0.3003.
  float near_plane = std::max(near_clip_plane, 1e-4f);
  float far_plane = std::max(far_clip_plane, near_plane * 1.001f);
  return glm::perspective(fov, aspect(), near_plane, far_plane);
}

Color Camera::sky_color(Vec3 direction) const {
  Vec3 d = normalized(direction);
  // Exponents below 1 make the colour leave the horizon quickly: at d.y = 0.25 the top colour
  // already has a weight of about 0.44, and at -0.25 the ground colour about 0.57.
  Vec3 c = d.y >= 0.0f
               ? glm::mix(Vec3(sky_horizon_color), Vec3(sky_top_color), std::pow(d.y, 0.6f))
               : glm::mix(Vec3(sky_horizon_color), Vec3(sky_ground_color), std::pow(-d.y, 0.4f));
  return Color(c, 1.0f);
}

void Camera::on_enable() { Runtime::current().system<RenderSystem>().add(*this); }

void Camera::on_disable() {
  if (RenderSystem* rs = RenderSystem::find()) rs->remove(*this);
}

// Leaves the list here too, so the render system keeps no pointer to a destroyed camera.
void Camera::on_destroy() { on_disable(); }

}  // namespace engine
