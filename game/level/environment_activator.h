#pragma once
// A trigger volume across the course that switches on the next stretch when the bike rides
// into it. What it switches on stays on for the rest of the level.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class environment_activator : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> disable_objects;   // kept for scene files; nothing reads it
  engine::Handle<engine::GameObject> upcoming_objects;  // switched on when the bike arrives

  template <class F>
  void fields(F& f) {
    f("disable_objects", disable_objects);
    f("upcoming_objects", upcoming_objects);
  }

 protected:
  void on_trigger_enter(engine::Collider& other) override;
};

// The collider belongs to the bike: its own object, or the body it moves with, is tagged
// "Player" (the bike's colliders sit on children of the tagged object).
bool is_player_collider(const engine::Collider& c);

}  // namespace game
