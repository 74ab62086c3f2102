#pragma once
// A perspective camera on its object: it looks along the object's forward
// (+z) with +x to the right of the picture and +y up.
//
// Coordinates:
//   viewport — x and y in 0 … 1 across the camera's rectangle from its lower
//              left corner; z is the depth in metres in front of the camera
//              (along its forward axis).
//   screen   — pixels of the drawing surface from its lower left corner; z as
//              for viewport points.
// The drawing surface is the window's framebuffer, or in a headless run the
// render system's stand-in size (1280 × 720 unless set), so these work
// without a window.
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/ray.h"

namespace engine {

enum class CameraClearFlags {
  skybox,       // the sky gradient below
  solid_color,  // background_color
  depth,        // keeps the picture of earlier cameras, clears depth only
  nothing,
};

class Camera : public Component {
 public:
  float field_of_view = 60.0f;     // degrees, vertical
  float near_clip_plane = 0.3f;    // metres
  float far_clip_plane = 1000.0f;  // metres
  CameraClearFlags clear_flags = CameraClearFlags::skybox;
  Color background_color{0.19f, 0.30f, 0.47f, 1.0f};
  // The sky: top of the dome, the horizon, and the ground colour below it.
  Color sky_top_color{0.26f, 0.48f, 0.82f, 1.0f};
  Color sky_horizon_color{0.72f, 0.82f, 0.92f, 1.0f};
  Color sky_ground_color{0.36f, 0.34f, 0.30f, 1.0f};
  // A named sky (see sky.h) for scenes whose RenderSettings name none.
  std::string sky;
  // Cameras draw in increasing depth; a later one draws over an earlier one.
  float depth = 0.0f;
  // The part of the surface this camera draws into: x, y, width, height in 0 … 1.
  Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};

  template <class F>
  void fields(F& f) {
    f("field_of_view", field_of_view);
    f("near_clip_plane", near_clip_plane);
    f("far_clip_plane", far_clip_plane);
    f("clear_flags", clear_flags);
    f("background_color", background_color);
    f("sky_top_color", sky_top_color);
    f("sky_horizon_color", sky_horizon_color);
    f("sky_ground_color", sky_ground_color);
    f("sky", sky);
    f("depth", depth);
    f("rect", rect);
  }

  // The first enabled camera on an active object tagged "MainCamera"; null if none.
  static Camera* main();
  // Every enabled camera on an active object, in drawing order.
  static std::vector<Camera*> all_cameras();

  // Size of this camera's rectangle in pixels of the drawing surface.
  float pixel_width() const;
  float pixel_height() const;
  float aspect() const;

  Vec3 world_to_viewport_point(Vec3 world) const;
  Vec3 viewport_to_world_point(Vec3 viewport) const;
  Vec3 world_to_screen_point(Vec3 world) const;
  Vec3 screen_to_world_point(Vec3 screen) const;
  Vec3 screen_to_viewport_point(Vec3 screen) const;
  Vec3 viewport_to_screen_point(Vec3 viewport) const;
  // From the camera's position through the point (z is ignored).
  Ray viewport_point_to_ray(Vec3 viewport) const;
  Ray screen_point_to_ray(Vec3 screen) const;

  // GL matrices: the world's z is turned around here so that the game's
  // left-handed numbers come out right-handed for OpenGL.
  glm::mat4 view_matrix() const;
  glm::mat4 projection_matrix() const;

  // The sky's colour seen along a world direction, as the sky pass draws it.
  Color sky_color(Vec3 direction) const;

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

}  // namespace engine
