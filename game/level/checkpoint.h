#pragma once
// A trigger volume along the course. When the bike's "PlayerCollider" passes it, the bike's
// respawn point (or, for a reposition checkpoint, its reposition point) moves to the marker, so
// the next reset puts the bike there. The last checkpoint passed wins, also an earlier one.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace game {

class checkpoint : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> near_Checkpoint;  // where a reset from here puts the bike
  bool isReposition = false;  // sets the reposition point instead of the respawn point

  template <class F>
  void fields(F& f) {
    f("near_Checkpoint", near_Checkpoint);
    f("isReposition", isReposition);
  }

 protected:
  void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
