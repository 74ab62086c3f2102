#pragma once
// The main light's shadow map: a depth picture seen from the light, fitted to
// the part of the camera's view that gets shadows.
#include <epoxy/gl.h>

#include <glm/mat4x4.hpp>

#include "engine/math/math.h"

namespace engine {
class Camera;
}

namespace engine::detail {

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Fits the map to the camera's view out to `distance` metres for light
  // travelling along `direction`, and binds it cleared for depth-only drawing
  // (no culling, slope-scaled offset). `size` is in texels along a side.
  void begin(const Camera& camera, Vec3 direction, int size, float distance);
  void end();
  void release();

  // Whether something within this sphere can throw a shadow into the map.
  bool caster_in_view(Vec3 center, float radius) const;
  const glm::mat4& light_view_proj() const { return light_vp_; }
  // World position to shadow-map coordinates and depth in 0 … 1.
  const glm::mat4& lookup_matrix() const { return lookup_; }
  unsigned texture() const { return texture_; }
  int size() const { return size_; }
  float distance() const { return distance_; }          // metres from the camera shadows reach
  float texel_metres() const { return texel_metres_; }  // one texel across, in the world

 private:
  void ensure(int size);

  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
  glm::mat4 light_view_{1.0f}, light_vp_{1.0f}, lookup_{1.0f};
  float radius_ = 0.0f, back_ = 0.0f, distance_ = 0.0f, texel_metres_ = 0.0f;
};

}  // namespace engine::detail
