/*
 * Moves the camera by the gap between the target and the world point now at the chosen viewport
 * spot, eased over time. The start step detaches the camera from its parent first.
 */
#include "game/riding/smooth_camera_2d.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace game {

void SmoothCamera2D::start() {
  // The glide is in world space, whatever the camera was parented to in the scene.
  transform().set_parent(nullptr, true);
}

void SmoothCamera2D::update() {
  engine::Transform* t = target.get();
  if (!t) return;
  const engine::Camera* camera = get_component<engine::Camera>();
  if (!camera) return;
  const engine::Vec3 point = camera->viewport_to_world_point({x, y, z});
  const engine::Vec3 position = transform().position();
  // With the camera at x = 2, the view point at 5 and the target at 9, this gives 2 + (9 - 5) = 6,
  // and the point then lies on 9.
  const engine::Vec3 destination = position + (t->position() - point);
  transform().set_position(engine::smooth_damp(position, destination, velocity, dampTime,
                                               std::numeric_limits<float>::infinity(),
                                               engine::Time::delta_time()));
}

}  // namespace game
