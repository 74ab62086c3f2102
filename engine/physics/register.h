#pragma once
namespace engine {

// Registers Rigidbody and the colliders for scene files. Safe to call again.
void register_physics_components();

}  // namespace engine
