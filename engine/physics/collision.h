#pragma once
// What a behaviour hears about a contact between two solid colliders. Each side
// gets its own view: `collider` is always the other side.
//
// Contact events, after each physics step: enter on the first step two
// colliders touch, stay on every later step they still do (once per pair of
// colliders), exit on the first step they no longer do, or at once when one of
// them is disabled or destroyed. Two solids report a collision when one of them
// moves with a dynamic body; a trigger reports when either side has a body.
// Both sides hear: the behaviours on each collider's object and on its body's
// object, disabled ones included (they may wake on a hit); exits caused by a
// collider going away reach only enabled ones. Nothing is reported while a
// scene is being switched.
//
// The data is transient: it lives for the duration of the callback. Keep a
// Handle to the collider or body if you need them later, never the pointers.
#include <cstddef>
#include <span>

#include "engine/math/math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0.0f};         // m, world
  Vec3 normal{0.0f};        // unit, world: from the other collider towards this one
  float separation = 0.0f;  // m; negative while the shapes overlap
  Collider* this_collider = nullptr;
  Collider* other_collider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;            // the other side's collider
  Rigidbody* rigidbody = nullptr;          // the other side's body; null for scenery
  std::span<const ContactPoint> contacts;  // empty in exit events
  // m/s: velocity of the other side minus this side's, at the first contact
  // point, as they were before the step (how fast they met).
  Vec3 relative_velocity{0.0f};
  Vec3 impulse{0.0f};  // N·s: what the contact pushed this side with during the step

  // The other side's body object when it has a body, else its collider's object.
  GameObject& game_object() const;
  Transform& transform() const;
  size_t contact_count() const { return contacts.size(); }
  const ContactPoint& get_contact(size_t i) const { return contacts[i]; }
};

}  // namespace engine
