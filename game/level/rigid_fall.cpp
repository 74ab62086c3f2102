#include "game/level/rigid_fall.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/level/environment_activator.h"

namespace game {

engine::Rigidbody* rigid_fall::body() {
  if (auto* rb = get_component<engine::Rigidbody>()) return rb;
  if (!reported_) {
    reported_ = true;
    engine::log::error("rigid_fall on " + game_object().path() + ": the object has no Rigidbody");
  }
  return nullptr;
}

void rigid_fall::touched(const engine::Collision& c) {
  // Bodies only: a fallen platform resting on the scenery is touched by no body, and saying so
  // fifty times a second would bury the log.
  if (!c.rigidbody) return;
  engine::log::info("coll");
  if (c.game_object().compare_tag("Player")) fall_obj();
}

void rigid_fall::sensed(const engine::Collider& other) {
  if (is_player_collider(other)) fall_obj();
}

void rigid_fall::fall_obj() {
  engine::Rigidbody* rb = body();
  if (!rb) return;
  rb->set_use_gravity(true);
  rb->set_constraints(engine::RigidbodyConstraints::none);
}

void rigid_fall::freez_rig() {
  if (engine::Rigidbody* rb = body()) rb->set_constraints(engine::RigidbodyConstraints::freeze_all);
}

void rigid_fall::reset_transform() {
  engine::Rigidbody* rb = body();
  if (rb) rb->set_use_gravity(false);
  transform().set_local_position({x, y, z});
  transform().set_local_rotation(engine::kIdentity);
  freez_rig();
}

}  // namespace game
