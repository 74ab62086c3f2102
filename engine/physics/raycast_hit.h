#pragma once
// Results of ray and sphere casts, and how casts treat trigger volumes.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class GameObject;
class Transform;

// Whether a query reports trigger volumes.
enum class QueryTriggers {
  use_global,  // as PhysicsWorld::queries_hit_triggers says
  ignore,
  collide,
};

using LayerMask = uint32_t;  // bit n stands for the objects of layer n
inline constexpr LayerMask kAllLayers = 0xffffffffu;

struct RaycastHit {
  Vec3 point{0.0f};   // m, world
  Vec3 normal{0.0f};  // unit, world, out of the surface that was hit
  float distance =
      0.0f;  // m along the cast from its origin (for sphere casts, how far the ball went)
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;  // the body the collider moves with, if any

  // The collider's object (null once it is destroyed).
  GameObject* game_object() const;
  // The body's object when there is a body, else the collider's (null once destroyed).
  Transform* transform() const;
};

}  // namespace engine
