#include "engine/physics/register.h"

#include "engine/core/reflect_impl.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

void register_physics_components() {
  // Registering twice would replace the type records that live components
  // point at, so this runs once.
  static const bool done = [] {
    register_component<Rigidbody>("Rigidbody");
    register_component<BoxCollider>("BoxCollider");
    register_component<SphereCollider>("SphereCollider");
    register_component<CapsuleCollider>("CapsuleCollider");
    register_component<MeshCollider>("MeshCollider");
    register_component<WheelCollider>("WheelCollider");
    register_component<Joint>("Joint");
    return true;
  }();
  (void)done;
}

}  // namespace engine
