#pragma once
// The level's platform resetter: puts every listed falling platform back where it hangs. The
// level controller calls it whenever it puts the bike back (respawn, reposition, revive); a scene
// call "reset_position" reaches it too.
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class reset_rigid_positions : public engine::Behaviour {
 public:
  // The resetter of the current level: the last one to have run its first frame.
  static engine::Handle<reset_rigid_positions> instance;

  std::vector<engine::Handle<engine::GameObject>> fall_objs;  // each carries a rigid_fall

  template <class F>
  void fields(F& f) {
    f("fall_objs", fall_objs);
  }

  // reset_transform on every listed platform, in order; empty entries are skipped.
  void reset_position();

  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void start() override;
};

}  // namespace game
